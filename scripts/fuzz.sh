#!/usr/bin/env bash
# Builds every libFuzzer target with clang in build/fuzz and runs each for a short, fixed time on
# its seed corpus (tests/fuzz/corpus/<target>/). Fails when a target crashes, leaks, hangs or
# runs out of memory; the failing input is kept in build/fuzz/artifacts/<target>/.
#   FUZZ_SECONDS   seconds per target (default 30)
#   FUZZ_JOBS      targets run at the same time (default: number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
build=build/fuzz

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool not found (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZN_FUZZ=ON -DZN_BUILD_TESTS=OFF -DZN_BUILD_BENCH=OFF
fi
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\(zn_fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz.sh: no zn_fuzz_* targets in $build" >&2
  exit 1
fi
cmake --build "$build" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target: a scratch copy of its seeds, so new inputs never land in the repository.
run_one() {
  local target=$1 seeds=tests/fuzz/corpus/$1 corpus=$work/$1 artifacts=$build/artifacts/$1
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$seeds" ]; then
    cp "$seeds"/* "$corpus"/ 2>/dev/null || true
  else
    echo "fuzz.sh: $target has no seeds in $seeds; starting from nothing" >&2
  fi
  local binary
  binary=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$work/$target.log" 2>&1; then
    echo "fuzz.sh: $target passed ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz.sh: $target FAILED; last lines of its log:" >&2
    tail -n 40 "$work/$target.log" >&2
    return 1
  fi
}
export -f run_one
export build work seconds

failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} || failed=1
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: at least one fuzz target failed" >&2
  exit 1
fi
echo "fuzz.sh: all ${#targets[@]} targets ran ${seconds} s each without a fault"
