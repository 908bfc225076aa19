#!/usr/bin/env bash
# Render time of our modules beside peer LV2 plug-ins on the same 60 s stereo 48 kHz pink-noise file,
# in the same run: the median of several runs each, and the ratio. The first row renders the whole
# product (zn-host without --module builds the default graph) against `sox IN OUT`, with its real-time
# factor (60 s over the product's time, start-up included); a module row builds that module alone.
# Installs Debian's lv2file and calf-plugins on first use; never part of set-up or CI.
#   bench-peers.sh [RUNS]      (default 5; ZN_PEERS_ONLY=REGEX keeps the rows whose module part matches,
#                               beside the first row)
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

# Median wall time in milliseconds of a command run $runs times (whole process). Outputs go to
# $out, emptied before each run: replacing the last run's file made every row wait for the file
# system to drop it (tens of ms for a 60 s file), which is no program's own cost.
out=$work/out
median_ms() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    rm -rf "$out" && mkdir "$out"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "bench-peers.sh: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

sox_ms=$(median_ms sox "$in" "$out/sox.wav")
product_ms=$(median_ms "$host" render "$in" "$out/product.wav" --block 128)
printf '%-28s %10s %10s %8s\n' "row" "ours ms" "peer ms" "ratio"
printf '%-28s %10s %10s %8.3f   %.1fx real time\n' "zn-host product / sox" "$product_ms" "$sox_ms" \
  "$(echo "$product_ms / $sox_ms" | bc -l)" "$(echo "60000 / $product_ms" | bc -l)"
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
  ours=$(median_ms "$host" render "$in" "$out/ours.wav" "${args[@]}")
  case $uri in
    sox:*) read -ra effects <<<"${uri#sox:}"; peer=$(median_ms sox "$in" "$out/peer.wav" "${effects[@]}"); name="sox ${uri#sox:}" ;;
    *) peer=$(median_ms lv2file -i "$in" -o "$out/peer.wav" "$uri"); name=${uri##*/} ;;
  esac
  label="${spec:-product}"
  printf '%-28s %10s %10s %8.3f\n' "${label%% --script*} / $name" "$ours" "$peer" "$(echo "$ours / $peer" | bc -l)"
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
  eq_ms=$(median_ms "$eqprog" "$f32" "$out/eq.wav")
  calf_ms=$(median_ms lv2file --ignore-clipping -i "$f32" -o "$out/calf-eq.wav" "${calf[@]}" \
    http://calf.sourceforge.net/plugins/Equalizer8Band)
  soxeq_ms=$(median_ms sox "$f32" "$out/sox-eq.wav" "${soxfx[@]}")
  printf '%-28s %10s %10s %8.3f\n' "8-band EQ / Equalizer8Band" "$eq_ms" "$calf_ms" "$(echo "$eq_ms / $calf_ms" | bc -l)"
  printf '%-28s %10s %10s %8.3f\n' "8-band EQ / sox equalizer x8" "$eq_ms" "$soxeq_ms" "$(echo "$eq_ms / $soxeq_ms" | bc -l)"
fi
