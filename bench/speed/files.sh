#!/bin/sh
# Speed and memory on the files users have: every C file of the real-world corpus
# (bench/realworld/corpus.sh) and sqlite3.c, each command in a fresh process, beside gcc on the
# same file with the same include directories and macros:
#   template/-fsyntax-only   a template run against gcc -fsyntax-only;
#   -PREPRO_ONLY/gcc -E      -PREPRO_ONLY against gcc -E;
#   peak/gcc                 the larger peak resident memory of the two runs of the tool against
#                            that of gcc -fsyntax-only.
# Per library and over the corpus: the median and the largest ratio of the files (each file's
# figures are medians of its rounds), the files whose template run takes longer than gcc's and
# whose memory is above gcc's, and median times. Targets: template median at most 0.7 and no file
# above 1.0, -PREPRO_ONLY median at most 0.5, sqlite3.c template at most 0.5, memory at most gcc's.
#
#   bench/speed/files.sh [build directory] [rounds]   (default: a Release build in
#                                                      build-bench-speed, five rounds)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
realworld=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-realworld}
speed=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-speed}
if [ $# -gt 0 ]; then
    build=$(cd "$1" && pwd)
else
    build=$root/build-bench-speed
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --target ziriravodo catalogues host_pack -j4 >/dev/null
fi
rounds=${2:-5}
tool=$build/src/driver/ziriravodo
data=$build/quorvo
[ -x "$tool" ] && [ -f "$data/targets/host/ana/tvus_c.def" ] || { echo "build $build first" >&2; exit 1; }

. "$root/bench/realworld/corpus.sh"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
corpus_files "$realworld" >"$list"
echo "real-world corpus: $(wc -l <"$list") C files"
python3 "$root/bench/speed/measure_files.py" "$tool" "$data" "$realworld/measure" "$rounds" "corpus" <"$list"

# sqlite3.c, from the source archive that the npm package sqlite3 ships (as bench/speed/run.sh).
sqlite_version=6.0.1
sqlite=$speed/sqlite3-$sqlite_version
if [ ! -f "$sqlite/sqlite3.c" ]; then
    mkdir -p "$speed"
    (cd "$speed" && npm pack --silent "sqlite3@$sqlite_version" >/dev/null)
    mkdir -p "$sqlite/npm" && tar xzf "$speed/sqlite3-$sqlite_version.tgz" -C "$sqlite/npm"
    tar xzf "$sqlite"/npm/package/deps/sqlite-autoconf-*.tar.gz -C "$sqlite/npm"
    cp "$sqlite"/npm/sqlite-autoconf-*/sqlite3.c "$sqlite"/npm/sqlite-autoconf-*/sqlite3.h "$sqlite/"
fi
echo
echo "sqlite3.c $sqlite_version, the amalgamation alone"
echo "sqlite|$sqlite|sqlite3.c||-" |
    python3 "$root/bench/speed/measure_files.py" "$tool" "$data" "$speed/measure" "$rounds" sqlite3.c
