# The front door. CMake does the work; PRESET is release, asan or tsan.
PRESET ?= release
BUILD := build/$(PRESET)

# The release build is laid out by a profile of the benchmark, made afresh whenever the program has
# changed since.
ifeq ($(PRESET),release)
PROFILE := profile
endif

# The packages are asked for in one go before the build: with those of the build, xboard when a game
# is to be played on a display.
PACKAGES := build $(if $(and $(filter play,$(MAKECMDGOALS)),$(DISPLAY)),interface)

.PHONY: build play test format clean configure profile

build: configure $(PROFILE)
	cmake --build $(BUILD) --target morvane morvane-bench

play: configure $(PROFILE)
	cmake --build $(BUILD) --target morvane
	@scripts/play $(BUILD)/morvane

test: configure $(PROFILE)
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --parallel $$(nproc) --output-on-failure --no-tests=error $(CTEST_FLAGS)

format:
	@scripts/install-packages lint
	clang-format -i $$(find src tests bench -name '*.h' -o -name '*.cpp')

clean:
	rm -rf build

configure:
	@scripts/install-packages $(PACKAGES)
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)

profile:
	@scripts/install-packages $(PACKAGES)
	@test -f build/training/build.ninja || cmake --preset training
	cmake --build build/training --target morvane-bench
	@scripts/train build/training/morvane-bench build/profile
