#!/usr/bin/env bash
# Runs the same seeded, scripted sessions with two builds of the game and compares what they leave
# behind byte for byte: the report JSON, the screenshot PNG, what autoplay prints, the saves.
#
#   bench/same_run.sh OLD_BINARY NEW_BINARY
#
# WARM=1 compares runs started with the cache dir already filled by an earlier run.
# Exit 0 when every run matches; otherwise the differing files are named and kept in the work dir.
set -u
old=${1:?old binary}
new=${2:?new binary}
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-same-run-XXXXXX")
here=$(cd "$(dirname "$0")" && pwd)

# name | arguments (the data dir, report and screenshot are added per run)
runs=(
  "boot-to-map|--seed 3 --now 2024-05-01T10:00:00 --frames 420"
  "first-session|--seed 4 --now 2024-05-01T10:00:00 --autoplay 8"
  "level-taps|--seed 5 --now 2024-05-01T10:00:00 --level 3 --frames 450 --script $here/scripts/level-taps.txt"
  "level-paused|--seed 5 --now 2024-05-01T10:00:00 --level 7 --frames 330 --script $here/scripts/level-paused.txt"
  "map-popups|--seed 6 --now 2024-05-01T21:30:00 --frames 760 --script $here/scripts/map-popups.txt"
  "autoplay-60|--seed 9 --now 2024-05-02T08:00:00 --autoplay 60"
  "greek-page|--seed 8 --now 2024-05-01T10:00:00 --frames 1060 --script $here/scripts/greek-page.txt"
)

fail=0
for run in "${runs[@]}"; do
  name=${run%%|*}
  args=${run#*|}
  for side in old new; do
    bin=$old
    [[ $side == new ]] && bin=$new
    d=$work/$name/$side
    mkdir -p "$d"
    # WARM=1: a first run fills the cache dir, the second is the one compared.
    if [[ -n ${WARM:-} ]]; then
      # shellcheck disable=SC2086
      "$bin" --headless --data-dir "$d/warm" --cache-dir "$d/cache" $args >/dev/null 2>&1
      rm -rf "$d/warm"
    fi
    # shellcheck disable=SC2086
    "$bin" --headless --data-dir "$d/data" --cache-dir "$d/cache" $args --report "$d/report.json" \
      --screenshot "$d/screen.png" >"$d/stdout.txt" 2>"$d/stderr.txt"
    echo $? >"$d/exit.txt"
    rm -rf "$d/data/analytics" "$d/cache" "$d/data/.lock"
  done
  if diff -r "$work/$name/old" "$work/$name/new" >/dev/null; then
    echo "same   $name"
  else
    echo "DIFFER $name:"
    diff -rq "$work/$name/old" "$work/$name/new" | sed 's/^/         /'
    fail=1
  fi
done
if [[ $fail == 0 ]]; then
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
  echo "all runs identical"
else
  echo "kept in $work"
fi
exit $fail
