#!/bin/sh
# Builds the concurrency tests with clang and ThreadSanitizer into ./build-tsan and runs them.
# Any report fails the run.
set -eu
cd "$(dirname "$0")/.."

flags="-fsanitize=thread -fno-omit-frame-pointer"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
      -DKELDORIX_BUILD_TESTS=OFF -DKELDORIX_BUILD_CONCURRENCY_TESTS=ON > /dev/null
cmake --build build-tsan --target KeldorixConcurrencyTests

TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    tests/run-with-temporary-home.sh build-tsan/tests/concurrency/KeldorixConcurrencyTests
