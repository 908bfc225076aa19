#!/usr/bin/env bash
# Renders the same noise through two builds and compares everything they write, byte for byte: a
# restructuring of the engine or the test host must leave every output as it was.
#   compare-renders.sh BEFORE_ZN_HOST AFTER_ZN_HOST [BEFORE_BUILD_DIR AFTER_BUILD_DIR]
# Each case runs `zn-host params` and `zn-host render` with a script of every host verb (automation,
# MIDI, transport, bypass, save and load of state) and a list of block sizes, and compares the parameter
# table, the output file, the log, the state written, stderr and the exit code. Cases: the product, every
# module kind, several buses, and the Audio Unit face in-process. With the two build folders (each holding
# Zentrave.so and Zentrave.vst3, copied elsewhere if the tree is rebuilt meanwhile), also the built
# libraries through --vst3, --vst2, --au (both ways of opening) and --aax. A developer tool, not part of
# the tests. Needs sox. Exits 1 when anything differs.
set -uo pipefail
if [ $# -ne 2 ] && [ $# -ne 4 ]; then
  sed -n '4,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
before=$1
after=$2
before_dir=${3:-}
after_dir=${4:-}
for host in "$before" "$after"; do
  [ -x "$host" ] || { echo "compare-renders.sh: $host is not an executable" >&2; exit 2; }
done
command -v sox >/dev/null || { echo "compare-renders.sh: sox not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zn-compare-renders.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Each side's programs and libraries in the same layout under its own folder: what a face derives
# from where it lies (the editor's bundle folder) then differs only in that folder's name.
for side in before after; do
  mkdir -p "$work/$side/build/tools"
  if [ "$side" = before ]; then host=$before; folder=$before_dir; else host=$after; folder=$after_dir; fi
  cp "$host" "$work/$side/build/tools/zn-host"
  if [ -n "$folder" ]; then
    cp "$folder/Zentrave.so" "$work/$side/build/" || exit 2
    cp -r "$folder/Zentrave.vst3" "$work/$side/build/" || exit 2
  fi
done
# Repeatable noise: the same file for both builds (and for every run).
sox -R -n -r 48000 -c 2 -b 24 "$work/noise.wav" synth 1 whitenoise vol 0.5
sox -R -n -r 48000 -c 2 -b 24 "$work/noise2.wav" synth 1 pinknoise vol 0.5

# The script for one run; its state file lies in that run's folder.
write_script() { # FOLDER IN_PROCESS
  {
    echo "0     tempo 120"
    echo "0     play on"
    echo "1000  set #0 0.25"
    echo "3000  midi 90 3C 64"
    echo "5000  midi B0 07 40"
    echo "7000  midi 80 3C 00"
    echo "8000  save $1/saved.bin"
    echo "12000 set #0 0.75"
    echo "16000 load $1/saved.bin"
    echo "20000 bypass on"
    echo "22000 bypass off"
    echo "30000 play off"
    echo "34000 tempo 93"
    echo "36000 play on"
    [ "$2" = yes ] && echo "40000 panic"
  } > "$1/script.txt"
}

kinds="Limiter LimiterEx LimiterMB BandPass Comb CombMB Wobbler WobblerEx Chorus ChorusMB Flanger FlangerMB
       Phaser PhaserMB Rotary Delay DelayMB Cross Feedback Mixer Ratio RatioMB RatioMulti Modular Modular16
       Modular32 ModularEx AGC VolPan TestMB3Analog"

cases=0
differences=0
# run_case NAME PARAMS IN_PROCESS ARGS...: zn-host params ARGS (when PARAMS is yes) and zn-host render with
# ARGS; @DIR@ in ARGS stands for each side's build folder.
run_case() {
  local name=$1 with_params=$2 in_process=$3
  shift 3
  local side host dir args arg
  for side in before after; do
    host="$work/$side/build/tools/zn-host"
    args=()
    for arg in "$@"; do args+=("${arg//@DIR@/$work/$side/build}"); done
    dir="$work/$side/cases/$name"
    mkdir -p "$dir"
    write_script "$dir" "$in_process"
    if [ "$with_params" = yes ]; then
      "$host" params "${args[@]}" > "$dir/params.txt" 2> "$dir/params.err"
      echo "exit $?" >> "$dir/params.err"
    fi
    "$host" render "$work/noise.wav" "$dir/out.wav" "${args[@]}" --script "$dir/script.txt" \
      --log "$dir/log.txt" --state-out "$dir/state.bin" --blocks 7,100,64,512 --tail 0.25 \
      > "$dir/render.out" 2> "$dir/render.err"
    echo "exit $?" >> "$dir/render.err"
    # What names the run's own folders is made alike; everything else must match exactly.
    local file
    for file in "$dir"/*.err "$dir"/*.txt; do
      sed -i -e "s|$dir|RUN|g" -e "s|$work/$side|SIDE|g" "$file"
    done
  done
  cases=$((cases + 1))
  if [ "$(cd "$work/before/cases/$name" && ls)" != "$(cd "$work/after/cases/$name" && ls)" ]; then
    echo "DIFFERS: $name: the files written" >&2
    differences=$((differences + 1))
  fi
  local file
  for file in $(cd "$work/before/cases/$name" && ls); do
    if ! cmp -s "$work/before/cases/$name/$file" "$work/after/cases/$name/$file"; then
      echo "DIFFERS: $name: $file" >&2
      differences=$((differences + 1))
    fi
  done
  # A render that fails in both builds compares little: say so.
  if ! grep -qx 'exit 0' "$work/after/cases/$name/render.err"; then
    echo "note: $name: the render fails in both builds: $(head -1 "$work/after/cases/$name/render.err")" >&2
  fi
}

run_case product yes yes
for kind in $kinds; do
  run_case "module-$kind" yes yes --module "$kind"
done
run_case buses-Cross-3 yes yes --module Cross --outputs 3
run_case buses-Mixer-input2 no yes --module Mixer --input2 "$work/noise2.wav"
run_case buses-AGC-sidechain no yes --module AGC --sidechain "$work/noise2.wav"
run_case au-in-process-Delay yes no --au - --module Delay
run_case au-in-process-product yes no --au - --module ""

if [ -n "$before_dir" ]; then
  run_case vst3 yes no --vst3 @DIR@/Zentrave.vst3
  run_case vst2 yes no --vst2 @DIR@/Zentrave.so
  run_case au-factory yes no --au @DIR@/Zentrave.so
  run_case au-manager yes no --au @DIR@/Zentrave.so --au-open manager
  run_case aax yes no --aax @DIR@/Zentrave.so
  run_case aax-2-instances no no --aax @DIR@/Zentrave.so --instances 2
fi

echo "compare-renders.sh: $cases cases, $differences differences"
[ "$differences" -eq 0 ]
