# make run   - install what is needed, build, and play in a window
# make test  - install what is needed, build, and run the whole test suite (no display needed)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench format format-check clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/quorvel $(ARGS)

test:
	@$(MAKE) --no-print-directory build CMAKE_FLAGS="$(CMAKE_FLAGS) -DQV_WERROR=ON"
	@$(MAKE) --no-print-directory format-check
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# Every figure beside its reference measured in the same run (bench/run.py; QUICK=1 for 100
# autoplay levels); the micro-benchmarks alone: $(BUILD)/bin/quorvel-bench
bench: build
	python3 bench/run.py $(BUILD) $(if $(QUICK),--quick)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails when a tracked source file drifts from .clang-format (run `make format` to fix).
format-check:
	@clang-format --dry-run -Werror $$(git ls-files '*.h' '*.cpp') && echo "format: ok"

clean:
	rm -rf $(BUILD)
