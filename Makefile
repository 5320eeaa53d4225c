# Two commands on a fresh machine:
#   make demo    builds the program and starts it on a ready demo directory
#   make check   installs what the tests need, builds everything and runs
#                every test, also under AddressSanitizer and UBSan

BUILD ?= build
DEMO_BUILD ?= build-demo
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
# A warning fails the release build only in make check's package check:
# a user's own make install or make package builds on with a compiler that
# warns where this one did not.
RELEASE_WERROR ?= OFF
PREFIX ?= /usr/local
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)
SOURCES = $(shell git ls-files '*.cpp' '*.hpp' 2>/dev/null)
# The recursive makes leave out their "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all build demo demo-reset man-index check test-deps layer-check test test-sanitized format format-check bench clean
.PHONY: release install uninstall package man-check package-check fuzz fuzz-build fuzz-check
.PHONY: windows windows-check

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# The demo needs only what building the program needs: no test or benchmark
# packages.
demo:
	scripts/install-test-deps --build-only
	cmake -S . -B $(DEMO_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONEQUIL_TESTS=OFF \
	      -DTONEQUIL_BENCH=OFF
	cmake --build $(DEMO_BUILD) -j$(JOBS) --target tonequil VOXIMARK
	scripts/run-demo $(DEMO_BUILD)

demo-reset:
	rm -rf demo-run

# The steps' whole output goes to $(CHECK_LOG); the terminal shows each
# step's closing line, every skipped test with its reason, and the totals.
CHECK_LOG ?= $(BUILD)/check.log
check:
	@MAKE="$(MAKE)" scripts/run-check $(CHECK_LOG) test-deps format-check layer-check man-check \
	    test test-sanitized windows-check fuzz-check package-check

test-deps:
	scripts/install-test-deps

# ctest's results also go to BUILD/ctest-results.xml, which
# scripts/summarize-tests reads for the counts and the skipped tests' reasons.
CTEST = ctest --output-on-failure -j$(JOBS) --output-junit ctest-results.xml

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONEQUIL_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)
	$(CTEST) --test-dir $(BUILD)
	@scripts/summarize-tests $(BUILD)

test-sanitized:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTONEQUIL_SANITIZE=ON \
	      -DTONEQUIL_WERROR=ON -DTONEQUIL_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	$(CTEST) --test-dir $(SANITIZE_BUILD)
	@scripts/summarize-tests $(SANITIZE_BUILD)

# The fuzz targets, built with clang and libFuzzer under ASan and UBSan in a
# build of their own. `make fuzz` runs each for FUZZ_SECONDS and prints its
# runs, runs per second and findings; `make fuzz-check` (part of check) runs
# each for a few seconds over its seed corpus.
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	      -DTONEQUIL_FUZZ=ON -DTONEQUIL_SANITIZE=ON -DTONEQUIL_WERROR=ON -DTONEQUIL_TESTS=OFF \
	      -DTONEQUIL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets

fuzz: fuzz-build
	scripts/run-fuzz $(FUZZ_SECONDS) $(FUZZ_BUILD)

fuzz-check: fuzz-build
	$(CTEST) --test-dir $(FUZZ_BUILD)
	@scripts/summarize-tests $(FUZZ_BUILD)

# The Windows programs, cross-built with mingw-w64 into $(WINDOWS_BUILD)/bin
# (static console programs). WINDOWS_TESTS=ON builds their tests too.
WINDOWS_TESTS ?= OFF
windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	      -DCMAKE_BUILD_TYPE=Release -DTONEQUIL_WERROR=$(RELEASE_WERROR) \
	      -DTONEQUIL_TESTS=$(WINDOWS_TESTS) -DTONEQUIL_BENCH=OFF
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)

# The Windows build's tests under Wine (scripts/run-windows-tests): its
# unit and flow tests, cross-built, then VOXIMARK.exe against the fake modem
# and tonequil.exe in tmux, driven by test programs of the POSIX build.
windows-check:
	$(MAKE) windows WINDOWS_TESTS=ON RELEASE_WERROR=ON
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONEQUIL_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS) --target tonequil_wine_e2e_tests voximark_wine_tests
	scripts/run-windows-tests $(WINDOWS_BUILD) $(BUILD)

# A header included across a layer fails the check.
layer-check:
	scripts/check-layers

# The two programs alone, as they are installed and packaged, with the
# hardening Debian builds with (fortify, stack protector, relro, bindnow),
# as dpkg-buildflags (dpkg-dev) gives it.
release:
	@command -v dpkg-buildflags >/dev/null || \
	    { echo "release: dpkg-buildflags gives the build's hardening flags; install dpkg-dev" >&2; exit 1; }
	flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$$1"; } && \
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DTONEQUIL_TESTS=OFF -DTONEQUIL_BENCH=OFF \
	      -DTONEQUIL_WERROR=$(RELEASE_WERROR) \
	      "-DCMAKE_CXX_FLAGS=$$(flags CPPFLAGS) $$(flags CXXFLAGS)" \
	      "-DCMAKE_EXE_LINKER_FLAGS=$$(flags LDFLAGS)"
	cmake --build $(RELEASE_BUILD) -j$(JOBS) --target tonequil VOXIMARK

# The list of what `make install` installed, DESTDIR included, for `make
# uninstall` (CMake's own install_manifest.txt leaves DESTDIR out and is
# written again by every install, the package check's included).
INSTALLED = $(RELEASE_BUILD)/installed-files.txt

# make install PREFIX=/usr DESTDIR=/tmp/stage
# Installed on this machine (no DESTDIR), the man pages go into man-db's
# index at once, so that `whatis tonequil` and `man -k` find them.
install: release
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE_BUILD) --prefix $(PREFIX) --strip
	awk -v destdir="$(DESTDIR)" '{ print destdir $$0 }' $(RELEASE_BUILD)/install_manifest.txt >$(INSTALLED)
	@$(MAKE) man-index

# Removes what the last `make install` put there, file by file as it listed
# them, and the documentation directory once it is empty.
uninstall:
	@test -f $(INSTALLED) || \
	    { echo "uninstall: no $(INSTALLED): nothing was installed from this build" >&2; exit 1; }
	@while IFS= read -r file; do \
	    if [ -e "$$file" ] || [ -L "$$file" ]; then echo "removing $$file"; rm -f "$$file"; fi; \
	    case "$$file" in */share/doc/tonequil/*) docs=$${file%/*};; esac; \
	done < $(INSTALLED); \
	if [ -n "$$docs" ] && [ -d "$$docs" ]; then rmdir --ignore-fail-on-non-empty "$$docs"; fi
	rm -f $(INSTALLED)
	@$(MAKE) man-index

# man-db's index, brought up to date where the machine has it and we may:
# as root the machine's own, and, for a plain user, an index of their own
# that mandb keeps in the prefix's man directory where they made one.
# (MANDB may name another man-db configuration, as the package check does.)
MANDIR = $(PREFIX)/share/man
MANDB ?= mandb
man-index:
	@if [ -z "$(DESTDIR)" ] && command -v mandb >/dev/null; then \
	    if [ "$$(id -u)" -eq 0 ]; then $(MANDB) --quiet; \
	    elif [ -f "$(MANDIR)/index.db" ]; then $(MANDB) --quiet "$(MANDIR)"; fi; \
	fi

# The Debian package, in $(RELEASE_BUILD).
package: release
	rm -f $(RELEASE_BUILD)/tonequil_*.deb
	cd $(RELEASE_BUILD) && cpack -G DEB

# Every man page renders without a warning.
man-check:
	scripts/check-man-pages

# The install tree and the package hold what they should, and dpkg installs
# and removes the package cleanly (in a scratch root). Here the release
# build fails on a warning.
package-check:
	$(MAKE) package RELEASE_WERROR=ON
	scripts/check-package $(RELEASE_BUILD)

format:
	clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES) && \
	    echo "format: $(words $(SOURCES)) files checked, each formatted as .clang-format says"

bench: build
	$(BUILD)/bin/screen_bytes_bench
	$(BUILD)/bin/first_screen_bench
	$(BUILD)/bin/item_memory_bench

clean:
	rm -rf $(BUILD) $(DEMO_BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
