# make run   : installs what is missing, builds, and starts the program
# make test  : installs what is missing, builds, and runs every test
# make test-asan : builds every test with ASan and UBSan (LeakSanitizer on) and runs the unit, fuzz and
#                  integration labels
# make test-stress : the integration tests three times with twice the jobs while busy loops load
#                    every core (a test that needs a quiet machine fails here)
# make test-asan-core : the same for the unit and fuzz labels only (the core; part of CI)
# make install [PREFIX=/usr/local] : installs the programs, desktop entry, icon and man pages
# make package : builds a Debian package (build/tavro8_*.deb) with CPack
# make monkey : the random operator against the stand-in for MONKEY_SECONDS (default 60),
#               MONKEY_SEED (default: from the clock, printed first); non-zero on a break
# make fuzz  : runs every fuzz target for FUZZ_SECONDS (default 60) each under libFuzzer;
#              make fuzz FUZZ_TARGETS="scene_file media" builds and runs only those
FUZZ_SECONDS ?= 60
MONKEY_SECONDS ?= 60
MONKEY_SEED ?=
ASAN_BUILD_DIR ?= $(BUILD_DIR)/asan
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# Line tables are enough for the checkers' reports (file, line, function) and cost a third
# of the compile time of full debug information.
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTAVRO8_TEST_OPTIMIZE=-O0
FUZZ_BUILD_DIR ?= $(BUILD_DIR)/fuzz-clang
FUZZ_TARGETS ?=
comma := ,
FUZZ_NAMES = $(strip $(subst $(comma), ,$(FUZZ_TARGETS)))
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
# Most integration tests wait on the stand-in or the program's timers rather than compute,
# and each has a network of its own, so the tests run with more jobs than cores.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 4 )))

.PHONY: setup build run test test-stress test-asan test-asan-core monkey fuzz install package clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run $(BUILD_DIR)

test: build
	@mkdir -p $(BUILD_DIR)/shots
	@scripts/netns-run ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(TEST_JOBS)

test-stress: build
	@mkdir -p $(BUILD_DIR)/shots
	@scripts/stress-run $(BUILD_DIR) $$(( $(TEST_JOBS) * 2 ))

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# The build steps run tools of the tree (the image drawer) that are checked too; leaks are
# looked for only while the tests run.
test-asan: setup
	@cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja $(ASAN_CONFIG) \
	  -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)" >/dev/null
	@ASAN_OPTIONS=detect_leaks=0 cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@mkdir -p $(ASAN_BUILD_DIR)/shots
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  scripts/netns-run ctest --test-dir $(ASAN_BUILD_DIR) -L 'unit|fuzz|integration' --output-on-failure -j $(TEST_JOBS)

test-asan-core: setup
	@cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja $(ASAN_CONFIG) \
	  -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)" >/dev/null
	@ASAN_OPTIONS=detect_leaks=0 cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target tavro8_core_checks
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  scripts/netns-run ctest --test-dir $(ASAN_BUILD_DIR) -L 'unit|fuzz' --output-on-failure -j $(JOBS)

monkey: build
	@MONKEY_SECONDS=$(MONKEY_SECONDS) MONKEY_SEED=$(MONKEY_SEED) scripts/netns-run $(BUILD_DIR)/bench/monkey

# A clang build of the core with libFuzzer and the address and undefined-behaviour
# checkers; it takes the resource volume from the ordinary build.
fuzz: build
	@CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD_DIR) -G Ninja \
	  -DTAVRO8_VOLUME_FILE=$(abspath $(BUILD_DIR))/resources/volume.img >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) $(if $(FUZZ_TARGETS),--target $(addprefix fuzz_,$(FUZZ_NAMES)))
	@FUZZ_TARGETS="$(FUZZ_NAMES)" scripts/fuzz-run $(FUZZ_BUILD_DIR) $(BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
