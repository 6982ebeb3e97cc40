#!/bin/sh
# Runs the tool on a megabyte of each kind of hostile source (generate.py), in both work paths
# (-PREPRO_ONLY and the template run), and prints the time and peak resident memory of each run
# with its status, beside those of `gcc -E` on the same text. The goal is under two seconds and
# 256 MB per run, unless the C truly expands that much. A run is stopped after 60 s (status 124).
#   bench/hostile/run.sh [kind...]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZV_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target ziriravodo catalogues -j4 >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/hostile/generate.py" "$work"
export QUORVODIR="$build"
measure() {  # prints "seconds megabytes status"
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 && status=0 || status=$?
  read -r seconds kilobytes <<EOT
$(tail -n 1 "$work/time")
EOT
  echo "$seconds $((kilobytes / 1024)) $status"
}
printf '%-24s %22s %22s %16s\n' kind '-PREPRO_ONLY s/MB/st' 'template s/MB/st' 'gcc -E s/MB/st'
cd "$work"
for file in ${*:-*.c}; do
  kind=${file%.c}
  [ -f "$kind.c" ] || continue
  pp=$(measure timeout 60 "$build/src/driver/ziriravodo" "$kind.c" "$kind.i" -PREPRO_ONLY)
  tp=$(measure timeout 60 "$build/src/driver/ziriravodo" "$kind.c" "$kind.ptu")
  gcc=$(measure timeout 20 gcc -E -P "$kind.c" -o "$kind.gcc.i")
  printf '%-24s %22s %22s %16s\n' "$kind" "$pp" "$tp" "$gcc"
  rm -f "$kind.i" "$kind.ptu" "$kind.gcc.i" "$kind.ptu_bck"
done
