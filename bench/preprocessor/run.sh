#!/bin/sh
# Builds the preprocessor benchmark (the CMake target bench_preprocessor) in an optimised build of
# the project and runs it.
#   bench/preprocessor/run.sh [scale]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_preprocessor -j4 >/dev/null
"$build/bench/bench_preprocessor" "$@"
