# make play: install what is missing, build a release, start the game.
# make test: install what is missing, build with sanitizers, run every test headless.
# make fuzz: build the parser fuzz targets with clang and run each FUZZ_SECONDS (600).
# make bench: build a release, run every benchmark, print each figure against its baseline.
# make soak: the automatic player through SOAK_LEVELS (2000) levels of the sanitizer build.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: play test build-release build-asan bench fuzz soak deps clean

deps:
	@bash scripts/install-deps

build-release: deps
	cmake --preset release -DTESSARIN_WERROR=$(WERROR) >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan -DTESSARIN_WERROR=$(WERROR) >/dev/null
	cmake --build --preset asan -j $(JOBS)

play: build-release
	./build/release/tessarin $(ARGS)

test: build-asan
	ctest --preset asan -j $(JOBS)

bench: build-release
	@bash scripts/bench

soak: build-asan
	@bash scripts/soak

fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz

clean:
	rm -rf build
