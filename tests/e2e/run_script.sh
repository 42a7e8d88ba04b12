#!/usr/bin/env bash
# Runs one driver script headless in fresh data and settings folders; the script's exit status is the result.
set -u
bin="$1"; script="$2"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --config-dir "$data/config" --seed 1 --script "$script" > "$data/out.jsonl"
rc=$?
if [ $rc -ne 0 ]; then grep -v '"log":"info"' "$data/out.jsonl" | tail -40; fi
exit $rc
