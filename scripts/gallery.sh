#!/usr/bin/env bash
# Pictures of the game's screens for a person to look over, drawn headless into DIR (default
# "gallery"): every home window in three saves the game writes itself (--save-preset new, mid,
# furnished), match-3 levels 1, 20, 50 and 99 at frames 30, 120 and 400, battles 1004, 1007 and 1001
# (modes 2 to 4) at frames 60 and 600, and every hero page in Chinese and in English; DIR/index.html
# shows them all, level 1 also in greyscale (colours told apart by shape alone). Each run's log is kept in DIR/logs; a
# picture that was not drawn, or a log that says a file "cannot be read", fails the script.
#
#   scripts/gallery.sh [DIR]      KELVARROW_BIN=path/to/kelvarrow to use a binary already built
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-gallery}
mkdir -p "$out/logs"
out=$(cd "$out" && pwd)
bin=${KELVARROW_BIN:-}
if [ -z "$bin" ]; then
  # The release build, configured as scripts/play.sh configures it.
  build="$root/build/release"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build" --parallel "${JOBS:-$(nproc 2>/dev/null || echo 4)}" --target kelvarrow >/dev/null
  bin="$build/kelvarrow"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One view: NAME, a saved game to start from (a data folder, or "-" for a new one), then the binary's
# options; a data folder of its own, no servers, its log kept.
view() {
  local name=$1 from=$2
  shift 2
  [ "$from" = - ] || cp -r "$from" "$work/$name"
  KELVARROW_WEB_URL= KELVARROW_UPDATE_URL= "$bin" --headless --data-dir "$work/$name" --seed 1 \
    --screenshot "$out/$name.png" "$@" >"$out/logs/$name.log" 2>&1 || echo "exit $?" >>"$out/logs/$name.log"
}
# Up to four views at a time.
running=0
queue() {
  view "$@" &
  running=$((running + 1))
  if [ "$running" -ge 4 ]; then
    wait -n || true
    running=$((running - 1))
  fi
}

# The window types, as the binary names them for a type it does not know.
types=$({ KELVARROW_WEB_URL= KELVARROW_UPDATE_URL= "$bin" --headless --data-dir "$work/types" --frames 600 \
  --show '?' 2>&1 || true; } | sed -n "s/.*--show knows no window '?' (one of: \(.*\))$/\1/p" | tr -d ',')
[ -n "$types" ] || { echo "gallery: the binary named no window types" >&2; exit 1; }
pages="GAMEPAGE STAGEPAGE SELLPAGE ALLHEROPAGE HEROPAGE SHOPPAGE GAMEENDPAGE GAMEENDPAGELOSE SETTINGPAGE
GMSETTINGPAGE ACHIVPAGE LANGPAGE ABOUTPAGE LOTTERYPAGE HOUSELEVELUPPAGE HEROLEVELUP HEROSTARUP TOPNUMS
PAUSEPAGE LOADINGPAGE LOGOPAGE"

views=()
for preset in new mid furnished; do
  # The game writes the preset's saves; each window's run starts from a copy of them.
  KELVARROW_WEB_URL= KELVARROW_UPDATE_URL= "$bin" --headless --data-dir "$work/preset-$preset" --frames 5000 \
    --save-preset "$preset" >"$out/logs/preset-$preset.log" 2>&1 || echo "exit $?" >>"$out/logs/preset-$preset.log"
  for type in $types; do
    views+=("window-$preset-$type")
    queue "window-$preset-$type" "$work/preset-$preset" --show "$type" --frames 300
  done
done
for level in 1 20 50 99; do
  for frames in 30 120 400; do
    views+=("level-$level-frame-$frames")
    queue "level-$level-frame-$frames" - --level "$level" --frames "$frames"
  done
done
for game in 1004 1007 1001; do
  for frames in 60 600; do
    views+=("battle-$game-frame-$frames")
    queue "battle-$game-frame-$frames" - --page "GAMEPAGE,$game,1" --frames "$frames"
  done
done
# Each hero page in Chinese and in English (a new player's first start takes the device's language).
for lang in zh_CN en_US; do
  for page in $pages; do
    views+=("page-${lang%_*}-$page")
    KELVARROW_SYSTEM_LANGUAGE=$lang queue "page-${lang%_*}-$page" - --page "$page" --frames 400
  done
done
wait

failed=0
for name in "${views[@]}"; do
  if [ ! -s "$out/$name.png" ]; then
    echo "gallery: $name was not drawn (see $out/logs/$name.log)" >&2
    failed=1
  fi
done
if grep -l "cannot be read" "$out"/logs/*.log >/dev/null 2>&1; then
  grep -H "cannot be read" "$out"/logs/*.log >&2
  failed=1
fi

{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Kelvarrow gallery</title><style>'
  echo 'body{font-family:sans-serif;background:#222;color:#eee} figure{display:inline-block;margin:6px;width:240px}'
  echo 'img{width:240px;border:1px solid #555} figcaption{font-size:12px} .grey img{filter:grayscale(1)}</style></head><body>'
  echo "<h1>Kelvarrow gallery</h1>"
  section=""
  for name in "${views[@]}"; do
    kind=${name%%-*}
    if [ "$kind" != "$section" ]; then
      echo "<h2>$kind</h2>"
      section=$kind
    fi
    echo "<figure><a href=\"$name.png\"><img src=\"$name.png\" alt=\"$name\"></a><figcaption>$name</figcaption></figure>"
  done
  echo "<h2>level 1 in greyscale</h2>"
  for frames in 30 120 400; do
    name="level-1-frame-$frames"
    echo "<figure class=\"grey\"><img src=\"$name.png\" alt=\"$name greyscale\"><figcaption>$name greyscale</figcaption></figure>"
  done
  echo "</body></html>"
} >"$out/index.html"
echo "gallery: ${#views[@]} views in $out/index.html"
exit "$failed"
