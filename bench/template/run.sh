#!/bin/sh
# Builds the tool in Release and runs the template-run benchmark beside gcc -fsyntax-only.
#   bench/template/run.sh [N]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench-template}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target ziriravodo catalogues bench_template -j4 >/dev/null
"$build/bench/bench_template" "$build/src/driver/ziriravodo" "$build/quorvo" "$@"
