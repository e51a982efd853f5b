#!/usr/bin/env bash
# Sets up, builds and starts the game from the repository root (it reads assets/ there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec "${OVU_BUILD_DIR:-build}/ovu" "$@"
