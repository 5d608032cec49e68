# The two set-up commands of README.md, and a few conveniences around the CMake presets.
.PHONY: all deps build run test test-dev test-asan fuzz bench install windows test-windows clean cross web run-web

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
	@$(MAKE) --no-print-directory test-windows

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@tools/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# The core, platform layer and pavik-convert for other processors, tested under qemu-user, and
# each target's pavik-convert compared with the host's (the reference).
CROSS_TARGETS ?= i386 aarch64 s390x wasm
cross: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target pavik-convert
	@for target in $(CROSS_TARGETS); do \
	  cmake --preset $$target >/dev/null && cmake --build --preset $$target -j $(JOBS) && \
	  ctest --preset $$target -j $(JOBS) || exit 1; \
	done

# The browser page, compiled to WebAssembly: a folder of static files (build/wasm/web).
web: deps
	@cmake --preset wasm >/dev/null
	@cmake --build --preset wasm -j $(JOBS) --target pavik_web
	@echo "The page is in build/wasm/web"

# The page served on this machine only, at the address printed: port 8000 where it is free
# (PAVIK_WEB_PORT=N for another one).
run-web: web
	@tools/serve-web build/wasm/web

bench: build
	@tools/run-benchmarks build/dev

install: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cmake --install build/release

# Both Windows programs, 64-bit and 32-bit, cross-built with MinGW-w64 (build/windows-x64, -x86).
windows: deps
	@cmake --preset windows-x64 >/dev/null
	@cmake --build --preset windows-x64 -j $(JOBS)
	@cmake --preset windows-x86 >/dev/null
	@cmake --build --preset windows-x86 -j $(JOBS)

# The 64-bit tests run under Wine; the 32-bit build is checked without running it.
test-windows: windows
	@ctest --preset windows-x64 -j $(JOBS)
	@ctest --preset windows-x86 -j $(JOBS)

clean:
	rm -rf build
