#!/usr/bin/env bash
# The main job, what a musician runs first: installs the plug-in where hosts look, has Ardour's
# scanners load the installed copies, renders a short plucked phrase through the product so its
# echo can be heard, and reports what a host sees.
#   ZN_PLUGIN_PREFIX  install into DIR/vst3 and DIR/vst (default: ~/.vst3 and ~/.vst)
#   ZN_DEMO_DIR       where the demonstration files go (default: build/demo)
#   ZN_BUILD_DIR      the build to install and render with (default: build/release)
set -euo pipefail
# Decimal points in the timings and levels whatever the user's locale.
export LC_ALL=C
cd "$(dirname "$0")/.."
bin=${ZN_BUILD_DIR:-build/release}
demo=${ZN_DEMO_DIR:-build/demo}
host=$bin/tools/zn-host
ardour=/usr/lib/ardour7
if [ ! -x "$host" ]; then
  echo "zn-host is not built in $bin: run 'cmake --preset release && cmake --build --preset release' first" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/zn-main-job.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== Installing the plug-in"
if [ -n "${ZN_PLUGIN_PREFIX:-}" ]; then
  bash scripts/install-plugin.sh --build "$bin" --prefix "$ZN_PLUGIN_PREFIX"
  vst3_dir=$(cd "$ZN_PLUGIN_PREFIX" && pwd)/vst3
  vst_dir=$(cd "$ZN_PLUGIN_PREFIX" && pwd)/vst
else
  bash scripts/install-plugin.sh --build "$bin"
  vst3_dir=$HOME/.vst3
  vst_dir=$HOME/.vst
fi

echo
echo "== Ardour's scanners on the installed copies"
# A scanner of its own HOME and cache: the check writes nothing into the user's Ardour settings.
scan() { # scanner, target
  local out
  if ! out=$(HOME=$work/ardour XDG_CACHE_HOME=$work/ardour/cache LD_LIBRARY_PATH=$ardour \
             timeout 120 "$ardour/$1" -f "$2" 2>&1) || ! grep -q "Found Plugin" <<<"$out"; then
    echo "$1 did not find the plug-in in $2:" >&2
    echo "$out" >&2
    exit 1
  fi
  echo "$1: $(grep -m1 -o 'Found Plugin: .*' <<<"$out") ($2)"
}
if [ -x "$ardour/ardour-vst3-scanner" ] && [ -x "$ardour/ardour-vst-scanner" ]; then
  mkdir -p "$work/ardour"
  scan ardour-vst3-scanner "$vst3_dir/Zentrave.vst3"
  scan ardour-vst-scanner "$vst_dir/Zentrave.so"
else
  echo "Ardour 7 is not installed, so nothing checked that a host finds the plug-in."
  echo "'sudo apt-get install ardour' installs it with its scanners (scripts/install-deps.sh does too)."
fi

echo
echo "== A plucked phrase through the product"
# Short notes, so the echo of each stands alone: 60 ms plucks every 375 ms after a quarter second.
mkdir -p "$demo"
notes=(E3 G3 A3 B3 D4 B3 A3 G3)
parts=()
for i in "${!notes[@]}"; do
  lead=0
  [ "$i" = 0 ] && lead=0.25
  parts+=("$work/note$i.wav")
  sox -n -r 48000 -c 2 -b 24 "$work/note$i.wav" synth 0.06 pluck "${notes[$i]}" fade q 0 0.06 0.04 \
    vol 0.5 pad "$lead" 0.315
done
sox "${parts[@]}" "$demo/demo-in.wav"
start=$EPOCHREALTIME
"$host" render "$demo/demo-in.wav" "$demo/demo-out.wav" --tail 1 --state-out "$demo/demo-state.bin"
end=$EPOCHREALTIME
seconds_in=$(soxi -D "$demo/demo-in.wav")
seconds_out=$(soxi -D "$demo/demo-out.wav")

"$host" params >"$work/params.txt"
latency=$(awk -F'\t' '$1 == "latency" { print $2; exit }' "$work/params.txt")
tail_samples=$(awk -F'\t' '$1 == "tail" { print $2; exit }' "$work/params.txt")
# Parameter rows follow the heading; the last column says whether hosts see the parameter.
visible=$(awk -F'\t' 'rows && $5 == "1" { n++ } $1 == "index" { rows = 1 } END { print n + 0 }' "$work/params.txt")
case "$tail_samples" in
  -1) tail_text="infinite (hosts keep processing it after the input ends)" ;;
  0) tail_text="none" ;;
  *) tail_text="$tail_samples samples" ;;
esac
peak() { sox "$1" -n stats 2>&1 | awk '$1 == "Pk" && $2 == "lev" { print $4; exit }'; }

printf 'wrote %s     %.2f s of plucked notes, 48 kHz stereo, 24-bit\n' "$demo/demo-in.wav" "$seconds_in"
printf '      %s    the same through the product with 1 s of its tail, 32-bit float\n' "$demo/demo-out.wav"
printf "      %s  the product's state chunk after the render (%d bytes), for --state-in\n" \
  "$demo/demo-state.bin" "$(stat -c %s "$demo/demo-state.bin")"
echo
echo "== Report"
printf '%-22s %s\n' "plug-in" "Zentrave by Tessaryn, VST3 in $vst3_dir, VST2 in $vst_dir"
printf '%-22s %s\n' "latency" "$latency samples"
printf '%-22s %s\n' "tail" "$tail_text"
# A render this short is mostly the plug-in's start-up, which the figure includes.
awk -v audio="$seconds_out" -v start="$start" -v end="$end" 'BEGIN {
  printf "%-22s %.2f s of audio in %.2f s, the start-up included: real-time factor %.1f\n", "render", audio,
         end - start, audio / (end - start) }'
printf '%-22s %s\n' "host-visible params" "$visible"
printf '%-22s %s dBFS in, %s dBFS out\n' "peak level" "$(peak "$demo/demo-in.wav")" "$(peak "$demo/demo-out.wav")"
echo
echo "Open it in Ardour: Preferences > Plugins, 'Scan for Plugins'; Zentrave by Tessaryn is listed under VST3,"
echo "and under VST once $vst_dir is on Ardour's Linux VST path (the same page)."
echo "Listen: play $demo/demo-in.wav, then $demo/demo-out.wav: every note comes back 100 ms later, 12 dB lower."
