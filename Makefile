# make play: install what is missing, build a release, start the game.
# make test: install what is missing, build with sanitizers, run every test headless.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: play test build-release build-asan bench deps clean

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
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
