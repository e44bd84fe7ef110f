# Thin front door over CMake: `make`, `make demo`, `make test`, `make test-asan`,
# `make fuzz`, `make install`, `make install-strip`, `make uninstall`,
# `make package`, `make bench`.
#
# Every target first runs tools/dependencies.sh, which installs what the build
# (or the tests) lack or names the command that does. CMAKE_ARGS is passed to
# CMake (`make CMAKE_ARGS=-DKORVAX_TESTS=OFF`).
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# make fuzz: seconds for each target, the targets (all when empty), and the
# directory that keeps what they learnt, one subdirectory for each.
FUZZ_SECONDS ?= 20
FUZZ_TARGETS ?=
FUZZ_CORPUS ?= $(FUZZ_BUILD)/fuzz-corpus
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= demo
PREFIX ?= /usr/local
CMAKE_ARGS ?=
DEPENDENCIES := tools/dependencies.sh

.PHONY: all configure demo test test-asan fuzz install install-strip uninstall package bench clean

# The editor and the demo generator; the tests are built by `make test`.
all: configure
	cmake --build $(BUILD) -j $(JOBS) --target korvax korvax_make_demo

# A build directory counts as configured only once CMake has written its
# Makefile, so a configure that failed or was cut off runs again next time.
# $(1): the build directory; $(2): the arguments; $(3): always run CMake.
define configure_in
	@if [ -n "$(3)" ] || [ ! -f $(1)/Makefile ] || \
	    [ "$$(cat $(1)/korvax-cmake-args 2>/dev/null)" != "$(2)" ]; then \
	  cmake -S . -B $(1) $(2) && printf '%s' "$(2)" > $(1)/korvax-cmake-args; \
	fi
endef

configure:
	@$(DEPENDENCIES) build
	$(call configure_in,$(BUILD),$(CMAKE_ARGS))

# Generates an invented game directory and opens the editor on it.
demo: all
	$(BUILD)/korvax_make_demo $(DEMO_DIR)
	cd $(DEMO_DIR) && ../$(BUILD)/korvax

# The test beside a game node in DOSBox runs only where dosbox and nasm are
# installed (`tools/dependencies.sh ci`); CTest marks it skipped elsewhere,
# and this says so.
define say_if_dosbox_skipped
	@command -v dosbox >/dev/null 2>&1 && command -v nasm >/dev/null 2>&1 || \
	  echo "skipped: dosbox not installed (the DOSBox test needs dosbox and nasm)"
endef

# CMake runs again so that a GoogleTest installed just now is found.
test:
	@$(DEPENDENCIES) test
	$(call configure_in,$(BUILD),$(CMAKE_ARGS),always)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	$(say_if_dosbox_skipped)

# Every test again on a build of its own with AddressSanitizer,
# UndefinedBehaviorSanitizer and libstdc++ assertions, warnings as errors.
test-asan:
	@$(DEPENDENCIES) test
	$(call configure_in,$(ASAN_BUILD),-DKORVAX_SANITIZE=ON -DKORVAX_WERROR=ON $(CMAKE_ARGS),always)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)
	$(say_if_dosbox_skipped)

# The libFuzzer targets of tests/fuzz, one for each reader of a file, built
# with clang++ on a build of their own and run side by side for FUZZ_SECONDS
# each. An input that breaks a reader is kept in $(FUZZ_BUILD)/fuzz-crashes.
fuzz:
	@$(DEPENDENCIES) fuzz
	$(call configure_in,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DKORVAX_FUZZ=ON -DKORVAX_TESTS=OFF $(CMAKE_ARGS))
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target korvax_fuzz
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_CORPUS) $(FUZZ_TARGETS)

# Host calls, wall and CPU time of paging, search, start-up and lock waits,
# and the terminal bytes of a short session; each figure beside its goal.
bench: all
	cmake --build $(BUILD) -j $(JOBS) --target korvax_bench
	$(BUILD)/korvax_bench bench/terminal_bytes.py $(BUILD)/korvax $(BUILD)/korvax_make_demo

# DESTDIR, when given, is put before every installed path, for staging.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The same with the program stripped of its symbols and debug information.
install-strip: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what `make install` with the same PREFIX and DESTDIR installed.
uninstall: all
	DESTDIR="$(DESTDIR)" cmake -DKORVAX_BUILD="$(BUILD)" -DKORVAX_PREFIX="$(PREFIX)" -P cmake/uninstall.cmake

# A Debian package of the editor and its manual, written into $(BUILD).
package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEMO_DIR)
