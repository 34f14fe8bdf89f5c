# Entry points. The work happens in scripts/ and CMake; this file only names it.
.PHONY: all deps build windows sanitize run test bench fuzz capture clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake --preset native
	cmake --build --preset native

windows: deps
	cmake --preset windows
	cmake --build --preset windows

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize

run: build
	scripts/run-demo

test:
	scripts/run-tests

bench: build
	build/native/bin/flagdemo_bench

# make fuzz FUZZ_SECONDS=60 for a shorter run.
fuzz:
	scripts/fuzz $(FUZZ_SECONDS)

capture:
	scripts/capture

clean:
	rm -rf build
