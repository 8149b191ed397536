#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: a normal build and
# one under AddressSanitizer and UndefinedBehaviorSanitizer (which also runs the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)

# Optimised without debug information, as the play command builds: a test file compiles in
# almost half the time, and a crash still names its functions.
release=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")

echo "== build (gcc)"
cmake -S . -B build -G Ninja "${release[@]}" -DGRUBO_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

# The tests that use the game port run one after another and spend much of their time waiting on
# real programs; the sanitizer build is compiled meanwhile, at the lowest priority so that the
# tests keep the processor they need.
echo "== build (clang, AddressSanitizer + UndefinedBehaviorSanitizer), beside the gcc tests"
# Line tables only: a sanitizer's report still gives file and line, at a fraction of full
# debug information's compile time.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
  -DGRUBO_SANITIZE=ON -DGRUBO_FUZZ=ON -DGRUBO_BENCH=OFF -DGRUBO_WERROR=ON >/dev/null
nice -n 19 cmake --build build-sanitize -j "$jobs" >build-sanitize.log 2>&1 &
sanitize_build=$!

echo "== tests (gcc)"
if ! (cd build && ctest --output-on-failure -j "$jobs" --timeout 600); then
  kill "$sanitize_build" 2>/dev/null || true
  wait "$sanitize_build" 2>/dev/null || true
  exit 1
fi

if ! wait "$sanitize_build"; then
  cat build-sanitize.log
  echo "== the sanitizer build failed"
  exit 1
fi
tail -n 1 build-sanitize.log
echo "== tests (sanitizers)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== all tests passed"
