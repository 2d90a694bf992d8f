#!/usr/bin/env bash
# Runs one test program in a folder of its own: HOME and the XDG folders point
# into a fresh temporary tree, Qt draws offscreen, and the tree is removed after.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/pvtest.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_STATE_HOME="$root/state"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
cd "$root"
"$@"
