#!/usr/bin/env bash
# Render time of our modules beside peer LV2 plug-ins on the same 60 s stereo 48 kHz pink-noise file,
# in the same run: the median of several runs each, and the ratio. The first row measures zn-host itself
# (pass-through) against `sox IN OUT` and against the peer delay, so module rows measure modules.
# Installs Debian's lv2file and calf-plugins on first use; never part of set-up or CI.
#   bench-peers.sh [RUNS]      (default 5)
# Each module issue adds its row to ROWS: "zn-host --module KIND | LV2 URI of the peer", optionally
# "| a script of zn-host events" (one line, ';' between events) for the module's settings.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
host=build/release/tools/zn-host
delay=http://calf.sourceforge.net/plugins/VintageDelay
ROWS=(
  "|$delay"
  "Rotary|http://calf.sourceforge.net/plugins/RotarySpeaker"
  "Rotary|http://calf.sourceforge.net/plugins/RotarySpeaker|0 set CabinetEnabled 1"
)

[ -x "$host" ] || { echo "bench-peers.sh: build zn-host first (cmake --build --preset release)" >&2; exit 1; }
if ! command -v lv2file >/dev/null || [ ! -d /usr/lib/lv2/calf.lv2 ]; then
  echo "bench-peers.sh: installing lv2file and calf-plugins (first use only)" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends lv2file calf-plugins >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zn-bench-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
in=$work/pink.wav
sox -n -r 48000 -c 2 -b 24 "$in" synth 60 pinknoise vol 0.5

# Median wall time in milliseconds of a command run $runs times (whole process).
median_ms() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "bench-peers.sh: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

sox_ms=$(median_ms sox "$in" "$work/sox.wav")
pass_ms=$(median_ms "$host" render "$in" "$work/pass.wav")
printf '%-28s %10s %10s %8s\n' "row" "ours ms" "peer ms" "ratio"
printf '%-28s %10s %10s %8.3f\n' "zn-host pass-through / sox" "$pass_ms" "$sox_ms" "$(echo "$pass_ms / $sox_ms" | bc -l)"
for row in "${ROWS[@]}"; do
  kind=${row%%|*}
  uri=${row#*|}
  script=""
  [[ "$uri" != *"|"* ]] || { script=${uri#*|}; uri=${uri%%|*}; }
  args=()
  [ -z "$kind" ] || args=(--module "$kind")
  if [ -n "$script" ]; then
    tr ';' '\n' <<<"$script" >"$work/script.txt"
    args+=(--script "$work/script.txt")
  fi
  ours=$(median_ms "$host" render "$in" "$work/ours.wav" "${args[@]}")
  peer=$(median_ms lv2file -i "$in" -o "$work/peer.wav" "$uri")
  label="${kind:-pass-through}${script:+ ($script)} / ${uri##*/}"
  printf '%-28s %10s %10s %8.3f\n' "$label" "$ours" "$peer" "$(echo "$ours / $peer" | bc -l)"
done
