# Two entry points: `make run` builds the program alone and starts it on the simulated
# instrument, `make test` builds everything and runs the whole test suite. Both install missing
# build dependencies (Debian 12, as root or through sudo) first. `make sanitize` runs the suite
# under the sanitizers, `make fuzz` each fuzz target for 30 s (fuzz/run-smoke.sh).

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
            libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils \
            xdotool imagemagick clang-format locales at-spi2-core dbus python3-gi \
            gir1.2-atspi-2.0 clang-14 libclang-rt-14-dev python3-pyvisa python3-pyvisa-py \
            lxi-tools libfftw3-dev

.PHONY: run test deps configure build bench sanitize fuzz clean format

# Only the program and what it needs (the user guide beside it): the tests and benchmarks are
# built by `make test` and `make bench`.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kamre
	./$(BUILD_DIR)/kamre --simulate

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
	cmake --build build-release -j $(JOBS)
	@for b in build-release/kamre_bench_*; do [ -x "$$b" ] && "$$b" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true; done

sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKAMRE_SANITIZE=ON -DKAMRE_BUILD_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: deps
	JOBS=$(JOBS) fuzz/run-smoke.sh

format:
	cmake --build $(BUILD_DIR) --target format

clean:
	rm -rf $(BUILD_DIR) build-release build-asan build-fuzz
