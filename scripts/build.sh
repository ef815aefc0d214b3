#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh [normal|sanitize|fuzz|coverage] [extra cmake args...]
# Build folders: build/<flavour>. Warnings are errors in every flavour.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
flavour="${1:-normal}"
shift || true

case "$flavour" in
  normal)   opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  # The benchmarks are built (and kept compiling) by the normal flavour only.
  sanitize) opts=(-DCMAKE_BUILD_TYPE=Debug -DARL_SANITIZE=ON -DARL_BENCH=OFF) ;;
  coverage) opts=(-DCMAKE_BUILD_TYPE=Debug -DARL_COVERAGE=ON) ;;
  fuzz)     opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DARL_FUZZ=ON -DARL_BENCH=OFF
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

dir="$root/build/$flavour"
cmake -S "$root" -B "$dir" -G Ninja -DARL_WERROR=ON "${opts[@]}" "$@" >/dev/null
if [ "$flavour" = fuzz ]; then
  cmake --build "$dir" --target arl_fuzzers
else
  cmake --build "$dir"
fi
