#!/bin/sh
# Builds everything and runs all tests. Each test process gets its own temporary HOME.
set -eu
cd "$(dirname "$0")/.."

sh scripts/build.sh
ctest --test-dir build --output-on-failure
