#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one driver script headless in fresh folders of its own; the script's exit status is
# the result. Saves, log, settings and the simulated ad network's state all live in the
# fresh folders: the developer's own settings (a rebinding, a window size) never reach a
# test, and the test never writes there. The XDG folders point there too, for anything
# that goes by them rather than by the flags.
set -u
bin="$1"; script="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export XDG_CONFIG_HOME="$root/xdg-config" XDG_DATA_HOME="$root/xdg-data" XDG_CACHE_HOME="$root/xdg-cache"
"$bin" --headless --data-dir "$root/data" --config-dir "$root/config" --seed 1 --script "$script" > "$root/out.jsonl"
rc=$?
if [ $rc -ne 0 ]; then grep -v '"log":"info"' "$root/out.jsonl" | tail -40; fi
exit $rc
