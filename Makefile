# Thin wrapper over CMake. `make run` builds and starts the editor, `make test` runs every test.
# The editor and the benchmarks build optimised in build/; the tests build in build-test/ with
# assertions on and warnings as errors.
BUILD_DIR ?= build
TEST_DIR ?= build-test
ASAN_DIR ?= build-asan
ARGS ?=
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: all deps configure build run package test bench check-books fuzz clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/quillora $(ARGS)

# The Debian package of the optimised build, $(BUILD_DIR)/quillora_<version>_<arch>.deb; its
# dependencies on libraries are read off the binaries by dpkg-shlibdeps.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The benchmarks are built here too, so they never stop compiling unnoticed. The core's tests run a
# second time in build-asan/, under the address sanitizer.
test: deps
	@test -f $(TEST_DIR)/build.ninja || cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_WERROR=ON -DQUILLORA_UBSAN=ON
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cmake --build $(TEST_DIR) --target benchmarks -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)
	@test -f $(ASAN_DIR)/build.ninja || cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_WERROR=ON -DQUILLORA_UBSAN=ON -DQUILLORA_ASAN=ON
	@cmake --build $(ASAN_DIR) --target core_tests -j $(JOBS)
	cd $(ASAN_DIR) && ctest -L core --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	$(BUILD_DIR)/bench/bench_startup $(BUILD_DIR)/quillora
	$(BUILD_DIR)/bench/bench_sources
	$(BUILD_DIR)/bench/bench_project
	$(BUILD_DIR)/bench/bench_viewer
	$(BUILD_DIR)/bench/bench_book
	$(BUILD_DIR)/bench/bench_webbook
	$(BUILD_DIR)/bench/bench_parse

# Books from six Debian documentation trees, built with `quillora --build` and judged by
# EPUBCheck; the packages are installed when missing. Not part of `make test`: it takes minutes.
check-books: build
	scripts/check-books.sh $(BUILD_DIR)/quillora build-books

# The project-file fuzz target, built with clang, libFuzzer and the address and undefined-behaviour
# sanitizers in build-fuzz/. It works on a copy of the seed corpus that grows from run to run, so
# fuzz/corpus/ keeps only the hand-written seeds; crashing inputs land in build-fuzz/findings/, and
# undefined behaviour is reported with the stack that led to it.
fuzz: deps
	@test -f build-fuzz/build.ninja || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORA_FUZZ=ON
	@cmake --build build-fuzz --target fuzz_projectfile -j $(JOBS)
	@mkdir -p build-fuzz/corpus build-fuzz/findings
	@cp -n fuzz/corpus/* build-fuzz/corpus/
	UBSAN_OPTIONS=print_stacktrace=1 build-fuzz/fuzz/fuzz_projectfile build-fuzz/corpus -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(ASAN_DIR) build-books
