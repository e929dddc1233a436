#!/usr/bin/env bash
# Builds the Debian package (build/package/kavo-puzzle_<version>_<arch>.deb) and checks it:
# its control data (dpkg-deb), Debian's policy checker (lintian), the AppStream metadata
# (appstreamcli) and the desktop entry (desktop-file-validate). Installs the Debian packages it
# needs first, the packaging tools included. Exits non-zero when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

tools=(dpkg-dev lintian appstream desktop-file-utils)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Built as Debian builds its packages: hardened, with the distribution's flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build=build/package
# Debian keeps games in /usr/games; the program finds its assets from there all the same.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVO_BUILD_TESTS=OFF -DKAVO_BUILD_BENCH=OFF \
  -DCMAKE_INSTALL_BINDIR=games \
  -DKAVO_SKIP="tools/levelgen;tools/textsheet;tools/soundbank" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
rm -f "$build"/kavo-puzzle_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kavo-puzzle_*.deb)
echo "== $deb"

status=0
echo "== dpkg-deb --info"
dpkg-deb --info "$deb"
echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb"

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"

echo "== lintian"
# Lintian refuses to run as root unless told it may.
lintian --allow-root --info --display-info --pedantic --no-tag-display-limit "$deb" || status=1

echo "== appstreamcli validate"
appstreamcli validate --no-net --explain "$tree/usr/share/metainfo/com.kavo.puzzle.metainfo.xml" || status=1

echo "== desktop-file-validate"
desktop-file-validate "$tree/usr/share/applications/com.kavo.puzzle.desktop" && echo "no complaints" || status=1

[ $status -eq 0 ] && echo "== package and checks: ok ($deb)" || echo "== a check failed"
exit $status
