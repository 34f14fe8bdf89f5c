# Entry points. The work happens in scripts/ and CMake; this file only names it.
.PHONY: all deps build windows sanitize web serve run test soak bench bench-web fuzz capture dist release-check clean

# Debian's python, which python3-selenium is installed for; a python3 that
# comes first on PATH (a virtual environment, pyenv) may not have it.
PYTHON ?= /usr/bin/python3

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

# The browser build: build/web/bin/flagdemo.html and what it loads. Only
# what that build needs: no browser, no Wine.
web:
	scripts/install-deps web
	cmake --preset web
	cmake --build --preset web

serve: web
	$(PYTHON) tests/web/static_server.py build/web/bin

# Only what the demo needs: no test machinery, no Wine.
run:
	scripts/install-deps run
	cmake --preset demo
	cmake --build --preset demo
	scripts/run-demo

# One ctest over the four build trees (scripts/run-tests, docs/testing.md);
# soak and release-check are test presets of the same set.
test:
	scripts/run-tests

soak:
	scripts/run-tests soak

bench: build
	build/native/bin/flagdemo_bench

# Frames a second of the page beside pages written by hand for WebGL 2 (one
# that draws the same pictures is the bound), in headless chromium, and
# beside the same program over emscripten's legacy GL
# emulation, built only here; frame 1801 of each against the native
# program's; then the time to the first frame beside a one-triangle page,
# in Chromium and in Firefox (which needs an X display)
# (docs/performance.md). The browsers, Xvfb and ImageMagick come with the
# test packages.
bench-web: deps web
	cmake --build --preset web --target flagdemo_legacy_gl flagdemo_legacy_gl_page flagdemo_least_program
	cmake --preset native
	cmake --build --preset native --target flagdemo_frame_runner flag_texture
	$(PYTHON) bench/web/frame_rate.py build/web/bin --legacy-gl build/web/legacy-gl \
	  --native-runner build/native/bin/flagdemo_frame_runner
	scripts/with-display --private $(PYTHON) bench/web/first_frame.py build/web/bin \
	  --least-program build/web/least-program

# make fuzz FUZZ_SECONDS=60 for a shorter run.
fuzz:
	scripts/fuzz $(FUZZ_SECONDS)

capture:
	scripts/capture

# Only what the packages are built with: the cross compiler and emscripten,
# no Wine and no browser.
dist:
	scripts/install-deps dist
	scripts/make-dist

# The packages built twice and compared, and the Debian package installed,
# run and purged in a brand-new Debian 12; `scripts/release-check
# dist/flagdemo_*.deb` for the one make dist wrote.
release-check:
	scripts/run-tests release-check

clean:
	rm -rf build
