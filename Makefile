# Convenience wrapper around CMake. `make test` and `make run` do every set-up step on a fresh Debian 12 machine.
JOBS        ?= $(shell nproc)
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
FUZZ_SMOKE_SECONDS ?= 10
FUZZ_SECONDS       ?= 600
WERROR      ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS  = -G Ninja -DWERROR=$(WERROR)
SAMPLE      ?= sample/theme.vbf
PREFIX      ?= /usr/local

.PHONY: all deps build test test-plain test-asan fuzz-build fuzz-smoke fuzz bench bench-memory run clean format format-check \
	package install check-package

all: build

deps:
	@scripts/install-deps.sh

# The release build is also what gets packaged, for /usr (`make install` takes its own PREFIX).
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: format-check build test-plain test-asan fuzz-smoke check-package

test-plain: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package, made from the release build that the tests ran: $(BUILD)/clusteredit_VERSION_ARCH.deb (and a
# -dbgsym package with the debug information). A build folder configured for another prefix is set to /usr first
# (only the install paths change).
package: build
	@grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' $(BUILD)/CMakeCache.txt || \
		{ cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr && cmake --build $(BUILD) -j $(JOBS); }
	cd $(BUILD) && cpack -G DEB

# The same files under PREFIX (GNU install directories; DESTDIR is honoured), for other distributions' packages.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

check-package: package
	packaging/check-package.sh $(BUILD)

$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON

fuzz-build: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz-smoke: fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

fuzz: fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	scripts/run-benchmarks.sh $(BUILD)

bench-memory: build
	bench/memory/run.sh $(BUILD)

run: build
	@if [ ! -x $(BUILD)/editor/clusteredit ]; then echo "The editor is not built yet."; exit 1; fi
	@mkdir -p $(dir $(SAMPLE))
	@if [ ! -f $(SAMPLE) ]; then $(BUILD)/cli/clustertool sample $(SAMPLE); fi
	$(BUILD)/editor/clusteredit $(SAMPLE)

format: deps
	scripts/format.sh

format-check: deps
	scripts/format.sh --check

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
