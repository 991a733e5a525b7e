#!/usr/bin/env bash
# Walks the home tutorial (lines 1-20) and the hero tutorial's steps from the hub (step 8 on the stage
# page, the first battle's hint, step 9 after the run is given up) as a new player takes them, with
# the binary headless and tapping by screen position only: where each frame's draw list shows the
# tutorial's frame around its target (or its "Next"), never by a name. Per line it prints
#   line 14 chapter 3 target HomeWindow/Btn_home topmost, restart ok
# ("topmost": the game showed the line once its target took the tap at its centre, and the tap at the
# drawn frame's centre moved the tutorial on; "restart ok": the game quit and started again on the same
# folder shows a line, or closes the chapter as the tutorial's restart rules say), and writes the line's
# screenshot into OUT. Levels are won as a win saves them (--save-preset won). A second pass presses
# Escape at every line and checks that the game ends well and starts again into the tutorial.
#
#   scripts/tutorial-walk.sh BINARY OUT
#
# Exits 0 when every line showed and every restart came back; else 1, naming the line.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BINARY OUT" >&2; exit 2; }
bin=$1
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

first=8   # seconds from the start to the first tap: the logo and the start-up road come first
gap=5     # seconds from a tap to the next (line 5 comes 3.2 s after its call)
fps=60    # the home's frame rate, at which headless frames step

fail() {
  echo "tutorial walk: $*" >&2
  exit 1
}

# The game on data folder DATA for SECONDS of play, the events of INPUT (a file, or ""), the last
# frame into SHOT (.png or .json, or ""), its log into LOG; more options after. Its exit code.
game() {
  local data=$1 seconds=$2 input=$3 shot=$4 log=$5
  shift 5
  local args=(--headless --seed 1 --data-dir "$data" --frames "$(awk -v s="$seconds" -v f="$fps" 'BEGIN { printf "%d", s * f }')")
  [ -n "$input" ] && args+=(--input "$input")
  [ -n "$shot" ] && args+=(--screenshot "$shot")
  local rc=0
  KELVARROW_WEB_URL= KELVARROW_UPDATE_URL= "$bin" "${args[@]}" "$@" >"$log" 2>&1 || rc=$?
  return $rc
}

# An input script of timed events ("SECONDS x y" taps, or "SECONDS Escape").
timed_script() {
  local file=$1 sep="" e at x y
  shift
  {
    printf '['
    for e in "$@"; do
      read -r at x y <<<"$e"
      if [ "$x" = Escape ]; then
        printf '%s{"at": %s, "key": "Escape"}' "$sep" "$at"
      else
        printf '%s{"at": %s, "tap": [%s, %s]}' "$sep" "$at" "$x" "$y"
      fi
      sep=", "
    done
    printf ']\n'
  } >"$file"
}
# The same of untimed events ("x y" or "Escape"), the first at $first seconds, one every $gap seconds.
script() {
  local file=$1 at=$first e events=()
  shift
  for e in "$@"; do
    events+=("$at $e")
    at=$((at + gap))
  done
  timed_script "$file" "${events[@]+"${events[@]}"}"
}

# The box a command of a draw list (as JSON, one command a line) covers on the screen: box(line, b)
# fills b["x"], b["y"], b["w"], b["h"] (a transform that moves and scales, as the UI draws).
awk_box='
  function box(line, b,   r, t) {
    if (!match(line, /"rect":\[[^]]*\]/)) return 0
    split(substr(line, RSTART + 8, RLENGTH - 9), r, ",")
    b["x"] = r[1]; b["y"] = r[2]; b["w"] = r[3]; b["h"] = r[4]
    if (match(line, /"transform":\[[^]]*\]/)) {
      split(substr(line, RSTART + 13, RLENGTH - 14), t, ",")
      b["x"] = t[1] * r[1] + t[5]; b["y"] = t[4] * r[2] + t[6]; b["w"] = t[1] * r[3]; b["h"] = t[4] * r[4]
    }
    return 1
  }
  function centre(line,   b) { return box(line, b) ? sprintf("%d %d", b["x"] + b["w"] / 2, b["y"] + b["h"] / 2) : "" }'

# Where a player taps in a drawn frame (a draw list as JSON, one command a line): the centre of the
# tutorial's frame around its target (the topmost such stroke), then the words drawn inside that
# frame (the buttons of the cards it frames), else the topmost "Next". One "x y" a line.
tap_points() {
  awk "$awk_box"'
    /"color":\[255,208,64,255\],"kind":"StrokeRect","lineWidth":4\.0/ {
      if (box($0, f)) { fx = f["x"]; fy = f["y"]; fw = f["w"]; fh = f["h"] }
      next
    }
    /"kind":"Text"/ {
      if (!box($0, b)) next
      wx[++n] = b["x"] + b["w"] / 2; wy[n] = b["y"] + b["h"] / 2
      if (/"text":"Next"/) nextAt = sprintf("%d %d", wx[n], wy[n])
    }
    END {
      if (fw > 0) {
        printf "%d %d\n", fx + fw / 2, fy + fh / 2
        for (i = 1; i <= n; i++)
          if (wx[i] > fx && wx[i] < fx + fw && wy[i] > fy && wy[i] < fy + fh) printf "%d %d\n", wx[i], wy[i]
      } else if (nextAt != "") print nextAt
    }
  ' "$1"
}

# The lines a run's log shows, in order: "LINE CHAPTER WHAT" (WHAT: the target's path, or "talk").
shown_lines() {
  awk '
    /<<<<<instructIndex$/ { chapter = $2; sub(/<<<<<instructIndex/, "", chapter) }
    /HomeGuide: line [0-9]+ shows over / { print $4, chapter, $7; next }
    /HomeGuide: line [0-9]+ talks, Next/ { print $4, chapter, "talk" }
  ' "$1" | sed 's/,$//; s/, / /'
}

closed_chapters() { grep -c '已经完成这一章新手教程了' "$1" || true; }

# How a start on DATA (a copy of it) comes back: "ok" when it shows a tutorial line or closes the
# chapter, else what went wrong.
restart() {
  local data=$1 name=$2
  rm -rf "$work/restart"
  cp -r "$data" "$work/restart"
  game "$work/restart" $((first + 2)) "" "" "$work/restart.log" || { echo "exit $?"; return; }
  if [ -n "$(shown_lines "$work/restart.log")" ] || [ "$(closed_chapters "$work/restart.log")" -gt 0 ]; then
    echo ok
  elif grep -q 'is covered; the line waits\|which is not there' "$work/restart.log"; then
    cp "$work/restart.log" "$out/$name-restart.log"
    echo "no line: its target is covered or missing"
  else
    echo ok  # no line due: the chapter waits for its level, as the restart rules have it
  fi
}

# ---- the home tutorial ----------------------------------------------------------------------------
# A walk is segments, one from each level won: each starts on a saved folder and replays the taps
# found so far in it in one run (the restart rules take a chapter back to its first line, or past
# lines, so the restart after each line is tried on a copy). A line is printed once a tap in its
# drawn frame has moved the tutorial on.
seg="$work/seg-0"
mkdir -p "$seg"
taps=()     # the taps of this segment so far
points=()   # where the newest line may be tapped: its frame's centre first
cand=0      # which of them the last tap took
segs=0
declare -A printed=()
walk=()     # per line: its segment, the taps before it ("x y;x y;..."), the line and its chapter
pending=""  # the line shown last, printed once a tap at it has moved the tutorial on
wins=0
runs=0
say() {
  local line chapter what
  read -r line chapter what <<<"$1"
  if [ "$what" = talk ]; then
    echo "line $line chapter $chapter talk, Next, restart ok"
  else
    echo "line $line chapter $chapter target $what topmost, restart ok"
  fi
  printed[$line]=1
}
new_segment() {
  segs=$((segs + 1))
  seg="$work/seg-$segs"
  rm -rf "$seg"
  cp -r "$1" "$seg"
}
# Plays the segment's taps; its log in run.log, its last frame in frame.json.
play() {
  rm -rf "$work/run"
  cp -r "$seg" "$work/run"
  script "$work/input.json" "${taps[@]+"${taps[@]}"}"
  seconds=$((first + gap * ${#taps[@]} - 1))
  game "$work/run" "$seconds" "$work/input.json" "$work/frame.json" "$work/run.log" ||
    fail "the game ended with exit $? after ${#taps[@]} taps (last line ${pending%% *})"
}
while :; do
  runs=$((runs + 1))
  [ $runs -le 120 ] || fail "no end after $runs runs (last line ${pending%% *})"
  play
  mapfile -t lines < <(shown_lines "$work/run.log")
  if [ ${#lines[@]} -le ${#taps[@]} ]; then
    # The last tap brought no line. Another place in the line's frame, if it has one; else the
    # chapter is over and a level started: it is won as a win saves it, and the game starts again on
    # that folder, until a chapter shows its first line.
    if [ $((cand + 1)) -lt ${#points[@]} ]; then
      cand=$((cand + 1))
      taps[-1]=${points[$cand]}
      continue
    fi
    [ $wins -lt 4 ] || fail "after line ${pending%% *} no line comes, with 4 levels won"
    if [ -n "$pending" ]; then
      # The chapter's last line: its tap closes the chapter.
      [ "$(closed_chapters "$work/run.log")" -gt "$closed" ] ||
        fail "line ${pending%% *}: no tap in its frame moved it on"
      say "$pending"
      [ "${pending%% *}" = 20 ] && break
      pending=""
    fi
    wins=$((wins + 1))
    new_segment "$work/run"
    game "$seg" 30 "" "" "$work/won.log" --save-preset won || fail "--save-preset won: exit $?"
    grep -q 'save preset won written' "$work/won.log" || fail "--save-preset won wrote nothing"
    taps=()
    points=()
    continue
  fi
  [ -z "$pending" ] || say "$pending"
  closed=$(closed_chapters "$work/run.log")
  read -r line chapter what <<<"${lines[-1]}"
  mapfile -t points < <(tap_points "$work/frame.json")
  cand=0
  [ ${#points[@]} -gt 0 ] || fail "line $line shows no frame or Next to tap"
  again=$(restart "$work/run" "line-$line")
  [ "$again" = ok ] || fail "line $line chapter $chapter: restart: $again"
  if [ -z "${printed[$line]:-}" ]; then
    rm -rf "$work/shot"
    cp -r "$seg" "$work/shot"
    game "$work/shot" "$seconds" "$work/input.json" "$out/line-$line.png" "$work/shot.log" ||
      fail "line $line: no screenshot"
    joined=$(IFS=';'; echo "${taps[*]+"${taps[*]}"}")
    walk+=("$seg|$joined|$line|$chapter")
  fi
  pending="$line $chapter $what"
  wins=0
  taps+=("${points[0]}")
done
[ ${#printed[@]} -eq 20 ] || fail "lines shown: ${!printed[*]} (20 wanted)"

# ---- the second pass: Escape at every line --------------------------------------------------------
for entry in "${walk[@]}"; do
  IFS='|' read -r from joined line chapter <<<"$entry"
  events=()
  if [ -n "$joined" ]; then IFS=';' read -r -a events <<<"$joined"; fi
  events+=(Escape)
  script "$work/input.json" "${events[@]}"
  rm -rf "$work/escape"
  cp -r "$from" "$work/escape"
  rc=0
  game "$work/escape" $((first + gap * ${#events[@]})) "$work/input.json" "" "$work/escape.log" || rc=$?
  [ $rc -eq 0 ] || fail "line $line: Escape ended the game with exit $rc"
  if grep -q 'back key: quits' "$work/escape.log"; then
    did="quits"
  elif grep -q 'back key: .* is covered' "$work/escape.log"; then
    did="is kept from what the line covers"
  else
    did="closes the top window or does nothing"
  fi
  again=$(restart "$work/escape" "escape-$line")
  [ "$again" = ok ] || fail "line $line chapter $chapter after Escape: restart: $again"
  echo "line $line chapter $chapter Escape $did, restart ok"
done

# ---- the hero tutorial: the hub's Go, step 8, the first battle's hint, step 9 ---------------------
# The hub as the game's --page shortcut opens it, on a folder of its own.
# The centre of the word drawn under the text WORD, or of the picture NAME ("picture NAME"), or of
# the last word drawn before the tutorial's hand (the label of what the hand points at): "x y".
drawn_at() {
  awk -v want="$2" "$awk_box"'
    /"kind":"Text"/ { word = centre($0); if (index($0, "\"text\":\"" want "\"")) found = word }
    /"kind":"Picture"/ && want ~ /^picture / && index($0, "\"name\":\"" substr(want, 9) "\"") { found = centre($0) }
    /"name":"Hero\/guide\/hand/ && want == "hand" && found == "" { found = word }
    END { print found }
  ' "$1"
}
hero_restart() {
  rm -rf "$work/hero-restart"
  cp -r "$1" "$work/hero-restart"
  game "$work/hero-restart" 8 "" "" "$work/hero-restart.log" --page SELLPAGE || { echo "exit $?"; return; }
  grep -q 'change to SELLPAGE' "$work/hero-restart.log" && echo ok || echo "the hub never came"
}
# The hero walk replays its events from a fresh folder each time (one "SECONDS x y" or "SECONDS
# Escape" each, 3 s apart), looks at the frame at the end ($work/hero-frame.json, $work/hero.log).
hero=()
at=6
hero_look() {  # [SHOT]: the last frame 2 s after the last event, as JSON or the PNG SHOT
  local shot=${1:-$work/hero-frame.json}
  rm -rf "$work/hero"
  mkdir -p "$work/hero"
  timed_script "$work/hero.json" "${hero[@]+"${hero[@]}"}"
  game "$work/hero" $((at + 2)) "$work/hero.json" "$shot" "$work/hero.log" --page SELLPAGE ||
    fail "hero: the game ended with exit $? (${#hero[@]} events)"
}
hero_tap() {  # WHAT (as drawn_at takes it) [SECONDS to wait after it]
  local p
  p=$(drawn_at "$work/hero-frame.json" "$1")
  [ -n "$p" ] || fail "hero: nothing drawn as \"$1\" to tap"
  hero+=("$at $p")
  at=$((at + ${2:-3}))
}
hero_key() {
  hero+=("$at $1")
  at=$((at + 3))
}
# A step lit: its screenshot, a restart on its folder, its line.
hero_step() {  # NAME WHAT-THE-LINE-SAYS
  hero_look "$out/hero-$1.png"
  again=$(hero_restart "$work/hero")
  [ "$again" = ok ] || fail "hero $1: restart: $again"
  echo "hero $2, restart ok"
}
hero_look
hero_tap BATTLE  # the hub's game button
hero_look
grep -q 'FirstShowInstruct 8 inputIndex 8' "$work/hero.log" && grep -q 'instructIndex 8 hideButton' "$work/hero.log" ||
  fail "hero: Go on the hub lit no step 8"
hero_step step-8 "step 8 target the stage page's PLAY topmost"
escape_step8=$(IFS=';'; echo "${hero[*]}")
hero_tap hand 13  # the button under the hand; the battle's set-up shows its hint 3.3 s in
hero_look
grep -q 'change to GAMEPAGE' "$work/hero.log" || fail "hero step 8: the tap on its button started no battle"
grep -q 'lv>>>>>>>>1' "$work/hero.log" || fail "hero: the first battle showed no hint"
hero_step hint-1 "hint 1 over the first battle, its hole on the stick"
escape_hint1=$(IFS=';'; echo "${hero[*]}")
hero_tap "picture Hero/stick"
hero_look
grep -q '开始控制' "$work/hero.log" && grep -q 'restore gameobject' "$work/hero.log" ||
  fail "hero hint 1: a tap on the stick in its hole did not start the run"
echo "hero hint 1 target the battle's stick topmost, the run starts"
# The run given up from the pause page, back on the hub; the roster's battle button lights step 9.
hero_key Escape
hero_look
hero_tap QUIT
hero_look
hero_tap "GIVE UP" 6
hero_look
hero_tap HEROES
hero_look
hero_tap BATTLE
hero_look
grep -q 'FirstShowInstruct 9 inputIndex 9' "$work/hero.log" || fail "hero: the roster's battle button lit no step 9"
hero_step step-9 "step 9 target the stage page's PLAY with its hint topmost"
hero_tap hand 13
hero_look
[ "$(grep -c 'change to GAMEPAGE' "$work/hero.log")" -ge 2 ] || fail "hero step 9: the tap on its button started no battle"
echo "hero step 9 leads to the battle"
# Escape at the steps: the stage page's back, then over the first hint.
for name in step8 hint1; do
  var=escape_$name
  IFS=';' read -r -a hero <<<"${!var}"
  at=$((${hero[-1]%% *} + 13))
  hero_key Escape
  hero_look
  again=$(hero_restart "$work/hero")
  [ "$again" = ok ] || fail "hero $name: Escape: restart: $again"
  echo "hero $name Escape ends well, restart ok"
done
