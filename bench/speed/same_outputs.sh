#!/bin/sh
# Whether two builds of the tool give the same outputs on real code: every C file of the
# real-world corpus (bench/realworld/corpus.sh, fetched when missing) with its include directories
# and macros, and sqlite3.c (bench/speed/run.sh fetches it), goes through both tools with each option set below; the template (its date line
# left out) or the preprocessed text, the symbol listing, the standard error and the status must be equal. A speed-up
# that is meant to change nothing is checked with it against the binary it starts from.
#
#   bench/speed/same_outputs.sh BEFORE-TOOL AFTER-TOOL [data directory]
# The data directory (QUORVODIR, with the host pack in targets/host) defaults to build/quorvo.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 BEFORE-TOOL AFTER-TOOL [data directory]" >&2; exit 2; }
before=$(realpath "$1") after=$(realpath "$2")
data=$(realpath "${3:-$root/build/quorvo}")
pack=$data/targets/host
realworld=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-realworld}
speed=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-speed}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every C file with its include directories and macros, as LIBRARY|DIRECTORY|FILE|INCLUDES|MACROS.
. "$root/bench/realworld/corpus.sh"
corpus_files "$realworld" >"$work/files"
for sqlite in "$speed"/sqlite3-*/sqlite3.c; do
    [ ! -f "$sqlite" ] || echo "sqlite|$(dirname "$sqlite")|sqlite3.c||-" >>"$work/files"
done

# run TOOL DIRECTORY FILE SIDE OPTIONS...: one run writing into $work/run (the same names for both
# tools, as the command line is part of the outputs), its comparable outputs kept in $work/SIDE.
run() {
    tool=$1 dir=$2 file=$3 side=$4
    shift 4
    rm -rf "$work/run" "$work/$side" && mkdir -p "$work/run" "$work/$side"
    (cd "$dir" && env -i PATH="$PATH" LANG=C QUORVODIR="$data" TVLTGT="$pack" TVUTPDIR="$pack" \
        "$tool" "$file" "$work/run/x.ptu" "$@" </dev/null 2>"$work/$side/err"; echo "status $?" >>"$work/$side/err") || true
    # The header's date and the listing's are the only parts that may differ.
    for output in x.ptu x.lst; do
        [ ! -f "$work/run/$output" ] ||
            grep -v '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' "$work/run/$output" >"$work/$side/$output" || true
    done
}

compared=0 differing=0
while IFS='|' read -r library dir file includes macros; do
    path=$dir/$file
    # A neighbour of the file, for the integrated and simulated forms.
    other=$(ls "$dir"/*.c | grep -v "/$file\$" | head -1 || true)
    incl=$(echo $includes | tr ' ' ,)
    defs=$(echo $macros | tr ' ' , | sed 's/^-$//')
    for variant in plain symbtab insert others prepro; do
        case $variant in
        plain) options="" ;;
        prepro) options="-PREPRO_ONLY" ;;
        symbtab) options="-SYMBTAB=$work/run/x.lst" ;;
        insert) options="-INSERT" ;;
        others) [ -n "$other" ] || continue
                options="-INTEGRATE=$other -SIMULATE=$other" ;;
        esac
        options="${incl:+-INCL=$incl} ${defs:+-DEFINE=$defs} $options"
        # shellcheck disable=SC2086
        run "$before" "$dir" "$file" before $options
        # shellcheck disable=SC2086
        run "$after" "$dir" "$file" after $options
        compared=$((compared + 1))
        if ! diff -r "$work/before" "$work/after" >"$work/diff"; then
            differing=$((differing + 1))
            echo "differs: $library $path $variant"
            head -20 "$work/diff" | sed 's/^/    /'
        fi
    done
done <"$work/files"
echo "$compared runs compared, $differing differ"
[ "$differing" -eq 0 ]
