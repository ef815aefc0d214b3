#!/bin/bash
# Installs the build into a fresh temporary prefix and checks the installed program:
#   install-check.sh <build folder> <version> <desktop-file-validate> <appstreamcli>
set -euo pipefail
build=$1 version=$2 validate_desktop=$3 appstreamcli=$4

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

program=$prefix/lib/auralith
for f in bin/auralith lib/auralith/ARL32; do
  [ -x "$prefix/$f" ] || fail "$f is not installed"
done
for f in lib/auralith/VTUpdARL32.so lib/auralith/VTUpdVerify.so lib/auralith/VTWmaTags.so \
         lib/auralith/help/contents.html lib/auralith/help/index.html \
         share/applications/com.veltrane.Auralith.desktop share/metainfo/com.veltrane.Auralith.metainfo.xml \
         share/mime/packages/auralith.xml share/icons/hicolor/48x48/apps/auralith.png \
         share/icons/hicolor/256x256/apps/auralith.png share/icons/hicolor/scalable/apps/auralith.svg; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# Nothing of the build tree is needed: the build folder is hidden from the installed program.
if readelf -d "$program/ARL32" | grep -q "$build"; then fail "ARL32 refers to the build folder"; fi

# Through the launcher in <prefix>/bin.
[ "$("$prefix/bin/auralith" --version)" = "Auralith $version" ] || fail "--version"
"$prefix/bin/auralith" --check-install > "$work/check.txt" || { cat "$work/check.txt"; fail "--check-install"; }
grep -qx "program folder: $(readlink -f "$program")" "$work/check.txt" || { cat "$work/check.txt"; fail "program folder"; }
grep -qx "help: $(readlink -f "$program")/help (complete)" "$work/check.txt" || { cat "$work/check.txt"; fail "help"; }
for lib in $(cd "$build/bin" && find . -name '*.so' | sed 's|^\./||'); do
  grep -qx "library: $lib" "$work/check.txt" || { cat "$work/check.txt"; fail "library $lib not found beside the program"; }
done
# A copy with its help removed reports it.
cp -a "$program" "$work/broken"
rm "$work/broken/help/mute.html"
if "$work/broken/ARL32" --check-install > "$work/broken.txt"; then fail "missing help page not reported"; fi
grep -qx "missing help page: mute.html" "$work/broken.txt" || fail "missing page not named"

"$validate_desktop" "$prefix/share/applications/com.veltrane.Auralith.desktop"
"$appstreamcli" validate --no-net --explain "$prefix/share/metainfo/com.veltrane.Auralith.metainfo.xml"

# The installed program starts: its window is up and its event loop runs; then it is stopped.
mkdir -m 700 "$work/runtime" "$work/config"
trace=$work/trace.log
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config \
  ARL_TRACE_LOG=$trace ARL_PROMPT_LOG=$work/prompts.log "$prefix/bin/auralith" &
pid=$!
for _ in $(seq 1 300); do
  grep -qx shown "$trace" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended early"
  sleep 0.1
done
grep -qx shown "$trace" || fail "the installed program did not show its window"
echo "install check passed: $prefix"
