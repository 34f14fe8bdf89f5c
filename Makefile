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
	@if [ -x build/native/bin/flagdemo_bench ]; then \
	  build/native/bin/flagdemo_bench; \
	else \
	  echo "make bench: build/native/bin/flagdemo_bench was not built (no benchmarks in this tree yet)"; \
	fi

# make fuzz FUZZ_SECONDS=60 for a shorter run.
fuzz:
	@if [ -x scripts/fuzz ]; then \
	  scripts/fuzz $(FUZZ_SECONDS); \
	else \
	  echo "make fuzz: there is no scripts/fuzz yet, so there is nothing to fuzz"; \
	fi

capture:
	@if [ -x scripts/capture ]; then \
	  scripts/capture; \
	else \
	  echo "make capture: there is no scripts/capture yet"; exit 1; \
	fi

clean:
	rm -rf build
