# make run   - install what is needed, build, and play in a window
# make test  - install what is needed, build, and run the whole test suite (no display needed),
#              also built with clang under ASan+UBSan, with a short run of each fuzz target
# make fuzz  - the fuzz targets, FUZZ_SECONDS each
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer, the fuzz targets).
SAN_BUILD ?= build-san
# Seconds per fuzz target: FUZZ_SECONDS for `make fuzz`, CI_FUZZ_SECONDS within `make test`.
FUZZ_SECONDS ?= 300
CI_FUZZ_SECONDS ?= 5
SAN_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all setup configure build run test bench format format-check clean install san-configure san-build san-test fuzz golden-update

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The build's output goes to $(BUILD)/build.log and is shown only when the build fails.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quorvel >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }
	@$(BUILD)/bin/quorvel $(ARGS)

san-configure: setup
	@CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
	  -DCMAKE_C_FLAGS=-O1 -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_BENCH=OFF >/dev/null

san-build: san-configure
	@cmake --build $(SAN_BUILD) -j $(JOBS)

# A seeded run that draws on every random choice of a level (helps included); the sanitizer build
# and the ordinary build must give the same report.
SEEDED_RUN = --headless --seed 1 --now 2026-12-23T10:00:00 --autoplay 3 --autoplay-helps --frames 2400

# The whole suite under the sanitizers (but for the content checker's tests, which run the
# spelling checker over the data and take minutes there), a sanitized --autoplay checked against
# the ordinary build's, and each fuzz target briefly.
san-test:
	@cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900 -E 'ContentCheck|BrokenContent'
	@rm -rf $(SAN_BUILD)/autoplay && $(SAN_ENV) $(SAN_BUILD)/bin/quorvel $(SEEDED_RUN) \
	  --data-dir $(SAN_BUILD)/autoplay/data --report $(SAN_BUILD)/autoplay.json >/dev/null && echo "sanitized autoplay: ok"
	@if [ -x $(BUILD)/bin/quorvel ]; then rm -rf $(SAN_BUILD)/autoplay-gcc && $(BUILD)/bin/quorvel $(SEEDED_RUN) \
	  --data-dir $(SAN_BUILD)/autoplay-gcc/data --report $(SAN_BUILD)/autoplay-gcc.json >/dev/null && \
	  { cmp -s $(SAN_BUILD)/autoplay.json $(SAN_BUILD)/autoplay-gcc.json && echo "same run in $(BUILD)/: ok" || \
	  { echo "the seeded run's report differs between $(SAN_BUILD)/ and $(BUILD)/ (autoplay.json, autoplay-gcc.json)"; exit 1; }; }; fi
	@bash scripts/fuzz.sh $(CI_FUZZ_SECONDS) $(SAN_BUILD)

# The two builds side by side, then the ordinary suite, then the sanitized one.
test: setup
	@$(MAKE) --no-print-directory -j 2 build san-build CMAKE_FLAGS="$(CMAKE_FLAGS) -DQV_WERROR=ON"
	@$(MAKE) --no-print-directory format-check
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900
	@$(MAKE) --no-print-directory san-test

fuzz: san-build
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(SAN_BUILD)

# Every figure beside its reference measured in the same run (bench/run.py; QUICK=1 for 100
# autoplay levels); the micro-benchmarks alone: $(BUILD)/bin/quorvel-bench
# make install PREFIX=/usr/local (or DESTDIR=... for a package)
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	python3 bench/run.py $(BUILD) $(if $(QUICK),--quick)

# After an intended change of a screen: stores a new golden screenshot (tests/golden/screens/) for
# every screen that no longer matches its stored one, and removes those of screens no longer in
# the table; look at them before committing.
golden-update: build
	@QV_GOLDEN_UPDATE=1 $(BUILD)/bin/test_golden --gtest_brief=1 --gtest_filter='Screens/*:GoldenFilesTest.*'

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails when a tracked source file drifts from .clang-format (run `make format` to fix).
format-check:
	@clang-format --dry-run -Werror $$(git ls-files '*.h' '*.cpp') && echo "format: ok"

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
