# Quick start:  make play   |   make test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
VEXO_ARGS ?=

.PHONY: deps play build test test-asan test-tsan test-threads bench format check-scenes clean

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
	ctest --preset tsan -R AdsSdkThreads --no-tests=error

bench: build-release
	@for b in build/release/bench/bench_*; do $$b; done

check-scenes: build-release
	build/release/src/vexo check-scenes scenes

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
