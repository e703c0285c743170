# make run    install what is missing, build, start the calculator
# make test   install what is missing, build, run every test (plain and sanitizer builds)
# make bench  install what is missing, build, run the benchmarks

BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
JOBS         ?= $(shell nproc)
GENERATOR    := -G Ninja

.PHONY: deps build build-sanitize test run bench clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZORVAN_SANITIZE=ON -DZORVAN_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

test: build build-sanitize
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/zorvan

bench: build
	$(BUILD_DIR)/bin/zorvan_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
