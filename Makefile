# Two commands for people: `make run` and `make test`. Both install what is
# missing from Debian's packages first (apt-get, as root or through sudo):
# `make run` only what building and running the programs need, `make test`
# also what the tests, benchmarks, fuzzers and formatting need.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

RUN_PACKAGES := cmake g++ make pkg-config libsdl2-dev libdecor-0-plugin-1-cairo libpng-dev zlib1g-dev \
                liblcms2-dev console-data hershey-fonts-data
PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xdotool x11-apps libx11-dev libxdamage-dev libxtst-dev openbox weston \
            clang libclang-rt-14-dev clang-format valgrind \
            desktop-file-utils man-db dpkg-dev appstream lintian

# The programs a user runs; `make run` builds only these.
PROGRAMS := adjust huepad adjpar standin

# `make windows` only: Debian's mingw-w64 cross compiler and zlib for it;
# dpkg-dev unpacks the Debian source packages tools/windows/build-deps.sh
# cross-builds SDL2, libpng and LittleCMS from; GoogleTest's sources
# (libgtest-dev) are built for Windows too; makensis (nsis) makes the
# installer, with the manual pages rendered as text by man and col
# (bsdextrautils). `make windows-test` runs the
# Windows tests under wine, and one window run on a virtual X display
# (Xvfb), captured with xwd (x11-apps) and compared by a Python script.
WINDOWS_PACKAGES      := g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev libgtest-dev \
                         nsis man-db bsdextrautils
WINDOWS_TEST_PACKAGES := wine64 xvfb x11-apps python3
WINDOWS_BUILD         ?= build-windows
# What builds for Windows (README, section Windows): the four programs
# (the stand-in also as menu.exe and screen.exe), the installer and the
# Windows tests.
WINDOWS_TARGETS       := adjust huepad adjpar standin windows_installer windows_tests
WINDOWS_CACHE         ?= $(or $(KEYMARCH_WINDOWS_CACHE),$(or $(XDG_CACHE_HOME),$(HOME)/.cache)/keymarch-windows)

.PHONY: all deps deps-run build build-asan test run bench fuzz golden package clean format \
        format-check windows windows-test

all: build

# $(call install_missing,PACKAGE...): apt-get install of those not installed.
define install_missing
	@missing=$$(for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYMARCH_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKEYMARCH_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The layout check and the short fuzz run come first, so that the test
# runners' summaries close the output; the Windows build and its tests
# under wine last (windows-test; on a fresh machine its first run
# cross-builds SDL2, libpng and LittleCMS, once).
test: build build-asan
	$(MAKE) --no-print-directory format-check
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory windows-test

# Accepts the screens the programs draw now as the kept pictures
# (tests/golden/*.png and the README's pictures in docs/), then checks them
# again as the tests will. Only for a change that is meant: look at the
# NAME-ACTUAL.png and NAME-DIFF.png pictures a failed test wrote under the
# build tree first.
golden: build
	KEYMARCH_ACCEPT_GOLDEN=1 KEYMARCH_BIN_DIR=$(abspath $(BUILD))/bin $(BUILD)/bin/golden_test_screens
	KEYMARCH_BIN_DIR=$(abspath $(BUILD))/bin $(BUILD)/bin/golden_test_screens --gtest_brief=1

# Figures, not tests: the in-process benchmarks of a release build and the
# whole-process figures of tools/measure/, each printed with its method.
BENCH_BUILD ?= build-bench

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKEYMARCH_BENCH=ON -DKEYMARCH_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target keymarch_bench adjust huepad
	$(CXX) -std=c++20 -O2 -Wall -Wextra -o $(BENCH_BUILD)/bin/keymarch_measure tools/measure/measure.cpp
	$(CXX) -std=c++20 -O2 -Wall -Wextra -o $(BENCH_BUILD)/bin/keymarch_window_probe \
	  tools/measure/window_probe.cpp -lX11 -lXdamage -lXtst
	$(CXX) -std=c++20 -O2 -Wall -Wextra -o $(BENCH_BUILD)/bin/keymarch_sdl_reference \
	  tools/measure/sdl_reference.cpp $$(pkg-config --cflags --libs sdl2)
	tools/measure/run_bench.sh $(BENCH_BUILD)

# Fuzzers: clang with libFuzzer, AddressSanitizer and UBSan over the whole
# tree; each runs FUZZ_SECONDS (make test: FUZZ_TEST_SECONDS) from its seeds.
FUZZ_BUILD        ?= build-fuzz
FUZZ_SECONDS      ?= 60
FUZZ_TEST_SECONDS ?= 10
FUZZ_TARGETS      := fuzz_record fuzz_keyscript fuzz_args

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKEYMARCH_FUZZ=ON -DKEYMARCH_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Settings Menu in a window on ./demo (made from the build; a saved
# demo/adjust.par is kept). Without a display it says how to run headless.
# Only the programs are built; a tree configured first here leaves the tests
# out (they need packages that deps-run does not install), one configured
# by `make test` keeps them.
run: deps-run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DKEYMARCH_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	tools/make_demo.sh $(BUILD) demo
	tools/run_demo.sh demo

# The Debian package, from a release tree of its own under the prefix /usr,
# built with Debian's hardening flags; the .deb lands in $(PACKAGE_BUILD)/.
PACKAGE_BUILD ?= build-package

package: deps-run
	$(call install_missing,dpkg-dev)
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DKEYMARCH_TESTS=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack

# The programs for 64-bit Windows, cross-built with mingw-w64 into
# $(WINDOWS_BUILD)/. The libraries come from build-deps.sh's cache (built
# once, keyed by version); the font and icon generators run on this machine,
# from a host tree of their own in $(WINDOWS_BUILD)/host.
windows: deps-run
	$(call install_missing,$(WINDOWS_PACKAGES))
	tools/windows/build-deps.sh >/dev/null
	cmake -S . -B $(WINDOWS_BUILD)/host -DCMAKE_BUILD_TYPE=Release -DKEYMARCH_TESTS=OFF
	cmake --build $(WINDOWS_BUILD)/host -j $(JOBS) --target fontgen icongen
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release -DKEYMARCH_TESTS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/tools/windows/windows-x86_64.cmake \
	  "-DKEYMARCH_WINDOWS_DEPS=$$(tools/windows/build-deps.sh --print-prefixes | paste -sd ';')" \
	  -DKEYMARCH_HOST_TOOLS_DIR=$(abspath $(WINDOWS_BUILD))/host/bin
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target $(WINDOWS_TARGETS)

# The Windows tests under wine64, in a wine prefix kept in the cache (its
# first start makes it, some 20 s); then the Windows programs against the
# Linux ones of $(BUILD) (tests/windows/check_programs.sh: the same files
# and snapshots from the same keys) and the installer's silent install and
# uninstall; last, adjust.exe in a real window under wine on a virtual X
# display, its screen against the Linux headless page
# (tests/windows/check_window.sh).
# wine comes first, so that the cross build's configuration finds it as
# the emulator ctest starts the programs through.
windows-test:
	$(call install_missing,$(WINDOWS_TEST_PACKAGES))
	$(MAKE) --no-print-directory windows
	WINEPREFIX=$(WINDOWS_CACHE)/wine WINEDEBUG=-all \
	  ctest --test-dir $(WINDOWS_BUILD) --output-on-failure
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DKEYMARCH_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	WINEPREFIX=$(WINDOWS_CACHE)/wine tests/windows/check_programs.sh $(WINDOWS_BUILD)/bin $(BUILD) \
	  "$$(ls -t $(WINDOWS_BUILD)/keymarch-adjust-*-setup.exe | head -n 1)"
	WINEPREFIX=$(WINDOWS_CACHE)/wine tests/windows/check_window.sh $(WINDOWS_BUILD)/bin $(BUILD)

# Layout by .clang-format, over every C++ file git tracks. `make format`
# rewrites them in place; `make format-check` only lists what it would
# change and fails if anything would.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null || \
                 find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD) demo
