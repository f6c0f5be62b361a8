# make play: install what is missing, build a release, start the game.
# make test: install what is missing, build with sanitizers, run every test headless.
# make fuzz: build the parser fuzz targets with clang and run each FUZZ_SECONDS (600).
# make bench: build a release, run every benchmark, print each figure against its baseline.
# make soak: the automatic player through SOAK_LEVELS (2000) levels of the sanitizer build.
# make install: the release build under PREFIX (/usr/local), staged in DESTDIR if set; make uninstall removes it.
# make package: a Debian package of the same files in build/release/package/.
# make lint: clang-tidy's bugprone and performance checks over the sources (.clang-tidy).
# make format: clang-format over every C++ file (scripts/check-format only reports).
# make web: the game for the browser with Emscripten, a static folder in build/web.
# make serve-web: serves build/web (make web) on 127.0.0.1 at a free port (PORT=N to choose) and prints the address.
# make web-test: make web, then the browser test in headless Chromium (scripts/web-test); make bench-web: its figures.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)
PREFIX ?= /usr/local

.PHONY: play test configure-release build-game build-release build-asan bench fuzz soak install uninstall package lint format web serve-web web-test bench-web deps clean

deps:
	@bash scripts/install-deps

configure-release: deps
	cmake --preset release -DTESSARIN_WERROR=$(WERROR) >/dev/null

# Only the game: the tests and benchmarks are built by the targets that run them.
build-game: configure-release
	cmake --build --preset release -j $(JOBS) --target tessarin

build-release: configure-release
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan -DTESSARIN_WERROR=$(WERROR) >/dev/null
	cmake --build --preset asan -j $(JOBS)

play: build-game
	./build/release/tessarin $(ARGS)

test: build-asan
	ctest --preset asan -j $(JOBS)

bench: build-release
	@bash scripts/bench

soak: build-asan
	@bash scripts/soak

lint: build-asan
	@JOBS=$(JOBS) bash scripts/lint

format: deps
	@bash scripts/check-format --fix

fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz

install: build-game
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

# What the last make install wrote, as its manifest lists it; give the same DESTDIR.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=build/release/install_manifest.txt -P dist/Uninstall.cmake

package: build-game
	cd build/release && cpack

web: deps
	@JOBS=$(JOBS) bash scripts/build-web

serve-web:
	@node scripts/serve-web.mjs build/web

web-test: web
	@bash scripts/web-test

bench-web: web
	@bash scripts/web-bench

clean:
	rm -rf build
