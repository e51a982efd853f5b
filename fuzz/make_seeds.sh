#!/usr/bin/env bash
# Writes the binary seed files of the fuzz targets into the folder given (one subfolder
# per target). Text seeds are committed under fuzz/corpus/.
set -euo pipefail
out=$1
mkdir -p "$out"
