#!/usr/bin/env bash
# Runs one window test under openbox (see sotto_gestore.sh).
exec "$(dirname "$0")/sotto_gestore.sh" openbox "$@"
