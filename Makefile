# The two commands of the README: `make run` and `make test`. Everything else is a helper.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
TSAN_BUILD_DIR ?= build-tsan
FUZZ_BUILD_DIR ?= build-fuzz
WINDOWS_BUILD_DIR ?= build-windows
# How long `make fuzz` runs each fuzz target, in seconds.
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Every build compiles through ccache, whose cache lives outside the clone (~/.cache/ccache):
# another clone on the same machine compiles only what changed. Paths are hashed relative to
# the clone, so clones in other folders share the cache (a cached object's debug information
# then names the folder of the clone that compiled it first).
LAUNCHER = -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Qt's test macros put the test's absolute source and build folders on its compile line, which
# would keep every test object from being shared; they only serve QFINDTESTDATA, which no test
# here uses.
export CCACHE_IGNOREOPTIONS := -DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*
# make soak: how long, and which build it drives (build-asan: under the leak checker).
SOAK_MINUTES ?= 30
SOAK_BUILD ?= $(BUILD_DIR)
export SOAK_MINUTES

.PHONY: run test deps build build-asan build-tsan test-release test-asan test-tsan test-pipewire \
	bench build-fuzz fuzz soak soak-asan soak-real format format-check clean windows test-windows \
	windows-deps-background

run: build
	scripts/run.sh $(BUILD_DIR)

# The Linux suites first, then the Windows build's tests, under wine. On a machine without
# them yet, Qt and libmpg123 for Windows build in the background meanwhile, at the lowest
# priority: they take the time the Linux tests leave idle while they wait on sound and windows.
test: format-check windows-deps-background test-release test-asan test-tsan test-windows

windows-deps-background: deps
	scripts/windows-deps.sh --background

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DSONAVEK_SANITIZE=ON $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)

build-tsan: deps
	cmake -S . -B $(TSAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONAVEK_TSAN=ON $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target tsan_tests

# The whole suite, inside a private test desktop (X server, tray host, sound server).
test-release: build
	scripts/run-tests.sh $(BUILD_DIR) -LE pipewire-on-request

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: build-asan
	scripts/run-tests.sh $(ASAN_BUILD_DIR) -LE pipewire-on-request

# The threads that meet (UI, decoder, sound server, key grabs) under ThreadSanitizer: the tests
# labelled "tsan" where they are declared, which are all that build-tsan builds.
test-tsan: build-tsan
	scripts/run-tests.sh $(TSAN_BUILD_DIR) -L tsan

# 64-bit Windows from the same sources, cross-built with mingw-w64 against Qt and libmpg123
# built from Debian's own source packages: the logic and its tests. scripts/windows-deps.sh
# installs the compilers and wine, and builds those two once into a cache outside the clone.
windows: deps
	prefix=$$(scripts/windows-deps.sh) && \
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_PREFIX_PATH="$$prefix/qt;$$prefix/mpg123" -DQT_HOST_PATH=/usr \
		-DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-run.sh \
		-DSONAVEK_LINUX_BUILD_DIR=$(CURDIR)/$(BUILD_DIR) $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null && \
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The Windows build's tests under wine64, in a wine of the run's own inside a test desktop of
# their own (its X server shows wine's virtual desktop; wine plays into its sound server). The
# end-to-end test's driver, on the Linux side of wine, comes from the Linux build.
test-windows: windows build
	prefix=$$(scripts/windows-deps.sh) && \
	scripts/with-test-desktop.sh --no-tray \
	scripts/with-wine.sh "$$prefix/qt/bin" "$$prefix/mpg123/bin" -- \
		ctest --test-dir $(WINDOWS_BUILD_DIR) --output-on-failure --no-tests=error -j 2

# Every test that runs against PipeWire's sound server, the recordings of what plays among them:
# on a quiet machine (see cmake/SonavekTesting.cmake).
test-pipewire: build
	scripts/run-tests.sh $(BUILD_DIR) -L pipewire

# libFuzzer targets (tests/fuzz) built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; each runs FUZZ_SECONDS, two at a time.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DSONAVEK_FUZZ=ON $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzz_targets

fuzz: build-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers.sh $(FUZZ_BUILD_DIR)

# The whole program in the test desktop for SOAK_MINUTES, driven with random commands over
# short good and bad files (tests/soak): it must keep answering, sound as its captions say, and
# not grow in memory by 2 MB or more after the first minute. The seed it prints replays a run
# (SOAK_SEED=...).
soak: deps
	cmake -S . -B $(SOAK_BUILD) $(if $(filter $(ASAN_BUILD_DIR),$(SOAK_BUILD)),-DCMAKE_BUILD_TYPE=Debug -DSONAVEK_SANITIZE=ON,-DCMAKE_BUILD_TYPE=RelWithDebInfo) $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target sonavek_soak
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
		scripts/with-test-desktop.sh $(SOAK_BUILD)/tests/soak/sonavek_soak

# The soak under AddressSanitizer, whose leak checker looks for lost memory when it ends.
soak-asan:
	$(MAKE) soak SOAK_BUILD=$(ASAN_BUILD_DIR)

# The built program itself for SOAK_MINUTES, driven from outside with xdotool as a user drives
# it (tests/soak/soak_real_binary.sh): it must keep answering and not grow in memory by 2 MB or
# more after the first minute, read by mapping (heap, the X server's shared images, the rest).
# SOAK_SEED=... replays a run's choices; SOAK_MINUTES=3 is a short run.
soak-real: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS) --target sonavek
	scripts/with-test-desktop.sh tests/soak/soak_real_binary.sh $(BUILD_DIR)/sonavek

bench: build
	scripts/with-test-desktop.sh scripts/run-benchmarks.sh $(BUILD_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Every tracked C++ file as clang-format writes it; `make format` fixes what this finds.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(TSAN_BUILD_DIR) $(FUZZ_BUILD_DIR) $(WINDOWS_BUILD_DIR)
