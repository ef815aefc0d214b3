#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#   normal build, sanitizer build (ASan + UBSan), and a short libFuzzer smoke run.
#   scripts/test.sh [normal|sanitize|fuzz]...   (default: all three)
# Prints CTest's summary for each and fails when any test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

flavours=("$@")
[ ${#flavours[@]} -gt 0 ] || flavours=(normal sanitize fuzz)
jobs="$(nproc 2>/dev/null || echo 2)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

status=0
for flavour in "${flavours[@]}"; do
  echo "== $flavour build"
  "$root/scripts/build.sh" "$flavour"
  echo "== $flavour tests"
  label=()
  [ "$flavour" = fuzz ] && label=(-L fuzz)
  if ! (cd "$root/build/$flavour" && ctest --output-on-failure -j "$jobs" "${label[@]}"); then
    status=1
  fi
done
exit $status
