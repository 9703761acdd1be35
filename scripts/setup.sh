#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and builds everything.
# VELMO_BUILD names the build folder (default: build); VELMO_CMAKE_ARGS adds CMake options;
# VELMO_PACKAGES adds Debian packages to install.
# Warnings are errors here (VELMO_WERROR), as in CI; -DVELMO_WERROR=OFF in VELMO_CMAKE_ARGS
# turns that off.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_BUILD:-$top/build}

# groff-base and man-db render the manual pages for their test; VELMO_PACKAGES is split at blanks.
# shellcheck disable=SC2206
packages=(g++ cmake ninja-build pkg-config libncurses-dev libsqlite3-dev libgtest-dev
          libgmock-dev libbenchmark-dev tmux groff-base man-db ${VELMO_PACKAGES:-})
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

# shellcheck disable=SC2086
cmake -S "$top" -B "$build" -G Ninja -DVELMO_WERROR=ON ${VELMO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
