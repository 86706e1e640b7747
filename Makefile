BUILD ?= build
GENERATOR ?= Ninja
JOBS ?= $(shell nproc)
# Extra configure options, e.g. CMAKE_FLAGS=-DZOX_WERROR=ON as CI passes.
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench fuzz sanitize clean

deps:
	bash scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The editor, from the build folder: make run ARGS="notes.md"
run: build
	$(BUILD)/apps/zox-editor/zox-editor $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The benchmarks in a tree of their own, the one build without the ZOX_ASSERT checks.
bench: deps
	cmake -S . -B build-bench -G $(GENERATOR) -DZOX_ASSERTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# Real fuzzing with clang 16 and libFuzzer, in its own tree.
fuzz: deps
	cmake -S . -B build-fuzz -G $(GENERATOR) -DZOX_FUZZ=ON -DZOX_BUILD_BENCH=OFF \
	  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DCMAKE_CXX_FLAGS="-D__cpp_concepts=202002L -Wno-macro-redefined"
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all

# Every test program and the acceptance files under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own tree; a long run, outside CI's.
# No vptr check: JavaScriptCore's own objects fail it falsely and would abort
# the editor. Line tables only: full debug information would make the tree
# twice its size. SANITIZE_LINK_FLAGS="... -Wl,--strip-debug" halves it again.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1
SANITIZE_LINK_FLAGS ?= -fsanitize=address,undefined
sanitize: deps
	cmake -S . -B build-sanitize -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZOX_BUILD_BENCH=OFF \
	  -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_LINK_FLAGS)"
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-bench build-fuzz build-sanitize
