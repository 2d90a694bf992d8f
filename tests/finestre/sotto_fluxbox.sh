#!/usr/bin/env bash
# Runs one window test under fluxbox (see sotto_gestore.sh).
exec "$(dirname "$0")/sotto_gestore.sh" fluxbox "$@"
