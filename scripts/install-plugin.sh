#!/usr/bin/env bash
# Installs the built plug-in where Linux hosts look for it, or removes what it installed.
#
#   scripts/install-plugin.sh [--prefix DIR] [--build DIR] [--uninstall]
#
# The VST3 bundle goes to ~/.vst3/Zentrave.vst3 and the VST2 library to ~/.vst/Zentrave.so, the
# folders hosts scan by default; with --prefix DIR to DIR/vst3 and DIR/vst (--prefix /usr/local/lib
# for the system's folders). --build names the build folder (default build/release).
#
# A new copy goes beside the old one under a temporary name and is renamed into place, so a host
# never loads half a library. A bundle is a folder, which rename cannot put over a full one: the
# old bundle is renamed aside first and removed once the new one stands in its place.
# The bundle carries the style folder's package (Contents/Varnel.nstyle). The factory copies of
# the styles' colour schemes (StyleSettings_*.presets) go to the shared data folder, where the
# preset stores look for them: $TESSARYN_SHARED_DATA, else /usr/local/share/Tessaryn when this
# user may write there, else the per-user data folder.
# A manifest beside the bundle (.Zentrave.install) lists the folders the install made, so
# --uninstall removes the two copies, the scheme files and those folders, and nothing else.
set -euo pipefail

usage() {
  echo "usage: scripts/install-plugin.sh [--prefix DIR] [--build DIR] [--uninstall]" >&2
  exit 2
}

prefix=""
build=""
uninstall=0
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) { [ $# -ge 2 ] && [ -n "$2" ]; } || usage; prefix=$2; shift 2 ;;
    --build) { [ $# -ge 2 ] && [ -n "$2" ]; } || usage; build=$2; shift 2 ;;
    --uninstall) uninstall=1; shift ;;
    -h|--help) usage ;;
    *) echo "install-plugin: unknown argument $1" >&2; usage ;;
  esac
done

if [ -z "$build" ]; then
  build="$(cd "$(dirname "$0")/.." && pwd)/build/release"
fi
if [ -n "$prefix" ]; then
  # Only the two folders are made here: a mistyped prefix fails instead of growing a tree.
  [ -d "$prefix" ] || { echo "install-plugin: $prefix is no folder" >&2; exit 1; }
  prefix=$(cd "$prefix" && pwd)
  vst3_dir=$prefix/vst3
  vst_dir=$prefix/vst
else
  { [ -n "${HOME:-}" ] && [ -d "$HOME" ]; } || { echo "install-plugin: HOME is no folder; give --prefix DIR" >&2; exit 1; }
  vst3_dir=$HOME/.vst3
  vst_dir=$HOME/.vst
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
presets_source=$repo/resources/styles/presets

writable_folder() { [ -d "$1" ] && [ -w "$1" ] && [ -x "$1" ]; }
# The same choice as the library's shared data folder.
shared_data_folder() {
  if [ -n "${TESSARYN_SHARED_DATA:-}" ]; then
    echo "$TESSARYN_SHARED_DATA"
    return
  fi
  local machine=/usr/local/share/Tessaryn
  if { [ -e "$machine" ] && writable_folder "$machine"; } || { [ ! -e "$machine" ] && writable_folder /usr/local/share; }; then
    echo "$machine"
    return
  fi
  if [ -n "${TESSARYN_USER_DATA:-}" ]; then
    echo "$TESSARYN_USER_DATA"
    return
  fi
  local data=${XDG_DATA_HOME:-}
  case "$data" in /*) ;; *) data=${HOME:-}/.local/share ;; esac
  echo "$data/Tessaryn"
}
bundle_name=Zentrave.vst3
library_name=Zentrave.so
manifest=$vst3_dir/.Zentrave.install

# The folders an earlier install made, from its manifest; only the two this script knows count.
created_by_us() {
  [ -f "$manifest" ] || return 0
  while IFS=' ' read -r kind path; do
    if [ "$kind" = made ] && { [ "$path" = "$vst3_dir" ] || [ "$path" = "$vst_dir" ]; }; then
      echo "$path"
    fi
  done <"$manifest"
}

if [ "$uninstall" = 1 ]; then
  made=$(created_by_us)
  removed=0
  for target in "$vst3_dir/$bundle_name" "$vst_dir/$library_name"; do
    if [ -e "$target" ] || [ -L "$target" ]; then
      rm -rf -- "$target"
      echo "removed $target"
      removed=1
    fi
  done
  # The scheme files this script put in the shared data folder.
  if [ -f "$manifest" ]; then
    while IFS=' ' read -r kind path; do
      case "$kind $path" in
        "installed "*/StyleSettings_*.presets)
          if [ -f "$path" ]; then rm -f -- "$path"; echo "removed $path"; fi ;;
      esac
    done <"$manifest"
  fi
  rm -f -- "$manifest"
  # The folders go only when this script made them and nothing else has moved in since.
  while IFS= read -r dir; do
    if [ -n "$dir" ] && [ -d "$dir" ] && rmdir -- "$dir" 2>/dev/null; then
      echo "removed $dir"
    fi
  done <<<"$made"
  [ "$removed" = 1 ] || echo "install-plugin: nothing was installed in $vst3_dir or $vst_dir"
  exit 0
fi

bundle_library=$build/$bundle_name/Contents/x86_64-linux/$library_name
if [ ! -f "$bundle_library" ] || [ ! -f "$build/$library_name" ]; then
  echo "install-plugin: the plug-in is not built in $build (no $bundle_name or $library_name there):" \
       "run 'cmake --preset release && cmake --build --preset release' first" >&2
  exit 1
fi

made=$(created_by_us)
for dir in "$vst3_dir" "$vst_dir"; do
  if [ ! -d "$dir" ]; then
    mkdir -- "$dir"
    made=$(printf '%s\n%s' "$made" "$dir")
  fi
done

# Temporary names start with a dot, so a host scanning meanwhile skips them; an interrupted
# install leaves none behind.
tmp_bundle=$vst3_dir/.$bundle_name.new.$$
old_bundle=$vst3_dir/.$bundle_name.old.$$
tmp_library=$vst_dir/.$library_name.new.$$
tmp_manifest=$manifest.new.$$
cleanup() {
  # Stopped between the bundle's two renames: the old bundle goes back.
  if [ -e "$old_bundle" ] && [ ! -e "$vst3_dir/$bundle_name" ]; then
    mv -T -- "$old_bundle" "$vst3_dir/$bundle_name" || true
  fi
  rm -rf -- "$tmp_bundle" "$old_bundle" "$tmp_library" "$tmp_manifest"
}
trap cleanup EXIT

cp -RL --preserve=mode,timestamps -- "$build/$bundle_name" "$tmp_bundle"
cp -L --preserve=mode,timestamps -- "$build/$library_name" "$tmp_library"

if [ -e "$vst3_dir/$bundle_name" ] || [ -L "$vst3_dir/$bundle_name" ]; then
  mv -T -- "$vst3_dir/$bundle_name" "$old_bundle"
  mv -T -- "$tmp_bundle" "$vst3_dir/$bundle_name"
  rm -rf -- "$old_bundle"
else
  mv -T -- "$tmp_bundle" "$vst3_dir/$bundle_name"
fi
mv -f -T -- "$tmp_library" "$vst_dir/$library_name"

# The factory colour schemes: each file written beside its place and renamed into it.
shared=$(shared_data_folder)
mkdir -p -- "$shared"
installed_presets=()
for preset in "$presets_source"/StyleSettings_*.presets; do
  [ -f "$preset" ] || continue
  target=$shared/$(basename "$preset")
  cp -- "$preset" "$target.new.$$"
  mv -f -T -- "$target.new.$$" "$target"
  installed_presets+=("$target")
done

{
  echo "# written by scripts/install-plugin.sh: --uninstall removes these and the folders it made"
  echo "installed $vst3_dir/$bundle_name"
  echo "installed $vst_dir/$library_name"
  for target in "${installed_presets[@]}"; do
    echo "installed $target"
  done
  printf '%s\n' "$made" | sort -u | while IFS= read -r dir; do
    [ -z "$dir" ] || echo "made $dir"
  done
} >"$tmp_manifest"
mv -f -T -- "$tmp_manifest" "$manifest"

echo "VST3 bundle:  $vst3_dir/$bundle_name"
echo "VST2 library: $vst_dir/$library_name"
echo "colour schemes: $shared"
