# make run   install what is missing, build, and open the sample issue in this terminal
# make test  install what is missing, build, and run every test
# make sanitize  the tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# make fuzz  build the libFuzzer targets with clang into build-fuzz/

PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libvterm-dev libsdl2-dev libx11-dev \
            libfreetype-dev fonts-pc libansilove-dev libpng-dev clang libclang-rt-14-dev \
            tmux xvfb xauth python3
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test sanitize fuzz clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:" $$missing; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "missing packages; run as root:"; \
	    echo "  apt-get install -y" $$missing; \
	    exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j$(JOBS)

run: build
	cd build/issue && ../emag

test: build
	ctest --test-dir build --output-on-failure -j$(JOBS)

sanitize: deps
	cmake -S . -B build-sanitize -DEMAG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j$(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DEMAG_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target fuzzers

clean:
	rm -rf build build-sanitize build-fuzz
