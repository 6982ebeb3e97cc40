#!/bin/sh
# Real C code that no one here wrote, through the tool with the host target pack: the C library
# sources that npm packages ship (the corpus of corpus.sh beside this script). For each C file it
# prints
#   prepro    the status, errors and warnings of a -PREPRO_ONLY run;
#   parse     the errors and warnings of parse_declarations on that preprocessed text;
#   tokens    whether that text holds the same tokens as `gcc -E -undef -nostdinc` given the
#             pack's macros and include directories (line markers and #pragma lines left out;
#             same_tokens.py tells how the file names of __FILE__ are compared);
#   template  the status, errors and warnings of a template run;
#   native    whether the native C lines of the template compile with `gcc -fsyntax-only
#             -Werror=incompatible-pointer-types`;
#   services  the number of services of the template.
# A file's differences are printed below the table, and then, per library: the files whose text
# holds the same tokens as gcc's, the statuses of the template runs (status:count), the warnings
# of those runs, the services, and the templates whose native lines compile.
#
#   bench/realworld/run.sh [build directory]      (default: the build directory of the checkout)
#
# The build directory holds src/driver/ziriravodo, its data directory quorvo/ and
# bench/bench_parse_check (built first when it is a CMake build directory). ZV_BENCH_PACK names
# another target pack than the build's host pack; ZV_BENCH_WORK the work directory.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-realworld}
tool=$build/src/driver/ziriravodo
data=$build/quorvo
pack=${ZV_BENCH_PACK:-$data/targets/host}
[ -x "$tool" ] && [ -f "$pack/ana/tvus_c.def" ] || { echo "build $build first" >&2; exit 1; }

mkdir -p "$work"
[ ! -f "$build/CMakeCache.txt" ] || cmake --build "$build" --target bench_parse_check >/dev/null
parse_check=$build/bench/bench_parse_check

# The pack's system directories, in its order, as compiler options.
system_dirs="-isystem $pack/lib"
for dir in $(sed -n 's/^#pragma tavel incl_std = //p' "$pack/ana/tvus_c.def" | tr ',' ' ' | tr -d '"'); do
    system_dirs="$system_dirs -isystem $dir"
done

# "errors warnings" of the summary line in a standard-error text.
summary() {
    sed -n 's/^Quorvo-I-END[A-Z]*,  End of execution with //p' "$1" |
        sed 's/^\([0-9]*\) error(s) and \([0-9]*\) warning.*/\1 \2/; s/^0 error and 0 warning.*/0 0/;
             s/^\([0-9]*\) error(s)$/\1 0/; s/^\([0-9]*\) warning(s)$/0 \1/'
}

# The native lines of a template as one C file: before BEGIN at file scope, each service's inside
# a function of its own.
native_lines() {
    awk 'declarations && $0 == "BEGIN" { declarations = 0; next }
         declarations && /^    #/ { print substr($0, 6); next }
         declarations && /^#/ { print substr($0, 2); next }
         declarations { next }
         /^SERVICE / { printf "void service_%d(void)\n{\n", ++services; inside = 1; next }
         /^END SERVICE/ { print "}"; inside = 0; next }
         inside && /^        #/ { print substr($0, 10); next }
         inside && /^    #/ { print substr($0, 6) }' declarations=1
}

printf '%-40s %-10s %-7s %-6s %-10s %-6s %s\n' file prepro parse tokens template native services
notes=$work/notes
rows=$work/rows
: >"$notes"
: >"$rows"
. "$root/bench/realworld/corpus.sh"
corpus_files "$work" | while IFS='|' read -r name dir file includes macros; do
    incl= gcc_incl= defs= gcc_defs=
    for include in $includes; do
        incl=${incl:+$incl,}$include
        gcc_incl="$gcc_incl -I$include"
    done
    for macro in $macros; do
        [ "$macro" = - ] && continue
        defs=${defs:+$defs,}$macro
        gcc_defs="$gcc_defs -D$macro"
    done
    out=$work/out/$name/$file
    mkdir -p "$(dirname "$out")"
    rm -f "$out.i" "$out.ptu"
    options="${incl:+-INCL=$incl} ${defs:+-DEFINE=$defs}"
    set +e
    (cd "$dir" && env -i PATH="$PATH" LANG=C QUORVODIR="$data" TVLTGT="$pack" TVUTPDIR="$pack" \
        "$tool" "$file" "$out.i" -PREPRO_ONLY $options) 2>"$out.prepro.err"
    prepro="$? $(summary "$out.prepro.err")"
    parse=$("$parse_check" "$out.i" 2>"$out.parse.err")
    (cd "$dir" && gcc -E -undef -nostdinc $gcc_incl $system_dirs -imacros "$pack/ana/tvus_c.def" \
        -DTVL_LINUX=1 -DUSE_TVU=1 -DTVL_CPLUSPLUS_LANGUAGE=0 $gcc_defs "./$file") >"$out.gcc.i" 2>/dev/null
    same=$(python3 "$root/bench/realworld/same_tokens.py" "$out.i" "$out.gcc.i")
    (cd "$dir" && env -i PATH="$PATH" LANG=C QUORVODIR="$data" TVLTGT="$pack" TVUTPDIR="$pack" \
        "$tool" "$file" "$out.ptu" $options) 2>"$out.template.err"
    template="$? $(summary "$out.template.err")"
    native=-
    services=0
    if [ -s "$out.ptu" ]; then
        services=$(grep -c '^SERVICE ' "$out.ptu" || true)
        native_lines <"$out.ptu" >"$out.native.c"
        # The tested file's own directory, for its quoted includes that the template repeats.
        if (cd "$dir" && gcc -fsyntax-only -std=gnu11 -Werror=incompatible-pointer-types -I"$(dirname "$file")" \
                $gcc_incl $gcc_defs -x c "$out.native.c") 2>"$out.native.err"
        then native=yes; else native=no; fi
    fi
    set -e
    printf '%-40s %-10s %-7s %-6s %-10s %-6s %s\n' "$name/$file" "$(echo $prepro | tr ' ' /)" \
        "$(echo $parse | tr ' ' /)" "${same%%:*}" "$(echo $template | tr ' ' /)" "$native" "$services"
    set -- $template
    echo "$name ${same%%:*} $1 ${3:-0} $native $services" >>"$rows"
    {
        [ "${same%%:*}" = yes ] || echo "$name/$file tokens $same"
        sed -n 's/^Quorvo-[SFEW]-/  &/p' "$out.prepro.err" | sed "s|^|$name/$file prepro|" | head -5
        sed "s|^|$name/$file parse|" "$out.parse.err" | head -5
        sed -n 's/^Quorvo-[SFEW]-/  &/p' "$out.template.err" | sed "s|^|$name/$file template|" | head -5
        [ "$native" != no ] || head -5 "$out.native.err" | sed "s|^|$name/$file native |"
    } >>"$notes"
done
echo
cat "$notes"

# The summary per library, in the corpus's order, and over the whole corpus.
echo
awk '{
    if (!($1 in files)) order[++libraries] = $1
    files[$1]++; all++
    if ($2 == "yes") { same[$1]++; same_all++ }
    statuses[$1 SUBSEP $3]++; statuses_all[$3]++; codes[$3] = 1
    warnings[$1] += $4; warnings_all += $4
    if ($5 == "yes") { native[$1]++; native_all++ }
    services[$1] += $6; services_all += $6
}
function status_list(counts, prefix,    code, text) {
    text = ""
    for (code = 0; code <= 9; code++)
        if ((prefix code) in counts) text = text (text == "" ? "" : " ") code ":" counts[prefix code]
    return text
}
END {
    printf "%-17s %-9s %-28s %-9s %-9s %s\n", "library", "tokens", "template statuses", "warnings", "services", "native"
    for (i = 1; i <= libraries; i++) {
        l = order[i]
        printf "%-17s %-9s %-28s %-9d %-9d %s\n", l, same[l] + 0 "/" files[l], status_list(statuses, l SUBSEP),
               warnings[l], services[l], native[l] + 0 "/" files[l]
    }
    printf "%-17s %-9s %-28s %-9d %-9d %s\n", "all", same_all + 0 "/" all, status_list(statuses_all, ""),
           warnings_all, services_all, native_all + 0 "/" all
}' "$rows"
