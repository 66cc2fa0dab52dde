# make run   install what is missing, build, and open the sample issue in this terminal
# make test  install what is missing, build, and run every test
# make sanitize  the tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer (all but
#                the real-terminal suite: the pty and tmux tests run the same host code under them)
# make fuzz  build the libFuzzer targets with clang into build-fuzz/
# make web   build the reader for the browser into build-web/ (a folder any static server serves)
# make run-web  serve build-web/ on 127.0.0.1 and print its address

PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libvterm-dev libsdl2-dev libx11-dev \
            libfreetype-dev fonts-pc libansilove-dev libpng-dev clang libclang-rt-14-dev \
            libx11-dev tmux xvfb xauth python3 \
            xterm kitty alacritty rxvt-unicode stterm xfce4-terminal dbus dbus-x11 screen xdotool \
            x11-apps x11-utils fonts-dejavu-core libgl1-mesa-dri python3-numpy \
            emscripten node-acorn nodejs chromium
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WEB_PORT ?= 8000
# Emscripten's optimizer needs Debian's acorn when the node first on PATH is not Debian's own.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
NATIVE := $(CURDIR)/build

.PHONY: all deps build run test sanitize fuzz clean web run-web

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done; command -v npm >/dev/null || echo npm); \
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

test: build web tests/web/node_modules
	ctest --test-dir build --output-on-failure -j$(JOBS)

# The browser build takes the glyph generator and the sample issue from the native build.
web: build
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
	  -DEMAG_FONTGEN=$(NATIVE)/src/platform/render/emag_fontgen -DEMAG_ISSUE=$(NATIVE)/issue/ARTICLES.DAT
	$(EMSCRIPTEN_ENV) cmake --build build-web -j$(JOBS)

run-web: web
	@echo "emag on the web: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	cd build-web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

tests/web/node_modules: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund
	touch $@

sanitize: deps web tests/web/node_modules
	cmake -S . -B build-sanitize -DEMAG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-sanitize -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j$(JOBS) -LE terminals

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DEMAG_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target fuzzers

clean:
	rm -rf build build-sanitize build-fuzz build-web
