#!/usr/bin/env bash
# Builds the Debian package as a distribution builds it (Release, the C++ runtime shared), checks
# the libraries it declares, unpacks it into a scratch root (dpkg -x) and, with the build folder
# moved aside, runs the menu from there headless: a program and its help, the zeroing, and out.
# VELMO_BUILD names the build folder (default: build-package); the package is left in it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMO_BUILD:-$top/build-package}
fail() { echo "package-check: $*" >&2; exit 1; }
[ ! -e "$build.aside" ] || fail "$build.aside is left from an interrupted run: move it back to $build"

VELMO_BUILD="$build" VELMO_PACKAGES="dpkg-dev file" \
  VELMO_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DVELMO_STATIC_RUNTIME=OFF ${VELMO_CMAKE_ARGS:-}" \
  bash "$top/scripts/setup.sh"
rm -f "$build"/velmo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/velmo_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no package in $build"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libtinfo6 libsqlite3-0 libstdc++6; do
  case ", $depends," in
    *", $library "* | *", $library,"*) ;;
    *) fail "Depends lacks $library: $depends" ;;
  esac
done

scratch=$(mktemp -d)
cleanup() {
  if [ -d "$build.aside" ]; then mv "$build.aside" "$build"; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
dpkg -x "$deb" "$scratch/root"
mv "$build" "$build.aside"
usr=$scratch/root/usr

for program in "$usr"/libexec/velmo/*; do
  if [ -x "$program" ]; then
    "$program" --version >/dev/null || fail "$program --version failed"
  fi
done
"$usr/bin/velmo-demo" "$scratch/demo" >/dev/null
cat >"$scratch/keys" <<'END'
1 ? snap HELP Esc Esc   # the record maintenance and its help file, back to the menu
6 snap ZEROING Esc      # the zeroing, left without a change
snap MENU Esc
END
status=0
env -u VELMO_HANDOVER VELMO_TERMINAL=headless VELMO_KEYS="$scratch/keys" \
  VELMO_SNAPSHOTS="$scratch/screens" "$usr/bin/VELMENU" "$scratch/demo/velmo.conf" || status=$?
[ "$status" -eq 0 ] || fail "the menu of the package ended with status $status"
for shown in "Hand corrections of the time history master" "ZERO YEAR TO DATE" "T I M E"; do
  grep -q "$shown" "$scratch/screens" || fail "the screens lack \"$shown\""
done
echo "package-check: $(basename "$deb") runs from a scratch root; Depends: $depends"
