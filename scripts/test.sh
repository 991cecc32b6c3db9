#!/bin/sh
# Sets up the machine, then builds and runs the whole test suite twice: a
# normal build and a sanitizer build (address + undefined behaviour).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
./scripts/setup.sh
jobs="$(nproc)"

echo "== build (RelWithDebInfo)"
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== build (sanitizers)"
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZOVEK_SANITIZE=ON -DZOVEK_BENCH=OFF
echo "== tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
echo "== fuzz (clang + libFuzzer, bounded run of the WAD and level fuzz target)"
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZOVEK_SANITIZE=ON -DZOVEK_FUZZ=ON -DZOVEK_BENCH=OFF
fi
cmake --build build-fuzz --target fuzz_wad fuzz_seeds
ctest --test-dir build-fuzz -R '^fuzz_wad' --output-on-failure --timeout 300
echo "== all tests passed"
