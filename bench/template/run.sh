#!/bin/sh
# Builds the tool in Release and runs the template-run benchmark beside gcc -fsyntax-only.
#   bench/template/run.sh [N]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-template}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target ziriravodo catalogues -j4 >/dev/null
g++ -std=c++17 -O2 "$root/bench/template/bench_template.cpp" -o "$build/bench_template"
"$build/bench_template" "$build/src/driver/ziriravodo" "$build/quorvo" "$@"
