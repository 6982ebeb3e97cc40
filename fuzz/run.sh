#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS seconds, all in parallel (one core each), then
# prints per target the executions, the coverage reached and the findings. Each target runs in
# libFuzzer's fork mode, so that it goes on after a finding (crash, leak, timeout over 5 s, memory
# over 2 GB resident or 1 GB in one allocation) and keeps every finding.
#   fuzz/run.sh SECONDS [TARGET...]
# targets: preprocessor declarations command_line expressions template (default: all)
# The build goes to build-fuzz/, the corpora and findings to build-fuzz/fuzz-work/<target>/;
# the corpora are kept from one run to the next. Findings are reproduced with
#   build-fuzz/fuzz/<target>_fuzz <finding file>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(preprocessor declarations command_line expressions template)

# clang (with libFuzzer) is needed here only, so it is installed here rather than by scripts/setup.
if ! command -v clang++ >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  echo "Installing clang"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends clang >/dev/null
fi
scripts/setup

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DZIRIRAVODO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-4}" $(printf ' --target %s_fuzz' "${targets[@]}")

work=$root/build-fuzz/fuzz-work

# Seeds from the test fixtures and fuzz/regressions/<target>/. The first byte of a preprocessor or declaration input is a mode
# byte (K&R mode; function bodies kept), so each source seed gets one of each.
seed() {
  local target=$1 prefix=$2 file=$3 dir=$work/$1/seeds
  { printf "$prefix"; cat "$file"; } >"$dir/$(printf '%s' "$prefix$file" | md5sum | cut -c1-16)"
}
make_seeds() {
  local target=$1
  rm -rf "$work/$target/seeds"
  mkdir -p "$work/$target/seeds" "$work/$target/corpus" "$work/$target/findings"
  case $target in
    preprocessor | declarations)
      while IFS= read -r -d '' file; do
        seed "$target" '\000' "$file"
        seed "$target" '\001' "$file"
      done < <(find tests examples -type f \( -name '*.c' -o -name '*.h' -o -name '*.i' -o -name '*.def' \
                 -o -path "*/fixtures/fuzz_*" \) ! -name '*.opt' -print0)
      ;;
    expressions | template)
      # Expression seeds: a tested file's declarations, a NUL, then an initialiser or bound of it.
      while IFS= read -r -d '' file; do
        seed "$target" '' "$file"
      done < <(find tests examples -type f \( -name '*.c' -o -name '*.h' \) -print0)
      if [ "$target" = expressions ]; then
        printf 'int a[3]; struct s { int x; char *p; } v;\000{1, sizeof(a) / sizeof a[0], (char)-1 << 2}' \
          >"$work/$target/seeds/initialiser"
        printf 'enum e { A = 1, B };\000(B + 3) * (long)sizeof(struct s *) ? v.x : ~A' >"$work/$target/seeds/bound"
      fi
      ;;
    command_line)
      while IFS= read -r -d '' file; do
        seed "$target" '' "$file"
      done < <(find tests -type f \( -name '*.opt' -o -path '*/fixtures/fuzz_options*' \) -print0)
      ;;
  esac
  # Inputs of earlier findings, kept with their mode byte.
  if [ -d "fuzz/regressions/$target" ]; then cp fuzz/regressions/"$target"/* "$work/$target/seeds/"; fi
}

declare -A dictionary=([preprocessor]=c.dict [declarations]=c.dict [command_line]=options.dict
                      [expressions]=c.dict [template]=c.dict)
pids=()
for target in "${targets[@]}"; do
  make_seeds "$target"
  extra=()
  # The command-line engine writes its messages on standard error itself.
  [ "$target" = command_line ] && extra+=(-close_fd_mask=2)
  # Inputs that include files are read from an empty directory; standard input is empty.
  mkdir -p "$work/$target/run"
  (cd "$work/$target/run" &&
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$root/build-fuzz/fuzz/${target}_fuzz" "$work/$target/corpus" "$work/$target/seeds" \
      -dict="$root/fuzz/${dictionary[$target]}" -max_total_time="$seconds" -max_len=16384 \
      -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -artifact_prefix="$work/$target/findings/" "${extra[@]}" \
      </dev/null >"$work/$target/log" 2>&1) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

printf '%-14s %12s %10s %10s %9s\n' target executions coverage features findings
for target in "${targets[@]}"; do
  log=$work/$target/log
  runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  findings=$(find "$work/$target/findings" -type f | wc -l)
  printf '%-14s %12s %10s %10s %9s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
  find "$work/$target/findings" -type f -printf '    %p\n'
done
