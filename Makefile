# Entry points. The work happens in scripts/ and CMake; this file only names it.
.PHONY: all deps build windows sanitize run test soak bench fuzz capture clean

all: build

deps:
	scripts/install-deps test

build: deps
	cmake --preset native
	cmake --build --preset native

windows: deps
	cmake --preset windows
	cmake --build --preset windows

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize

# Only what the demo needs: no test machinery, no Wine.
run:
	scripts/install-deps run
	cmake --preset demo
	cmake --build --preset demo
	scripts/run-demo

test:
	scripts/run-tests

soak:
	scripts/run-tests soak

bench: build
	build/native/bin/flagdemo_bench

# make fuzz FUZZ_SECONDS=60 for a shorter run.
fuzz:
	scripts/fuzz $(FUZZ_SECONDS)

capture:
	scripts/capture

clean:
	rm -rf build
