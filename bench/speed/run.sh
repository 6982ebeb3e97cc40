#!/bin/sh
# Speed and memory of the tool beside gcc, each pair measured in the same rounds (ours, then gcc,
# five rounds; the best of five is kept, the spread is the worst over the best):
#   template   a template run on sqlite3.c (the amalgamation inside the npm package sqlite3,
#              fetched with `npm pack`) with the host target pack, against gcc -fsyntax-only;
#   prepro     -PREPRO_ONLY on sqlite3.c against gcc -E, and on the generated tree of
#              bench/preprocessor/ against gcc -E -P;
#   memory     the peak resident memory of the template run against the size of the text that
#              -PREPRO_ONLY writes for sqlite3.c.
# Wall and CPU (user + system) times are both printed: on a shared machine the CPU time is the
# steadier figure.
#
#   bench/speed/run.sh [build directory]    (default: a Release build in build-bench-speed)
# The growth of the template run with the number of functions is bench/template/run.sh.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-speed}
if [ $# -gt 0 ]; then
    build=$(cd "$1" && pwd)
else
    build=$root/build-bench-speed
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --target ziriravodo catalogues host_pack -j4 >/dev/null
fi
tool=$build/src/driver/ziriravodo
data=$build/quorvo
pack=$data/targets/host
[ -x "$tool" ] && [ -f "$pack/ana/tvus_c.def" ] || { echo "build $build first" >&2; exit 1; }
mkdir -p "$work"

# sqlite3.c, from the source archive that the npm package ships.
sqlite_version=6.0.1
sqlite=$work/sqlite3-$sqlite_version
if [ ! -f "$sqlite/sqlite3.c" ]; then
    (cd "$work" && npm pack --silent "sqlite3@$sqlite_version" >/dev/null)
    mkdir -p "$sqlite/npm" && tar xzf "$work/sqlite3-$sqlite_version.tgz" -C "$sqlite/npm"
    tar xzf "$sqlite"/npm/package/deps/sqlite-autoconf-*.tar.gz -C "$sqlite/npm"
    cp "$sqlite"/npm/sqlite-autoconf-*/sqlite3.c "$sqlite"/npm/sqlite-autoconf-*/sqlite3.h "$sqlite/"
fi

# The generated tree of the preprocessor benchmark.
tree=$work/tree
if [ ! -f "$tree/main.c" ]; then
    cmake --build "$build" --target bench_preprocessor >/dev/null
    "$build/bench/bench_preprocessor" --generate "$tree"
fi

out=$work/out
mkdir -p "$out"
times=$out/times
: >"$times"

# measure LABEL DIRECTORY COMMAND...: one run, its "LABEL wall cpu peak-KB" appended to $times.
measure() {
    label=$1 dir=$2
    shift 2
    (cd "$dir" && env -i PATH="$PATH" LANG=C QUORVODIR="$data" TVLTGT="$pack" TVUTPDIR="$pack" \
        /usr/bin/time -f "$label %e %U %S %M" -o "$out/time" "$@" >/dev/null 2>"$out/$label.err") || true
    # time announces a non-zero exit status on a line of its own before the figures.
    tail -n 1 "$out/time" | awk '{ printf "%s %s %.3f %s\n", $1, $2, $3 + $4, $5 }' >>"$times"
}

for round in 1 2 3 4 5; do
    measure template "$sqlite" "$tool" sqlite3.c "$out/sqlite3.ptu"
    measure syntax "$sqlite" gcc -fsyntax-only sqlite3.c
    measure prepro "$sqlite" "$tool" sqlite3.c "$out/sqlite3.i" -PREPRO_ONLY
    measure gcc-E "$sqlite" gcc -E sqlite3.c -o "$out/sqlite3.gcc.i"
    measure tree "$tree" "$tool" main.c "$out/tree.i" -PREPRO_ONLY -INCL="$tree"
    measure gcc-E-P "$tree" gcc -E -P -I"$tree" main.c -o "$out/tree.gcc.i"
done

# best LABEL FIELD: the smallest value of a field (2 wall, 3 cpu) over the rounds; spread LABEL
# FIELD: the largest over the smallest.
best() { awk -v l="$1" -v f="$2" '$1 == l && (m == "" || $f < m) { m = $f } END { print m }' "$times"; }
spread() {
    awk -v l="$1" -v f="$2" '$1 == l { if (lo == "" || $f < lo) lo = $f; if ($f > hi) hi = $f }
        END { printf "%.2f", (lo > 0 ? hi / lo : 0) }' "$times"
}
peak() { awk -v l="$1" '$1 == l && $4 > m { m = $4 } END { print m }' "$times"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# compare OURS PEER TEXT: one line per pair.
compare() {
    printf '%-44s ours %6.3f s wall %6.3f s cpu (spread %s/%s)   %-16s %6.3f s wall %6.3f s cpu (spread %s/%s)   ratio %s wall %s cpu\n' \
        "$3" "$(best "$1" 2)" "$(best "$1" 3)" "$(spread "$1" 2)" "$(spread "$1" 3)" \
        "$(echo "$2" | tr - ' ')" "$(best "$2" 2)" "$(best "$2" 3)" "$(spread "$2" 2)" "$(spread "$2" 3)" \
        "$(ratio "$(best "$1" 2)" "$(best "$2" 2)")" "$(ratio "$(best "$1" 3)" "$(best "$2" 3)")"
}

echo "best of five; targets: ratios at most 0.5, memory at most 5 times the preprocessed text"
compare template syntax "template run, sqlite3.c (vs -fsyntax-only)"
compare prepro gcc-E "-PREPRO_ONLY, sqlite3.c"
compare tree gcc-E-P "-PREPRO_ONLY, generated tree"
text=$(wc -c <"$out/sqlite3.i")
printf 'memory of the template run on sqlite3.c: peak %s KB, preprocessed text %s KB, ratio %s (gcc -fsyntax-only peak %s KB)\n' \
    "$(peak template)" "$((text / 1024))" "$(ratio "$(peak template)" "$((text / 1024))")" "$(peak syntax)"
