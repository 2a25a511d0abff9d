# The front door. CMake does the work; PRESET is release, asan or tsan.
PRESET ?= release
BUILD := build/$(PRESET)

.PHONY: build play test format clean configure

build: configure
	cmake --build $(BUILD) --target morvane morvane-bench

play: configure
	cmake --build $(BUILD) --target morvane
	@scripts/play $(BUILD)/morvane

test: configure
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --parallel $$(nproc) --output-on-failure --no-tests=error $(CTEST_FLAGS)

format:
	@scripts/install-packages lint
	clang-format -i $$(find src tests bench -name '*.h' -o -name '*.cpp')

clean:
	rm -rf build

configure:
	@scripts/install-packages build
	@test -f $(BUILD)/build.ninja || cmake --preset $(PRESET)
