#!/bin/sh
# Plays the whole campaign (kelvarrow --headless --bot-campaign) for each seed given (default 1) with
# the release binary (KELVARROW_BIN, default build/release/kelvarrow), each on a fresh data folder,
# side by side with at most CAMPAIGN_JOBS (default 3) at once. Writes campaign.csv (CAMPAIGN_CSV):
# one row per milestone of each seed (seed, milestone, frame), then one row per seed with its exit
# code, the level reached, the restarts and the seconds it took; prints each seed's summary line. A seed
# that stalls (exit 3) leaves what its screen offered and its picture beside the csv, named after it:
# campaign-SEED-stalled.txt and campaign-SEED-stalled.png.
here=$(dirname "$0")
bin=${KELVARROW_BIN:-$here/../build/release/kelvarrow}
csv=${CAMPAIGN_CSV:-campaign.csv}
jobs=${CAMPAIGN_JOBS:-3}
[ $# -eq 0 ] && set -- 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
  start=$(date +%s)
  KELVARROW_WEB_URL= KELVARROW_UPDATE_URL= "$bin" --headless --bot-campaign --seed "$1" \
    --data-dir "$work/data-$1" >"$work/out-$1" 2>"$work/err-$1"
  echo "$? $(($(date +%s) - start))" >"$work/rc-$1"
}
running=0
for seed in "$@"; do
  run "$seed" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
echo "seed,milestone,frame" >"$csv"
fail=0
for seed in "$@"; do
  sed -n 's/^campaign milestone at frame \([0-9]*\): \(.*\)$/'"$seed"',\2,\1/p' "$work/err-$seed" >>"$csv"
done
echo "seed,exit,level,restarts,seconds" >>"$csv"
for seed in "$@"; do
  read -r rc seconds <"$work/rc-$seed"
  summary=$(grep '^campaign level' "$work/out-$seed")
  level=$(echo "$summary" | awk '{print $3}')
  restarts=$(echo "$summary" | awk '{for (i = 1; i < NF; i++) if ($i == "restarts") print $(i + 1)}')
  echo "$seed,$rc,$level,$restarts,$seconds" >>"$csv"
  echo "seed $seed (exit $rc, ${seconds}s): $summary"
  grep -E '^(stalled|invariant)' "$work/out-$seed"
  if [ "$rc" -eq 3 ] && grep -q '^stalled at' "$work/out-$seed"; then
    # The game's stall report goes to stderr and its picture beside the data folder, both in $work.
    stalled=${csv%.csv}-$seed-stalled
    grep -E '^kelvarrow: (the stalled screen offers|no screenshot)' "$work/err-$seed" | tee "$stalled.txt"
    if [ -f "$work/data-$seed-stalled.png" ]; then
      cp "$work/data-$seed-stalled.png" "$stalled.png"
      echo "the stalled screen is in $stalled.png"
    fi
  fi
  [ "$rc" -eq 0 ] || fail=1
done
echo "milestones in $csv"
exit $fail
