#!/usr/bin/env bash
# Runs one window test under icewm (see sotto_gestore.sh).
exec "$(dirname "$0")/sotto_gestore.sh" icewm "$@"
