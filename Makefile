# The two commands of the README, plus the benchmarks.
#   make run  [ARGS="--seed 7 --seconds 30"]
#   make test
#   make play [ARGS="--seed 7"]   (the run in a window, SDL2)
#   make bench
#   make fuzz  [FUZZ_SECONDS=60]   (clang 14 and libFuzzer; build/fuzz)
JOBS      ?= $(shell nproc)
RELEASE   := build/release
TESTING   := build/test
FUZZING   := build/fuzz
FUZZ_SECONDS ?= 60
ARGS      ?=

export ASAN_OPTIONS  := halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS := halt_on_error=1:print_stacktrace=1

.PHONY: deps run play test bench check-assets fuzz clean

deps:
	@./scripts/install-deps.sh

run: deps
	@./scripts/configure.sh $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF
	@cmake --build $(RELEASE) --target monster-dungeon -j $(JOBS)
	@./$(RELEASE)/app/monster-dungeon --assets assets $(ARGS)

# The same run in a desktop window; without a window system it says so and fails.
play: deps
	@./scripts/configure.sh $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF
	@cmake --build $(RELEASE) --target monster-dungeon-play -j $(JOBS)
	@./$(RELEASE)/app/monster-dungeon-play --assets assets $(ARGS)

test: deps
	@./scripts/configure.sh $(TESTING) -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON \
		-DGAME_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	@cmake --build $(TESTING) -j $(JOBS)
	@cd $(TESTING) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@./scripts/configure.sh $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF
	@cmake --build $(RELEASE) -j $(JOBS)
	@for b in $(RELEASE)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

check-assets: deps
	@./scripts/configure.sh $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF
	@cmake --build $(RELEASE) --target monster-dungeon -j $(JOBS)
	@./$(RELEASE)/app/monster-dungeon --check-assets --assets assets

# Builds every fuzz target with clang and runs each for FUZZ_SECONDS on the
# sample assets; a crash stops with the input kept under build/fuzz/artifacts.
# Line tables only: stack traces keep their lines, the programs stay small.
fuzz: deps
	@./scripts/install-deps.sh --fuzz
	@./scripts/configure.sh $(FUZZING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only" \
		-DGAME_FUZZ=ON -DGAME_TESTS=OFF -DGAME_BENCH=OFF
	@cmake --build $(FUZZING) --target fuzz_all -j $(JOBS)
	@./scripts/run-fuzz.sh $(FUZZING) $(FUZZ_SECONDS)

clean:
	@rm -rf build
