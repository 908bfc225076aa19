#!/usr/bin/env bash
# Render cost of our modules beside peer LV2 plug-ins on the same 60 s stereo 48 kHz pink-noise file,
# in the same run: the median of several runs each, and the ratios. Every row gives the whole process's
# wall time, its CPU time (user + system) and its peak resident memory, for ours and the peer's, and a
# steady-state ratio: a 61 s render minus a 1 s render, which leaves start-up out. The first row renders
# the whole product (zn-host without --module builds the default graph) against `sox IN OUT`, with its
# real-time factor (60 s over the product's time, start-up included); the product's steady-state
# real-time factor follows at blocks of 32, 128 and 512. A module row builds that module alone.
# Installs Debian's lv2file and calf-plugins on first use; never part of set-up or CI.
#   bench-peers.sh [RUNS]      (default 5; ZN_PEERS_ONLY=REGEX keeps the rows whose module part matches,
#                               beside the first row; ZN_PEERS_ONLY=editor runs the open editor's row alone)
# The open editor's row comes first (unless ZN_PEERS_ONLY is set and does not match "editor"): zn-host
# screenshot --vst3 holds the product's editor open under a private Xvfb with no audio running, by a
# script whose only event is late; its idle CPU is the CPU time of a 31 s open minus a 1 s open, as a
# percentage of one core, and the memory it adds the open editor's peak resident memory minus that of
# `zn-host params --vst3` (the library loaded, no editor).
# Each module issue adds its row to ROWS: "zn-host arguments after --module | peer", where the peer is
# an LV2 URI for lv2file or "sox:EFFECTS" for `sox IN OUT EFFECTS`. "@NAME" in the arguments stands
# for the script file $work/NAME.txt written below.
# The equaliser, no module of the graph, runs through its whole-process program under bench/
# beside Calf's eight-band equaliser and sox with eight equalizer effects.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
host=build/release/tools/zn-host
delay=http://calf.sourceforge.net/plugins/VintageDelay
calfuri=http://calf.sourceforge.net/plugins
xover3=$calfuri/XOver3Band
ROWS=(
  "|$delay"
  "Delay|$delay"
  "TestMB3Analog|$xover3"
  "Cross --outputs 2|$calfuri/XOver2Band"
  "Cross --outputs 4|$calfuri/XOver4Band"
  "BandPass --script @bandpass|sox:highpass 100 lowpass 8000"
  "VolPan --script @volpan|$calfuri/StereoTools"
  "Rotary|$calfuri/RotarySpeaker"
  "Rotary --script @rotarycabinet|$calfuri/RotarySpeaker"
  "Limiter|$calfuri/Limiter"
  "LimiterMB|$calfuri/MultibandLimiter"
  "Chorus --script @chorus|sox:chorus 0.7 0.9 25 0.4 0.1 2 -t 30 0.4 0.2 2 -t"
  "Chorus --script @chorus|$calfuri/MultiChorus"
  "Phaser|$calfuri/Phaser"
  "Phaser|sox:phaser 0.6 0.66 3 0.6 2 -t"
  "WobblerEx|$calfuri/Filter"
  "WobblerEx --script @wobbler|$calfuri/Filter"
  "Flanger --script @flanger|$calfuri/Flanger"
  "Flanger --script @flanger|sox:flanger 0 2 50 71 0.5"
)

[ -x "$host" ] || { echo "bench-peers.sh: build zn-host first (cmake --build --preset release)" >&2; exit 1; }
if [ "${ZN_PEERS_ONLY:-}" != editor ] && { ! command -v lv2file >/dev/null || [ ! -d /usr/lib/lv2/calf.lv2 ]; }; then
  echo "bench-peers.sh: installing lv2file and calf-plugins (first use only)" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends lv2file calf-plugins >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zn-bench-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT
in=$work/pink.wav
sox -n -r 48000 -c 2 -b 24 "$in" synth 60 pinknoise vol 0.5
# HP 12 at 100 Hz and LP 12 at 8 kHz, as the sox peer; a moved pan and width, so every step runs.
printf '0 set HPEnable 1\n0 text HPF 100\n0 set LPEnable 1\n0 text LPF 8000\n' >"$work/bandpass.txt"
printf '0 set Panorama 0.6\n0 set Widening 0.5\n0 set Gain 0.55\n' >"$work/volpan.txt"
printf '0 set CabinetEnabled 1\n' >"$work/rotarycabinet.txt"
# Two voices as the peers run, without the saturation neither peer has.
printf '0 text Saturation 0 %%\n' >"$work/chorus.txt"
# The LFO sweeping filter 1 over its whole range, a phase difference, "Ultra" quality.
printf '0 set FRange1 1\n0 set LFOPhaseDiff 0.625\n0 text Quality1 Ultra\n' >"$work/wobbler.txt"
# A 2 ms sweep at 0.5 Hz with half feedback, as sox's flanger here (Calf's defaults are alike).
printf '0 text Range2 1\n0 text rate 0.5\n0 text Feedback 50\n' >"$work/flanger.txt"

# Medians of a command run $runs times (whole process): "WALL CPU RSS", wall and CPU time (user +
# system) in milliseconds, peak resident memory in MiB. Outputs go to $out, emptied before each run:
# replacing the last run's file made every row wait for the file system to drop it (tens of ms for a
# 60 s file), which is no program's own cost.
out=$work/out
median_of() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
measure() {
  local walls=() cpus=() rsss=() i start end stats
  for ((i = 0; i < runs; i++)); do
    rm -rf "$out" && mkdir "$out"
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@" >/dev/null 2>&1 ||
      { echo "bench-peers.sh: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    read -ra stats <"$work/time.txt"
    walls+=($(((end - start) / 1000000)))
    cpus+=("$(echo "(${stats[0]} + ${stats[1]}) * 1000" | bc -l)")
    rsss+=("$(echo "${stats[2]} / 1024" | bc -l)")
  done
  printf '%s %s %s\n' "$(printf '%s\n' "${walls[@]}" | median_of)" "$(printf '%s\n' "${cpus[@]}" | median_of)" \
    "$(printf '%s\n' "${rsss[@]}" | median_of)"
}
# Wall time of the steady state in ms: the 61 s render's median minus the 1 s render's. Arguments: the
# command with %IN% standing for the input file.
steady_ms() {
  local long short
  read -r long _ < <(measure "${@//%IN%/$in61}")
  read -r short _ < <(measure "${@//%IN%/$in1}")
  echo "$long - $short" | bc -l
}
ratio() { echo "$1 / $2" | bc -l; }
header() {
  printf '%-28s %9s %9s %7s | %9s %9s %7s | %7s %7s | %9s %9s %7s\n' "row" "ours ms" "peer ms" "ratio" \
    "ours cpu" "peer cpu" "ratio" "ours MB" "peer MB" "ours st." "peer st." "ratio"
}
# One row: label, then "WALL CPU RSS" of ours and of the peer, then both steady-state times.
row_line() {
  local label=$1 o p
  read -ra o <<<"$2"
  read -ra p <<<"$3"
  printf '%-28s %9.0f %9.0f %7.3f | %9.0f %9.0f %7.3f | %7.1f %7.1f | %9.0f %9.0f %7.3f' "$label" \
    "${o[0]}" "${p[0]}" "$(ratio "${o[0]}" "${p[0]}")" "${o[1]}" "${p[1]}" "$(ratio "${o[1]}" "${p[1]}")" \
    "${o[2]}" "${p[2]}" "$4" "$5" "$(ratio "$4" "$5")"
}

# The open editor: a private Xvfb on a display number it picks itself, ended with the script.
editor_row() {
  local bundle=build/release/Zentrave.vst3 fd display xvfb open31 open1 params
  command -v Xvfb >/dev/null || { echo "bench-peers.sh: the editor row needs Xvfb" >&2; exit 1; }
  exec {fd}>"$work/display.txt"
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset +extension MIT-SHM >/dev/null 2>&1 &
  xvfb=$!
  exec {fd}>&-
  for _ in $(seq 100); do [ -s "$work/display.txt" ] && break; sleep 0.1; done
  display=$(head -n1 "$work/display.txt")
  [ -n "$display" ] || { kill "$xvfb"; echo "bench-peers.sh: Xvfb did not start" >&2; exit 1; }
  printf '31000 move 1 1\n' >"$work/open31.txt"
  printf '1000 move 1 1\n' >"$work/open1.txt"
  # The run's own settings and window places, never the user's.
  mkdir -p "$work/user"
  open31=$(DISPLAY=:$display TESSARYN_USER_DATA=$work/user measure "$host" screenshot "$out/editor.png" --vst3 "$bundle" \
    --script "$work/open31.txt")
  open1=$(DISPLAY=:$display TESSARYN_USER_DATA=$work/user measure "$host" screenshot "$out/editor.png" --vst3 "$bundle" \
    --script "$work/open1.txt")
  params=$(DISPLAY=:$display TESSARYN_USER_DATA=$work/user measure "$host" params --vst3 "$bundle")
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  read -ra o31 <<<"$open31"
  read -ra o1 <<<"$open1"
  read -ra pa <<<"$params"
  printf '%-28s idle cpu %6.2f %% of a core (cpu %.0f ms open 31 s, %.0f ms open 1 s) | adds %6.1f MB (open %.1f MB, params %.1f MB)\n' \
    "open editor (vst3, Xvfb)" "$(echo "(${o31[1]} - ${o1[1]}) / 30000 * 100" | bc -l)" "${o31[1]}" "${o1[1]}" \
    "$(echo "${o31[2]} - ${pa[2]}" | bc -l)" "${o31[2]}" "${pa[2]}"
}
if [ -z "${ZN_PEERS_ONLY:-}" ] || [[ editor =~ $ZN_PEERS_ONLY ]]; then
  editor_row
  [ "${ZN_PEERS_ONLY:-}" != editor ] || exit 0
fi

in61=$work/pink61.wav
in1=$work/pink1.wav
sox -n -r 48000 -c 2 -b 24 "$in61" synth 61 pinknoise vol 0.5
sox -n -r 48000 -c 2 -b 24 "$in1" synth 1 pinknoise vol 0.5
header
sox_stats=$(measure sox "$in" "$out/sox.wav")
product_stats=$(measure "$host" render "$in" "$out/product.wav" --block 128)
product_steady=$(steady_ms "$host" render %IN% "$out/product.wav" --block 128)
sox_steady=$(steady_ms sox %IN% "$out/sox.wav")
row_line "zn-host product / sox" "$product_stats" "$sox_stats" "$product_steady" "$sox_steady"
printf '   %.1fx real time\n' "$(echo "60000 / ${product_stats%% *}" | bc -l)"
for block in 32 128 512; do
  st=$product_steady
  [ "$block" = 128 ] || st=$(steady_ms "$host" render %IN% "$out/product.wav" --block "$block")
  printf '%-28s steady state %.1fx real time (60 s in %.0f ms)\n' "  product, block $block" "$(echo "60000 / $st" | bc -l)" "$st"
done
for row in "${ROWS[@]}"; do
  if [ -n "${ZN_PEERS_ONLY:-}" ] && [ -n "${row%%|*}" ] && ! [[ "${row%%|*}" =~ $ZN_PEERS_ONLY ]]; then
    continue
  fi
  spec=${row%%|*}
  uri=${row#*|}
  read -ra words <<<"$spec"
  args=()
  if [ ${#words[@]} -gt 0 ]; then
    args=(--module "${words[0]}")
    for w in "${words[@]:1}"; do
      case $w in @*) args+=("$work/${w#@}.txt") ;; *) args+=("$w") ;; esac
    done
  fi
  ours=$(measure "$host" render "$in" "$out/ours.wav" "${args[@]}")
  ours_steady=$(steady_ms "$host" render %IN% "$out/ours.wav" "${args[@]}")
  case $uri in
    sox:*)
      read -ra effects <<<"${uri#sox:}"
      peer=$(measure sox "$in" "$out/peer.wav" "${effects[@]}")
      peer_steady=$(steady_ms sox %IN% "$out/peer.wav" "${effects[@]}")
      name="sox ${uri#sox:}" ;;
    *)
      peer=$(measure lv2file -i "$in" -o "$out/peer.wav" "$uri")
      peer_steady=$(steady_ms lv2file -i %IN% -o "$out/peer.wav" "$uri")
      name=${uri##*/} ;;
  esac
  label="${spec:-product}"
  row_line "${label%% --script*} / $name" "$ours" "$peer" "$ours_steady" "$peer_steady"
  printf '\n'
done

# Eight peaks of +-4 dB at Q 1.13 (width 0.8) in our program and in sox; Calf's eight sections
# (high and low pass, two shelves, four peaks) all active. One 32-bit float copy feeds all three.
eqprog=build/release/bench/eq_file_process
if [ -x "$eqprog" ]; then
  f32=$work/pink-f32.wav
  sox "$in" -e floating-point -b 32 "$f32"
  hz=(60 150 400 1000 2500 5000 9000 14000)
  soxfx=()
  for i in "${!hz[@]}"; do
    gain=4
    ((i % 2 == 0)) || gain=-4
    soxfx+=(equalizer "${hz[$i]}" 1.13q "$gain")
  done
  calf=(-p hp_active:1 -p hp_freq:20 -p lp_active:1 -p lp_freq:20000
        -p ls_active:1 -p ls_freq:60 -p ls_level:1.585 -p hs_active:1 -p hs_freq:14000 -p hs_level:0.631
        -p p1_active:1 -p p1_freq:150 -p p1_level:0.631 -p p1_q:1.13 -p p2_active:1 -p p2_freq:400 -p p2_level:1.585 -p p2_q:1.13
        -p p3_active:1 -p p3_freq:1000 -p p3_level:0.631 -p p3_q:1.13 -p p4_active:1 -p p4_freq:2500 -p p4_level:1.585 -p p4_q:1.13)
  # The steady state of these rows reads 32-bit float copies of the 61 s and 1 s inputs.
  sox "$in61" -e floating-point -b 32 "$work/pink61-f32.wav"
  sox "$in1" -e floating-point -b 32 "$work/pink1-f32.wav"
  in61=$work/pink61-f32.wav
  in1=$work/pink1-f32.wav
  calfeq=(lv2file --ignore-clipping -i %IN% -o "$out/calf-eq.wav" "${calf[@]}" http://calf.sourceforge.net/plugins/Equalizer8Band)
  eq=$(measure "$eqprog" "$f32" "$out/eq.wav")
  eq_steady=$(steady_ms "$eqprog" %IN% "$out/eq.wav")
  calfeq_stats=$(measure "${calfeq[@]//%IN%/$f32}")
  calfeq_steady=$(steady_ms "${calfeq[@]}")
  soxeq=$(measure sox "$f32" "$out/sox-eq.wav" "${soxfx[@]}")
  soxeq_steady=$(steady_ms sox %IN% "$out/sox-eq.wav" "${soxfx[@]}")
  row_line "8-band EQ / Equalizer8Band" "$eq" "$calfeq_stats" "$eq_steady" "$calfeq_steady"
  printf '\n'
  row_line "8-band EQ / sox equalizer x8" "$eq" "$soxeq" "$eq_steady" "$soxeq_steady"
  printf '\n'
fi
