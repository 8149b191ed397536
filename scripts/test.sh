#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: a normal build and
# one under AddressSanitizer and UndefinedBehaviorSanitizer (which also runs the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)

echo "== build (gcc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRUBO_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
echo "== tests (gcc)"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== build (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DGRUBO_SANITIZE=ON -DGRUBO_FUZZ=ON -DGRUBO_BENCH=OFF -DGRUBO_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
echo "== tests (sanitizers)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== all tests passed"
