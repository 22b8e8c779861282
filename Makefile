# The two commands of the README: `make play` and `make test`. Everything else is a step of those.
BUILD        ?= build
BUILD_ASAN   ?= build-sanitize
BUILD_FUZZ   ?= build-fuzz
FUZZ_SECONDS ?= 60
SHOW_DIR     ?= $(BUILD)/show
TOUR_DIR     ?= $(BUILD)/tour
FARM_DIR     ?= $(BUILD)/farm
JOBS         ?= $(shell nproc)
PREFIX       ?= /usr/local
CMAKE_FLAGS  ?=
BUILD_WEB    ?= build-web
SHOW         ?=

.PHONY: all deps configure build test test-sanitize content tour-content play tour check farm-demo farm-deps test-slurm test-farm-ssh test-farm-manifest bench fuzz-build fuzz fuzz-smoke fuzz-merge soak soak-short test-blender \
        install package test-package desktop-icons clean \
        web-deps web-libs web-player web test-web

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

test-sanitize: deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSARVELIN_SANITIZE=ON -DSARVELIN_BENCH=OFF
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/leaks/outside-libraries.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# The fuzz targets, built with clang in a folder of their own: only the libraries they need, at
# -O1 with line tables only (what a sanitizer's report needs), which keeps the build short.
fuzz-build:
	@scripts/install-deps.sh fuzz
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Fuzz -DSARVELIN_FUZZ=ON -DSARVELIN_TESTS=OFF -DSARVELIN_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz-targets

# Each target for FUZZ_SECONDS; fuzz-smoke (CI) for 10 seconds each, both from the corpora kept in
# fuzz/corpus. Either fails on any finding. fuzz-merge folds what the runs learnt into the kept
# corpora (commit the change).
fuzz: fuzz-build
	fuzz/run.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	fuzz/run.sh $(BUILD_FUZZ) 10

fuzz-merge: fuzz-build
	fuzz/merge.sh $(BUILD_FUZZ)

# The show's content is made by our own tool into the run directory, only when missing or out of date.
content: build
	@mkdir -p $(SHOW_DIR)
	@if [ -x $(BUILD)/tools/showmaker/sarvelin-showmaker ]; then \
	  cd $(SHOW_DIR) && ../tools/showmaker/sarvelin-showmaker data; \
	else echo "make: the show's content maker is not built yet"; fi

# The tour, a short show with its own script that uses every command: the script (tour.txt) and
# its files (data/) in the tour's run directory, only when missing or out of date.
tour-content: build
	@if [ -x $(BUILD)/tools/showmaker/sarvelin-showmaker ]; then \
	  $(BUILD)/tools/showmaker/sarvelin-showmaker --tour $(TOUR_DIR); \
	else echo "make: the show's content maker is not built yet"; fi

play: content
	cd $(SHOW_DIR) && ../app/sarvelin x 1024 768 32 window 0

# The checker over the built-in show and its made content.
check: content
	cd $(SHOW_DIR) && ../tools/check/sarvelin-check

# The tour show's content (tour-content) played in the preview, where it can be paused, seeked and
# reloaded while its script is changed.
tour: tour-content
	cd $(TOUR_DIR) && ../tools/preview/sarvelin-preview --script tour.txt --watch

# The desktop's icon, frames of the built-in show at each size (scripts/desktop-icons.sh).
desktop-icons: content
	@[ -f $(BUILD)/icons/256x256/apps/sarvelin.png ] && [ ! $(BUILD)/icons -ot $(SHOW_DIR)/data/showmaker.stamp ] || \
	  scripts/desktop-icons.sh $(BUILD)/tools/capture/sarvelin-capture $(SHOW_DIR) $(BUILD)/icons

# The programs, their manual pages, the documents, the built-in show's content and the desktop's
# files into PREFIX (bin, share).
install: desktop-icons
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files and the browser's player, installing to /usr, in $(BUILD).
package: desktop-icons web-player
	cd $(BUILD) && cpack -G DEB

# Debian's checks of the package, then the package unpacked into a temporary folder: its programs
# play, capture, check and preview the built-in show and a show folder from another working
# folder, and every program's --help and manual page list its options.
test-package: package
	@scripts/install-deps.sh package
	scripts/test-package.sh $(BUILD)

# The GNU parallel recipe of docs/farm.md on this machine: ten seconds of the show captured in four
# parts at once, then joined into $(FARM_DIR)/farm.mp4.
farm-demo: content
	rm -rf $(FARM_DIR) && mkdir -p $(FARM_DIR)
	cd $(SHOW_DIR) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  parallel --will-cite --halt now,fail=1 --jobs $(JOBS) \
	  $(abspath $(BUILD))/tools/capture/sarvelin-capture --size 320x240 --fps 30 --from 1200 --to 1400 \
	  --part {}/4 --video $(abspath $(FARM_DIR))/farm.mp4 ::: 1 2 3 4
	$(BUILD)/tools/join/sarvelin-join $(FARM_DIR)/farm.mp4 $(FARM_DIR)/farm.part-*-of-4.manifest

# The recipes of docs/farm.md for many machines, taken from the document with its two paths
# changed: the Slurm one on a one-node cluster that the test starts and stops (test-slurm), the
# ssh one against an sshd of the test's own on 127.0.0.1 (test-farm-ssh), and the Kubernetes Job,
# which needs a cluster, checked against the Job schema (test-farm-manifest).
farm-deps:
	@scripts/install-deps.sh farm

test-slurm: farm-deps content
	tests/farm/slurm-test.sh $(BUILD)

test-farm-ssh: farm-deps content
	tests/farm/ssh-test.sh $(BUILD)

test-farm-manifest: farm-deps
	/usr/bin/python3 tests/farm/check-job-manifest.py --self-test docs/farm.md

# A scene made in Blender 3.4 (installed here when it can be), exported by Blender's glTF exporter,
# converted and captured: each object where Blender's own render puts it.
test-blender: build
	scripts/install-deps.sh blender || echo "test-blender: Blender could not be installed"
	tests/blender/run.sh $(BUILD)

# The soak: the preview through an actions file of 2 000 random seeks, steps and 100 reloads, then
# the capture through the whole show twice, each in one process; fails when either grows after
# warm-up (resident memory by more than 5 %, any open file or GL object). soak-short is the quick
# form, which CI runs: 200 seeks and 10 reloads, the two captures at 2 frames a second.
SOAK = cd $(SHOW_DIR) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ../tools/soak/sarvelin-soak

soak: content
	$(SOAK) preview --seeks 2000 --reloads 100
	$(SOAK) capture --runs 2 --fps 20

soak-short: content
	$(SOAK) preview --seeks 200 --reloads 10
	$(SOAK) capture --runs 2 --fps 2

bench: build
	@for b in $(BUILD)/bench/sarvelin-bench-*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB)

# The show in a web page (build-web/): the player compiled to WebAssembly with emscripten, its page,
# and the built-in show's content, or with SHOW=DIR the show in DIR (its script show.txt and its
# files), packed by sarvelin-web. The libraries are built once into a prefix outside the tree
# (scripts/web-libs.sh).
WEB_LIBS = $(shell scripts/web-libs.sh prefix)
EMSCRIPTEN_ROOT ?= /usr/share/emscripten
# emcc under the system's Python (not a wrapper found first on the PATH) with Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=$(firstword $(wildcard /usr/bin/python3) python3)

web-deps:
	@scripts/install-deps.sh web

web-libs: web-deps
	@nice scripts/web-libs.sh build

web-player: web-libs
	$(WEB_ENV) PKG_CONFIG_LIBDIR=$(WEB_LIBS)/lib/pkgconfig PKG_CONFIG_PATH= \
	  cmake -S . -B $(BUILD_WEB)/player -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" \
	  -DCMAKE_FIND_ROOT_PATH=$(WEB_LIBS) -DCMAKE_PREFIX_PATH=$(WEB_LIBS)
	$(WEB_ENV) cmake --build $(BUILD_WEB)/player -j $(JOBS) --target sarvelin

ifeq ($(SHOW),)
web: web-player content
	scripts/web-page.sh $(BUILD)/tools/web/sarvelin-web $(BUILD_WEB)/player/app $(SHOW_DIR) $(BUILD_WEB)
else
web: web-player build
	scripts/web-page.sh $(BUILD)/tools/web/sarvelin-web $(BUILD_WEB)/player/app $(SHOW) $(BUILD_WEB)
endif

# The page in headless Chromium: still frames against the capture's, a seek, frames and sound
# after the click, and the page's messages for bad input. WEB_BENCH=1 also plays the whole show
# for the frame rates of its sections.
test-web: web
	tests/web/run.sh $(BUILD) $(BUILD_WEB)
