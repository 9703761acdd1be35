#!/usr/bin/env bash
# Runs CI's three suites (normal, sanitizer, Release) pinned to two CPUs while a busy loop holds
# one of them, as on a two-core CI machine with a busy core: RUNS times in a row (default 3),
# stopping at the first failure. Builds the suites first (scripts/setup.sh), then prints each
# run's result and wall time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-3}
builds=("$top/build" "$top/build-sanitize" "$top/build-release")
options=("" "-DVELMO_SANITIZE=ON" "-DCMAKE_BUILD_TYPE=Release -DVELMO_STATIC_RUNTIME=OFF")
for i in 0 1 2; do
  VELMO_BUILD=${builds[$i]} VELMO_CMAKE_ARGS=${options[$i]} bash "$top/scripts/setup.sh" >/dev/null
done

taskset -c 0 sh -c 'while :; do :; done' &
busy=$!
trap 'kill $busy' EXIT
for run in $(seq "$runs"); do
  for build in "${builds[@]}"; do
    start=$(date +%s)
    if ! (cd "$build" && taskset -c 0,1 ctest -j 2 --output-on-failure >"$build/two-cpus.log" 2>&1); then
      echo "run $run, $(basename "$build"): failed after $(($(date +%s) - start)) s (see $build/two-cpus.log)"
      grep -E '\*\*\*|Failed' "$build/two-cpus.log" | head -n 20
      exit 1
    fi
    echo "run $run, $(basename "$build"): $(grep -E 'tests passed' "$build/two-cpus.log"), $(($(date +%s) - start)) s"
  done
done
