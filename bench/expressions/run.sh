#!/bin/sh
# Builds the expression-analyser benchmark (the CMake target bench_expressions) in an optimised
# build of the project and runs it.
#   bench/expressions/run.sh [elements]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-expressions}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_expressions -j4 >/dev/null
"$build/bench/bench_expressions" "$@"
