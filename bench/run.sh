#!/usr/bin/env bash
# Runs every benchmark found in the build tree's bench folder (prints times and ratios against
# peer tools measured in the same run). Benchmarks are never part of CTest.
#   bench/run.sh [build folder]      (default: build/normal; built first when missing)
# Environment: ARL_BENCH_DIR — folder for the large generated files (default: system temp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/normal}"
if [ ! -d "$build/bench" ]; then
  "$root/scripts/build.sh" normal
  build="$root/build/normal"
fi
status=0

# --- WAV streaming I/O against cat (read) and dd (write) -----------------------------------
if [ -x "$build/bench/wave_io_bench" ]; then
  echo "== wave_io_bench"
  "$build/bench/wave_io_bench" --runs "${ARL_BENCH_RUNS:-5}" || status=1
fi

# --- every other benchmark executable ---------------------------------------------------------
for exe in "$build"/bench/*; do
  name="$(basename "$exe")"
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  case "$name" in
    wave_io_bench) continue ;;
    *_bench) echo "== $name"; "$exe" || status=1 ;;
  esac
done
exit $status
