#!/bin/sh
# Builds the declaration-image benchmark (the CMake target bench_images) in an optimised build of
# the project and runs it.
#   bench/images/run.sh [size]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-images}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_images -j4 >/dev/null
"$build/bench/bench_images" "$@"
