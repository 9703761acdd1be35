#!/usr/bin/env bash
# Builds the system and runs every test.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_BUILD:-$top/build}
bash "$top/scripts/setup.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
