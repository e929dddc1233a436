#!/usr/bin/env bash
# Builds the game for the browser into build/web/ and serves it on http://127.0.0.1:PORT/
# (8080 unless given). With --no-serve it only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
port=8080
for a in "$@"; do
  case "$a" in
    --no-serve) serve=0 ;;
    *) port="$a" ;;
  esac
done

scripts/install-deps.sh
# Debian's emscripten runs its tools with node and looks for their modules among Debian's.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
cmake --build --preset web -j"${KAVO_JOBS:-4}"

out=build/web
page=src/engine/web/page
rm -rf "$out"
mkdir -p "$out/assets" "$out/fonts"
cp build/web-build/kavo-puzzle.js build/web-build/kavo-puzzle.wasm build/web-build/kavo-puzzle.data "$out/"
cp "$page"/index.html "$page"/kavo.js "$page"/kavo.css "$page"/manifest.webmanifest "$page"/sw.js "$out/"
cp packaging/com.kavo.puzzle.svg "$out/icon.svg"
cp -r assets/art "$out/assets/"
/usr/bin/python3 tools/web/subset_fonts.py assets/texts "$out/fonts" >/dev/null

# The offline copy: every file served, named by the build's own hash.
(
  cd "$out"
  files=$(find . -type f ! -name sw.js ! -name files.js | sed 's|^\./||' | sort)
  build=$(echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
  {
    echo "self.kavoBuild = \"$build\";"
    echo "self.kavoFiles = ["
    echo "  \"./\","
    echo "$files" | sed 's|.*|  "&",|'
    echo "];"
  } > files.js
)
echo "Built $out ($(du -sh "$out" | cut -f1))"

if [ "$serve" = 1 ]; then
  echo "Serving on http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
