#!/bin/sh
# Builds the declaration-parser benchmark (the CMake target bench_declarations) in an optimised
# build of the project and runs it.
#   bench/declarations/run.sh [groups]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-declarations}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_declarations -j4 >/dev/null
"$build/bench/bench_declarations" "$@"
