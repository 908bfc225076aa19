#!/usr/bin/env bash
# The main job: what a user of this build runs first. It grows with the project.
# So far: zn-doc turns a sample document into every stored form and reads each back.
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
