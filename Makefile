# Thin front door over CMake: `make`, `make demo`, `make test`, `make test-asan`,
# `make install`, `make package`, `make bench`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= demo
PREFIX ?= /usr/local

.PHONY: all configure demo test test-asan install package bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)

# Generates an invented game directory and opens the editor on it.
demo: all
	$(BUILD)/korvax_make_demo $(DEMO_DIR)
	cd $(DEMO_DIR) && ../$(BUILD)/korvax

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test again on a build of its own with AddressSanitizer,
# UndefinedBehaviorSanitizer and libstdc++ assertions, warnings as errors.
test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(ASAN_BUILD) -DKORVAX_SANITIZE=ON -DKORVAX_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Host calls, wall and CPU time of paging, search, start-up and lock waits,
# and the terminal bytes of a short session; each figure beside its goal.
bench: all
	cmake --build $(BUILD) -j $(JOBS) --target korvax_bench
	$(BUILD)/korvax_bench bench/terminal_bytes.py $(BUILD)/korvax $(BUILD)/korvax_make_demo

# DESTDIR, when given, is put before every installed path, for staging.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the editor and its manual, written into $(BUILD).
package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEMO_DIR)
