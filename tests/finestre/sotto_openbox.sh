#!/usr/bin/env bash
# Runs one window test on a display of its own under a real window manager:
# an Xvfb server on a free display number (it picks the number and reports it),
# openbox managing it, and the test program on Qt's X11 platform. Both servers
# are stopped when the test ends, whatever it did. Run inside tests/isolated.sh.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/pvwm.XXXXXX")
mkfifo "$dir/display"
xvfb=""
openbox=""
termina() {
  for p in $openbox $xvfb; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap termina EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r -t 20 numero <"$dir/display" || [ -z "$numero" ]; then
  echo "Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$numero"

# openbox runs its start-up command once it manages the screen.
mkfifo "$dir/openbox"
openbox --sm-disable --startup "sh -c 'echo pronto >\"$dir/openbox\"'" >"$dir/openbox.log" 2>&1 &
openbox=$!
if ! read -r -t 20 pronto <"$dir/openbox" || [ "$pronto" != pronto ]; then
  echo "openbox did not start" >&2
  cat "$dir/openbox.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
"$@"
