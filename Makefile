# Quick start:  make play   |   make test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
VEXO_ARGS ?=
# make tidy TIDY_BASE=main checks only the sources changed since the merge base with main;
# TIDY_DIRS=src only the program's own sources.
TIDY_BASE ?=
TIDY_DIRS ?= src tests bench
SOURCES = $(shell find src tests bench fuzz -name '*.h' -o -name '*.cpp')

.PHONY: deps play build test test-asan test-tsan test-threads test-window-tsan bench format format-check tidy \
        check-scenes fuzz fuzz-ci clean

deps:
	@scripts/install-deps.sh

build-%: deps
	@cmake --preset $* >/dev/null
	@cmake --build --preset $* -j $(JOBS)

play: build-release
	build/release/src/vexo play $(VEXO_ARGS)

build: build-release

test: build-debug
	ctest --preset debug -j $(JOBS)

test-asan: build-asan
	ctest --preset asan -j $(JOBS)

test-tsan: build-tsan
	ctest --preset tsan -j $(JOBS)

# The tests whose point is two threads at once, under ThreadSanitizer.
test-threads: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target test_ads_sdk
	ctest --preset tsan -L threads --no-tests=error

# The window's tests under ThreadSanitizer: the SDL audio thread and the ads SDK's thread
# beside the game's.
WINDOW_TESTS = test_window test_window_core test_window_world test_window_ui test_window_audio
test-window-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target vexo $(WINDOW_TESTS)
	ctest --preset tsan -j $(JOBS) -L window --no-tests=error

bench: build-release
	@for b in build/release/bench/bench_*; do $$b; done

# libFuzzer on every input the game reads (fuzz/), FUZZ_SECONDS each, FUZZ_JOBS at a time;
# fails on any crash. fuzz-ci is the short run CI makes.
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 2
fuzz: build-fuzz
	fuzz/run_fuzzers.sh $(FUZZ_SECONDS) $(FUZZ_JOBS)

fuzz-ci: build-fuzz
	fuzz/run_fuzzers.sh 30 2

check-scenes: build-release
	build/release/src/vexo check-scenes scenes

format: deps
	@clang-format -i $(SOURCES)

# Fails, naming the lines, when a source is not as clang-format would leave it.
format-check: deps
	@clang-format --dry-run -Werror $(SOURCES)
	@echo "format-check: $(words $(SOURCES)) files formatted"

tidy: deps
	@cmake --preset debug >/dev/null
	@TIDY_DIRS="$(TIDY_DIRS)" scripts/tidy.sh $(TIDY_BASE)

clean:
	rm -rf build
