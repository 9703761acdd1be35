#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (build folder build-fuzz, or
# VELMO_FUZZ_BUILD) and runs each over its seeds for VELMO_FUZZ_SECONDS seconds (default 10),
# from the random seed VELMO_FUZZ_SEED (default 1, so that a run is repeated as it was; 0 lets
# libFuzzer choose).
# Naming targets runs only those: bash scripts/fuzz.sh handover recordpair. The inputs a run
# finds new go to fuzz/corpus/TARGET of the build folder, never to the seeds; an input that
# crashes, leaks or hangs a target is kept as fuzz/findings/TARGET-*, and the script fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_FUZZ_BUILD:-$top/build-fuzz}
seconds=${VELMO_FUZZ_SECONDS:-10}
seed=${VELMO_FUZZ_SEED:-1}

VELMO_BUILD="$build" VELMO_PACKAGES="clang libclang-rt-dev" \
VELMO_CMAKE_ARGS="-DVELMO_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" \
  bash "$top/scripts/setup.sh"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$top"/tests/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
mkdir -p "$build/fuzz/findings"
for target in "${targets[@]}"; do
  echo "fuzz: $target for $seconds s"
  mkdir -p "$build/fuzz/corpus/$target"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="$seed" -timeout=30 -rss_limit_mb=2048 \
       -artifact_prefix="$build/fuzz/findings/$target-" -print_final_stats=1 \
       "$build/fuzz/corpus/$target" "$top/tests/fuzz/corpus/$target" \
       2> "$build/fuzz/$target.log"; then
    tail -n 60 "$build/fuzz/$target.log"
    echo "fuzz: $target found a fault; its input is in $build/fuzz/findings/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$build/fuzz/$target.log" | sed 's/^/  /'
done
