# make run   : installs what is missing, builds, and starts the program
# make test  : installs what is missing, builds, and runs every test
# make fuzz  : runs every fuzz target for FUZZ_SECONDS (default 60) each under libFuzzer
FUZZ_SECONDS ?= 60
FUZZ_BUILD_DIR ?= $(BUILD_DIR)/fuzz-clang
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build run test fuzz clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run $(BUILD_DIR)

test: build
	@mkdir -p $(BUILD_DIR)/shots
	@scripts/netns-run ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# A clang build of the core with libFuzzer and the address and undefined-behaviour
# checkers; it takes the resource volume from the ordinary build.
fuzz: build
	@CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD_DIR) -G Ninja \
	  -DTAVRO8_VOLUME_FILE=$(abspath $(BUILD_DIR))/resources/volume.img >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	@scripts/fuzz-run $(FUZZ_BUILD_DIR) $(BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
