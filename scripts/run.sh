#!/usr/bin/env bash
# Builds the system and starts the menu on a data folder (default: ./demo). A folder without an
# installation file gets the demo data when it does not exist yet or is empty; any other such
# folder is refused, so that data files already in it are never written over.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_BUILD:-$top/build}
usage="Usage: scripts/run.sh [DATA-FOLDER]   (a folder with velmo.conf, or a new one for the demo)"
case "${1:-}" in
  -h | --help) echo "$usage"; exit 0 ;;
  -*) echo "$usage" >&2; exit 2 ;;
esac
bash "$top/scripts/setup.sh"
data=${1:-$top/demo}
if [ ! -f "$data/velmo.conf" ]; then
  "$build/bin/velmo-demo" "$data"
fi
exec "$build/bin/VELMENU" "$data/velmo.conf"
