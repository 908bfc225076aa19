#!/usr/bin/env bash
# Our graphics primitives beside pixman and cairo drawing the same pixels, from one run of the
# graphics benchmark program (3 repetitions, medians): one line per pair with both Mpixel/s and
# the ratio peer time / our time (above 1: ours is faster).
#   bench-graphics-peers.sh [BENCH-PROGRAM]   (default build/release/bench/zn_bench_graphics)
set -euo pipefail
cd "$(dirname "$0")/.."
prog=${1:-build/release/bench/zn_bench_graphics}
[ -x "$prog" ] || { echo "bench-graphics-peers.sh: build $prog first (cmake --build --preset release)" >&2; exit 1; }

# "ours|peer" benchmark names.
PAIRS=(
  "BM_BitBltAlphaBlend/unclipped|BM_Peer_pixman_BitBltOver"
  "BM_StretchBlt/quality:1/up2x|BM_Peer_pixman_StretchBilinearUp2x"
  "BM_FillPolygonPentagram|BM_Peer_cairo_FillPolygonPentagram"
  "BM_LineF1000|BM_Peer_cairo_LineF1000"
)
names=()
for pair in "${PAIRS[@]}"; do
  names+=("${pair%%|*}" "${pair#*|}")
done
filter="^($(printf '%s\n' "${names[@]}" | sed 's/[.]/[.]/g' | paste -sd'|'))\$"

json=$(mktemp "${TMPDIR:-/tmp}/zn-bench-graphics.XXXXXX")
trap 'rm -f "$json"' EXIT
"$prog" --benchmark_filter="$filter" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$json"

/usr/bin/python3 - "$json" "${PAIRS[@]}" <<'EOF'
import json
import sys

runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {}
for r in runs:
    if r.get("aggregate_name") == "median":
        median[r["run_name"]] = r
print(f"{'ours':36} {'Mpixel/s':>9}  {'peer':38} {'Mpixel/s':>9}  {'peer/ours time':>14}")
for pair in sys.argv[2:]:
    ours, peer = pair.split("|")
    if ours not in median or peer not in median:
        sys.exit(f"bench-graphics-peers.sh: no result for {ours if ours not in median else peer}")
    o, p = median[ours], median[peer]
    ratio = p["real_time"] / o["real_time"]
    print(f"{ours:36} {o['Mpixel/s']:9.1f}  {peer:38} {p['Mpixel/s']:9.1f}  {ratio:14.3f}")
EOF
