#!/usr/bin/env bash
# The main job: what a user of this build runs first. It grows with the project.
# So far: zn-doc turns a sample document into every stored form and reads each back, and zn-host
# renders a short generated file through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release
tool=$bin/tools/zn-doc
sample=resources/samples/Sample.xml
if [ ! -x "$tool" ]; then
  echo "zn-doc is not built: run 'cmake --build --preset release' first" >&2
  exit 1
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/zn-main-job.XXXXXX")
trap 'rm -rf "$out"' EXIT

echo "== $sample"
cat "$sample"
echo
reference=$("$tool" dump "$sample")
for form in nbx-z nbx xml-z xml base64; do
  file="$out/Sample.$form"
  "$tool" convert "$sample" "$file" --to "$form"
  back=$("$tool" dump "$file")
  if [ "$back" = "$reference" ]; then same="reads back to the same document"; else same="DIFFERS"; fi
  printf '%-7s %6d bytes, begins %-24s %s\n' "$form" "$(stat -c %s "$file")" \
    "$(head -c 8 "$file" | od -An -tx1 | tr -s ' ' | sed 's/^ //')" "$same"
  [ "$back" = "$reference" ] || exit 1
done
echo
echo "== dump of the compressed NBX form"
"$tool" dump "$out/Sample.nbx-z"

echo
echo "== zn-host: a generated second of stereo noise through the plug-in"
host=$bin/tools/zn-host
sox -n -r 48000 -c 2 -b 24 "$out/noise.wav" synth 1 pinknoise vol 0.5
printf '0 tempo 120\n0 play on\n24000 save %s\n' "$out/state.bin" >"$out/script.txt"
"$host" render "$out/noise.wav" "$out/rendered.wav" --blocks 64,513,7 --script "$out/script.txt" \
  --log "$out/log.txt" --tail 0.25
soxi -V1 "$out/rendered.wav" | grep -E 'Channels|Sample Rate|Duration|Sample Encoding'
echo "state chunk: $(stat -c %s "$out/state.bin") bytes, begins $(head -c 2 "$out/state.bin" | od -An -tx1 | tr -s ' ' | sed 's/^ //')"
echo "log:"
cat "$out/log.txt"
