#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Flies a pilot's recorded win of a level (a driver script) headless in fresh folders, then
# replays the run it left in the runs folder with --verify: the replay must end as the
# flight did. Prints the run's size.
set -u
bin="$1"; script="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export XDG_CONFIG_HOME="$root/xdg-config" XDG_DATA_HOME="$root/xdg-data" XDG_CACHE_HOME="$root/xdg-cache"
if ! "$bin" --headless --data-dir "$root/data" --config-dir "$root/config" --seed 1 --script "$script" > "$root/out.jsonl"; then
  grep -v '"log":"info"' "$root/out.jsonl" | tail -20
  echo "the flight itself failed"; exit 1
fi
run="$root/data/runs/last.skyrun"
[ -f "$run" ] || { echo "the flight left no run in the runs folder"; exit 1; }
best=$(ls "$root/data/runs/"level-*-best.skyrun 2>/dev/null | head -1)
[ -n "$best" ] || { echo "the win left no best run"; exit 1; }
cmp -s "$run" "$best" || { echo "the best run is not the win just flown"; exit 1; }
echo "run: $(stat -c %s "$run") bytes"
"$bin" --replay "$run" --verify --config-dir "$root/config"
