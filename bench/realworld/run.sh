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
#             -Werror=incompatible-pointer-types`.
# A file's differences are printed below the table.
#
#   bench/realworld/run.sh [build directory]      (default: the build directory of the checkout)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=${ZV_BENCH_WORK:-${TMPDIR:-/tmp}/zv-realworld}
tool=$build/src/driver/ziriravodo
data=$build/quorvo
pack=$data/targets/host
[ -x "$tool" ] && [ -f "$pack/ana/tvus_c.def" ] || { echo "build $build first" >&2; exit 1; }

mkdir -p "$work"
cmake --build "$build" --target bench_parse_check >/dev/null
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

printf '%-40s %-10s %-7s %-6s %-10s %s\n' file prepro parse tokens template native
notes=$work/notes
: >"$notes"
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
    if [ -s "$out.ptu" ]; then
        native_lines <"$out.ptu" >"$out.native.c"
        # The tested file's own directory, for its quoted includes that the template repeats.
        if (cd "$dir" && gcc -fsyntax-only -std=gnu11 -Werror=incompatible-pointer-types -I"$(dirname "$file")" \
                $gcc_incl $gcc_defs -x c "$out.native.c") 2>"$out.native.err"
        then native=yes; else native=no; fi
    fi
    set -e
    printf '%-40s %-10s %-7s %-6s %-10s %s\n' "$name/$file" "$(echo $prepro | tr ' ' /)" \
        "$(echo $parse | tr ' ' /)" "${same%%:*}" "$(echo $template | tr ' ' /)" "$native"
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
