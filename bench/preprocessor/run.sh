#!/bin/sh
# Builds the preprocessor benchmark against an optimised build of the project and runs it.
#   bench/preprocessor/run.sh [scale]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target zv_preprocessor -j4 >/dev/null
g++ -std=c++17 -O2 -fPIC -I"$root/src" "$root/bench/preprocessor/bench_preprocessor.cpp" \
    "$build/src/preprocessor/libzv_preprocessor.a" "$build/src/support/libzv_support.a" \
    "$build/src/diagnostics/libzv_diagnostics.a" $(pkg-config --cflags --libs Qt5Core) \
    -o "$build/bench_preprocessor"
"$build/bench_preprocessor" "$@"
