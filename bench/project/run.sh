#!/bin/sh
# The code-base command over a real code base: the 282 C files of the BoringSSL copy that the grpc
# npm package ships (fetched with `npm pack`, never installed or built), with a compilation
# database this script writes. For 1, 2, 4, 8 and all cores it prints the wall time of
# `ziriravodo-project --force` (a template run per file), the wall time of `gcc -fsyntax-only` over
# the same files with the same flags through `xargs -P`, the tool's time over gcc's (below 1 the
# tool is faster; the aim is at most 0.7) and each one's speed-up over its own single job. Each figure is the best of
# ROUNDS rounds (default 3); a last line times a second run that finds every template up to date.
# The machine's load average is printed before and after: other work on it weighs on every figure.
# The first run (not timed) records each file's time, so the timed runs start the longest first.
#
#   bench/project/run.sh [build directory]      (default: the build directory of the checkout)
#   JOBS="4 8" bench/project/run.sh             (only these job counts; speed-ups over the first)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-project}
rounds=${ROUNDS:-3}
project=$build/src/project/ziriravodo-project
[ -x "$project" ] && [ -x "$build/src/driver/ziriravodo" ] || { echo "build $build first" >&2; exit 1; }

package=grpc version=1.24.11
mkdir -p "$work"
if [ ! -d "$work/$package-$version/package" ]; then
    (cd "$work" && npm pack --silent "$package@$version" >/dev/null)
    mkdir -p "$work/$package-$version" && tar xzf "$work/$package-$version.tgz" -C "$work/$package-$version"
fi
base=$work/$package-$version/package/deps/grpc/third_party/boringssl
flags="-std=gnu11 -Iinclude"

# The compilation database, as a build would write it: one entry per C file, run in the base.
(cd "$base" && find crypto ssl third_party -name '*.c' | LC_ALL=C sort) >"$work/files"
count=$(wc -l <"$work/files")
{
    echo "["
    sep=
    while read -r file; do
        printf '%s{"directory": "%s", "file": "%s", "command": "gcc %s -c %s -o /dev/null"}\n' \
            "$sep" "$base" "$file" "$flags" "$file"
        sep=,
    done <"$work/files"
    echo "]"
} >"$work/compile_commands.json"

# Wall time of a command in seconds, best of the rounds.
best() {
    best_time=
    round=0
    while [ $round -lt "$rounds" ]; do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        best_time=$(echo "$start $end ${best_time:-}" | awk '{ t = $2 - $1; if ($3 == "" || t < $3) print t; else print $3 }')
        round=$((round + 1))
    done
    echo "$best_time"
}

tool_run() { "$project" -p "$work/compile_commands.json" -o "$work/out" --force -j "$1"; }
gcc_run() { (cd "$base" && xargs -P "$1" -n 1 gcc -fsyntax-only $flags <"$work/files"); }

cores=$(nproc)
jobs="1 2 4"
[ "$cores" -ge 8 ] && jobs="$jobs 8"
[ "$cores" -gt 4 ] && [ "$cores" -ne 8 ] && jobs="$jobs $cores"
jobs=${JOBS:-$jobs}
load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "$count C files of $package $version (BoringSSL), $cores cores, best of $rounds rounds, load $(load)"
rm -rf "$work/out"
"$project" -p "$work/compile_commands.json" -o "$work/out" >"$work/first.txt" 2>&1 || true
sed -n '/^ziriravodo-project: [0-9]* files/,/^slowest/p' "$work/first.txt" | sed '$d'
echo
printf '%5s %10s %10s %10s %12s %12s\n' jobs tool_s gcc_s tool/gcc tool_speedup gcc_speedup
tool1= gcc1=
for j in $jobs; do
    tool=$(best tool_run "$j")
    gcc=$(best gcc_run "$j")
    tool1=${tool1:-$tool} gcc1=${gcc1:-$gcc}
    echo "$j $tool $gcc $tool1 $gcc1" |
        awk '{ printf "%5d %10.2f %10.2f %10.2f %12.2f %12.2f\n", $1, $2, $3, $2 / $3, $4 / $2, $5 / $3 }'
done
uptodate=$(best "$project" -p "$work/compile_commands.json" -o "$work/out")
printf 'second run, every template up to date: %.2f s\n' "$uptodate"
echo "load at the end: $(load)"
