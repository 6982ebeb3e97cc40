#!/bin/sh
# Builds the declaration-image benchmark against an optimised build of the project and runs it.
#   bench/images/run.sh [size]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-images}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target zv_texts -j4 >/dev/null
g++ -std=c++17 -O2 -fPIC -I"$root/src" "$root/bench/images/bench_images.cpp" \
    "$build/src/texts/libzv_texts.a" "$build/src/expressions/libzv_expressions.a" \
    "$build/src/declarations/libzv_declarations.a" "$build/src/preprocessor/libzv_preprocessor.a" \
    "$build/src/bigint/libzv_bigint.a" "$build/src/support/libzv_support.a" \
    "$build/src/diagnostics/libzv_diagnostics.a" $(pkg-config --cflags --libs Qt5Core) -lpthread \
    -o "$build/bench_images"
"$build/bench_images" "$@"
