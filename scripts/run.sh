#!/usr/bin/env bash
# Installs what is missing, builds the program and starts ARL32 with any arguments given.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" normal
exec "$root/build/normal/bin/ARL32" "$@"
