#!/usr/bin/env bash
# Runs one driver script headless in fresh folders of its own; the script's exit status is
# the result. Saves, log, settings and the simulated ad network's state all live in the
# fresh folders: the developer's own settings (a rebinding, a window size) never reach a
# test, and the test never writes there.
set -u
bin="$1"; script="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
"$bin" --headless --data-dir "$root/data" --seed 1 --script "$script" > "$root/out.jsonl"
rc=$?
if [ $rc -ne 0 ]; then grep -v '"log":"info"' "$root/out.jsonl" | tail -40; fi
exit $rc
