BUILD ?= build
GENERATOR ?= Ninja
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench fuzz clean

deps:
	bash scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The editor, from the build folder: make run ARGS="notes.md"
run: build
	$(BUILD)/apps/zox-editor/zox-editor $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# Real fuzzing with clang 16 and libFuzzer, in its own tree.
fuzz: deps
	cmake -S . -B build-fuzz -G $(GENERATOR) -DZOX_FUZZ=ON -DZOX_BUILD_BENCH=OFF \
	  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DCMAKE_CXX_FLAGS="-D__cpp_concepts=202002L -Wno-macro-redefined"
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all

clean:
	rm -rf $(BUILD) build-fuzz
