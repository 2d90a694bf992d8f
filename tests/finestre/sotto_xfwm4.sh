#!/usr/bin/env bash
# Runs one window test under xfwm4 (see sotto_gestore.sh).
exec "$(dirname "$0")/sotto_gestore.sh" xfwm4 "$@"
