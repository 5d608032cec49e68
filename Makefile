# The two set-up commands of README.md, and a few conveniences around the CMake presets.
.PHONY: all deps build run test test-dev test-asan fuzz bench install clean cross

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

all: build

deps:
	@tools/install-deps

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

run: build
	@tools/run-pavik build/dev

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz
	@$(MAKE) --no-print-directory cross

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@tools/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# The core, platform layer and pavik-convert for other processors, tested under qemu-user, and
# each target's pavik-convert compared with the host's (the reference).
CROSS_TARGETS ?= i386 aarch64 s390x
cross: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target pavik-convert
	@for target in $(CROSS_TARGETS); do \
	  cmake --preset $$target >/dev/null && cmake --build --preset $$target -j $(JOBS) && \
	  ctest --preset $$target -j $(JOBS) || exit 1; \
	done

bench: build
	@tools/run-benchmarks build/dev

install: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cmake --install build/release

clean:
	rm -rf build
