#!/usr/bin/env bash
# Builds the system and starts the menu on a data folder (default: ./demo, made when missing).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_BUILD:-$top/build}
bash "$top/scripts/setup.sh"
data=${1:-$top/demo}
if [ ! -f "$data/velmo.conf" ]; then
  "$build/bin/velmo-demo" "$data"
fi
exec "$build/bin/VELMENU" "$data/velmo.conf"
