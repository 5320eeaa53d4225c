# Two commands on a fresh machine:
#   make demo    builds the program and starts it on a ready demo directory
#   make check   installs what the tests need, builds everything and runs
#                every test, also under AddressSanitizer and UBSan

BUILD ?= build
DEMO_BUILD ?= build-demo
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
PREFIX ?= /usr/local
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)
SOURCES = $(shell git ls-files '*.cpp' '*.hpp' 2>/dev/null)
# The recursive makes leave out their "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all build demo demo-reset man-index check layer-check test test-sanitized format format-check bench clean
.PHONY: release install uninstall package man-check package-check fuzz fuzz-build fuzz-check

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

check:
	scripts/install-test-deps
	$(MAKE) format-check
	$(MAKE) layer-check
	$(MAKE) man-check
	$(MAKE) test
	$(MAKE) test-sanitized
	$(MAKE) fuzz-check
	$(MAKE) package-check

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONEQUIL_WERROR=ON
	cmake --build $(BUILD) -j$(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-sanitized:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTONEQUIL_SANITIZE=ON \
	      -DTONEQUIL_WERROR=ON -DTONEQUIL_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)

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
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j$(JOBS)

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

# man-db's index, brought up to date where the machine has it and we may.
man-index:
	@if [ -z "$(DESTDIR)" ] && [ "$$(id -u)" -eq 0 ] && command -v mandb >/dev/null; then \
	    mandb --quiet; fi

# The Debian package, in $(RELEASE_BUILD).
package: release
	rm -f $(RELEASE_BUILD)/tonequil_*.deb
	cd $(RELEASE_BUILD) && cpack -G DEB

# Every man page renders without a warning.
man-check:
	scripts/check-man-pages

# The install tree and the package hold what they should, and dpkg installs
# and removes the package cleanly (in a scratch root).
package-check: package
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
	rm -rf $(BUILD) $(DEMO_BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
