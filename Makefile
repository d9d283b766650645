# The two entry points of the README, plus a sanitizer build and a clang build for CI.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
# ON makes a compiler warning fail the build (CI sets it); a user's build only warns.
WERROR ?= OFF
# OFF compiles every source of the program alone, as a build without the unity groups
# does; the tests stay in groups (also for asan-test).
UNITY ?= ON
PREFIX ?= /usr/local
# The compiler of the sanitizer build; empty for CMake's choice (CI gives clang++ where
# it can build sanitized programs: it compiles them in about three fifths of the time,
# and its warnings are then checked by the same build).
ASAN_CXX ?=

.PHONY: all build test example install asan-test clang-build bench clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=ON -DZEL_WARNINGS_AS_ERRORS=$(WERROR) \
	  -DZEL_UNITY_BUILD=$(UNITY) -DZEL_UNITY_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The program alone: no test suite, no GoogleTest needed. Runs the three examples.
example:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF -DZEL_WARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS) --target zelsumstat
	@for zep in examples/example.zep examples/microsat/microsat.zep examples/standard/standard.zep; do \
	  dir=$$(dirname $$zep); name=$$(basename $$zep .zep); \
	  (cd $$dir && $(CURDIR)/$(BUILD)/zelsumstat $$name.zep $${name}_ss.txt 0 1 run_silent) || exit 1; \
	  echo "--- summary statistics ($$dir/$${name}_ss.txt):"; \
	  if [ -f $$dir/$${name}_ss.txt ]; then cat $$dir/$${name}_ss.txt; else echo "(no summary line written)"; fi; \
	done
# The program alone into $(PREFIX)/bin (make install PREFIX=$$HOME/.local).
install:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEL_TESTS=OFF -DZEL_WARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS) --target zelsumstat
	cmake --install $(BUILD) --prefix $(PREFIX)

asan-test:
	$(if $(ASAN_CXX),CXX=$(ASAN_CXX)) cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_TESTS=ON -DZEL_WARNINGS_AS_ERRORS=$(WERROR) \
	  -DZEL_UNITY_BUILD=$(UNITY) -DZEL_UNITY_TESTS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	# A sanitized process per test costs more than the tests: the suite runs as one
	# process per core, each on its shard of the tests.
	@rm -f $(ASAN_BUILD)/shard-*.log; pids=; for i in $$(seq 0 $$(($(JOBS) - 1))); do \
	  GTEST_TOTAL_SHARDS=$(JOBS) GTEST_SHARD_INDEX=$$i ./$(ASAN_BUILD)/zelsumstat_tests --gtest_brief=1 \
	    > $(ASAN_BUILD)/shard-$$i.log 2>&1 & pids="$$pids $$!"; \
	done; status=0; for p in $$pids; do wait $$p || status=1; done; \
	cat $(ASAN_BUILD)/shard-*.log; exit $$status

# The program and the tests compiled by clang, which warns where g++ does not (a local
# that shadows a name of another file of its unity group); nothing is run, so nothing is
# optimised either: clang's warnings do not depend on it.
clang-build:
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DZEL_TESTS=ON \
	  -DZEL_WARNINGS_AS_ERRORS=$(WERROR)
	cmake --build $(CLANG_BUILD) -j $(JOBS)

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZEL_BENCH=ON -DZEL_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target zelsumstat
	if [ -n "$(wildcard bench/*.cpp)" ]; then \
	  cmake --build build-bench -j $(JOBS) --target zelsumstat_bench && ./build-bench/zelsumstat_bench; fi
	bench/pipeline_calls.sh build-bench/zelsumstat
	bench/microsat_calls.sh build-bench/zelsumstat

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) build-bench
