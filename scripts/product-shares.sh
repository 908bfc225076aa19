#!/usr/bin/env bash
# Where the product's rendering time goes, by module kind. Renders a 60 s stereo 48 kHz pink-noise file
# through the whole product (zn-host without --module, 128-sample blocks) under `perf record` with
# DWARF call graphs, keeps the samples inside the block processing (start-up, file I/O and tear-down
# left out), and charges each sample to the innermost module class on its stack (N<Kind>Plugin, with
# "MB" added when a multiband container lies between it and its grid). Samples in the grid's own code
# before any module are "grid (routing, meters)"; those in the plug-in core before any module (macros,
# dry path, output guard of every module, so no kind can be named) are "core pipeline", with its
# largest functions beneath; "Custom" is the product's top level. Also prints the real-time factor of the
# whole run (start-up included, timed without perf) and of the block processing alone (from samples).
#   product-shares.sh [FREQUENCY]      (perf sampling frequency, default 4000 Hz)
# Needs perf and /usr/bin/python3; installs nothing and skips with a message when perf is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
freq=${1:-4000}
host=build/release/tools/zn-host
command -v perf >/dev/null || { echo "product-shares.sh: perf not found, skipped" >&2; exit 0; }
[ -x "$host" ] || { echo "product-shares.sh: build zn-host first (cmake --build --preset release)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zn-product-shares.XXXXXX")
trap 'rm -rf "$work"' EXIT
in=$work/pink.wav
sox -n -r 48000 -c 2 -b 24 "$in" synth 60 pinknoise vol 0.5

start=$(date +%s%N)
"$host" render "$in" "$work/plain.wav" --block 128 >/dev/null
end=$(date +%s%N)
whole_ms=$(((end - start) / 1000000))

if ! perf record -q -F "$freq" --call-graph dwarf,32768 -o "$work/perf.data" \
  "$host" render "$in" "$work/out.wav" --block 128 >/dev/null 2>"$work/perf.err"; then
  echo "product-shares.sh: perf record failed, skipped: $(head -1 "$work/perf.err")" >&2
  exit 0
fi
perf script -i "$work/perf.data" -F ip,sym --no-inline 2>/dev/null >"$work/stacks.txt"

/usr/bin/python3 - "$work/stacks.txt" "$freq" "$whole_ms" <<'PY'
import collections, re, sys

path, freq, whole_ms = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
kind_re = re.compile(r'^N(?!AudioPlugin)([A-Z][A-Za-z0-9]*?)Plugin(?:T?<[^:]*>)?::')
shares = collections.Counter()
core = collections.Counter()
total = 0
for sample in open(path).read().split('\n\n'):
    frames = []
    for line in sample.strip().split('\n'):
        parts = line.split(None, 1)
        if len(parts) == 2:
            frames.append(re.sub(r'\+0x[0-9a-f]+$', '', parts[1]))
    # Leaf first; the render loop's block call marks the samples that count.
    if 'NTestHost::Render' not in frames or 'NAudioPlugin::Full_Process' not in frames:
        continue
    total += 1
    label = None
    pending = None
    for i, f in enumerate(frames):
        m = kind_re.match(f)
        if m:
            label = m.group(1)
            for g in frames[i + 1:]:
                if g.startswith('NAudioPluginModular::'):
                    break
                if g.startswith('NAudioPluginMB::') and not label.endswith('MB'):
                    label += 'MB'
                    break
            break
        if f.startswith(('NAudioPluginModular::', 'NAudioPluginWithFX::')):
            label = 'grid (routing, meters)'
            break
        # Core code belongs to the grid when the grid called it directly
        # (meters), else to the pipeline of the module whose block it is.
        if pending is None and f.startswith(('NAudioPlugin', 'NMultiParameter', 'NParameterExt')):
            pending = f.split('(')[0]
        if f == 'NAudioPlugin::Full_Process' and pending is not None:
            label = 'core pipeline'
            core[pending] += 1
            break
    shares[label or 'other (library, kernel)'] += 1

if total == 0:
    sys.exit('product-shares.sh: no samples inside the block processing')
seconds = total / freq
print(f'whole run (start-up included): {whole_ms:.0f} ms, {60000.0 / whole_ms:.1f}x real time')
print(f'block processing: {total} samples, about {seconds * 1000:.0f} ms, {60.0 / seconds:.1f}x real time')
print(f'{"kind":<28} {"share":>7}')
for label, n in shares.most_common():
    print(f'{label:<28} {100.0 * n / total:6.1f}%')
    if label == 'core pipeline':
        for name, k in core.most_common(8):
            print(f'    {name:<44} {100.0 * k / total:6.1f}%')
PY
