# Thin wrapper over CMake. `make run` builds and starts the editor, `make test` runs every test.
# The editor and the benchmarks build optimised in build/; the tests build in build-test/ with
# assertions on and warnings as errors.
BUILD_DIR ?= build
TEST_DIR ?= build-test
ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/quillora $(ARGS)

# The benchmarks are built here too, so they never stop compiling unnoticed.
test: deps
	@test -f $(TEST_DIR)/build.ninja || cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_WERROR=ON
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cmake --build $(TEST_DIR) --target benchmarks -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	$(BUILD_DIR)/bench/bench_startup $(BUILD_DIR)/quillora
	$(BUILD_DIR)/bench/bench_sources

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR)
