#!/bin/sh
# Builds the symbol-table listing benchmark (the CMake target bench_listing) in an optimised build
# of the project and runs it.
#   bench/listing/run.sh [size]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-listing}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_listing -j4 >/dev/null
"$build/bench/bench_listing" "$@"
