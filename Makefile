# Thin front door over CMake: `make`, `make demo`, `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_DIR ?= demo

.PHONY: all configure demo test clean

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

clean:
	rm -rf $(BUILD) $(DEMO_DIR)
