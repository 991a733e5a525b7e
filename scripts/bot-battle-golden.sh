#!/bin/sh
# Plays the golden battle runs with a kelvarrow binary (default build/release/kelvarrow) and compares
# each run's outcome, hashes and result with tests/fixtures/hero/bot_battle_golden.txt. Prints one
# line per run; exit 1 when any differs. A test build and a release build must give the same lines.
here=$(dirname "$0")
bin=${1:-$here/../build/release/kelvarrow}
golden=${2:-$here/../tests/fixtures/hero/bot_battle_golden.txt}
fail=0
n=0
while read -r game seed want; do
  case "$game" in '' | '#'*) continue ;; esac
  got=$("$bin" --headless --bot-battle "$game" --seed "$seed" 2>/dev/null | awk '
    /^battle / { for (i = 1; i <= NF; i++) { if ($i == "outcome") o = $(i + 1); if ($i == "hash") h = $(i + 1) } }
    /^result / { r = $2; for (i = 1; i <= NF; i++) if ($i == "hash") e = $(i + 1) }
    END { print o, h, r, e }')
  n=$((n + 1))
  if [ "$got" = "$want" ]; then
    echo "game $game seed $seed: $got"
  else
    echo "game $game seed $seed: got '$got', golden '$want'"
    fail=1
  fi
done <"$golden"
[ $fail -eq 0 ] && echo "$n golden runs match"
exit $fail
