#!/usr/bin/env bash
# Runs one window test on a display of its own under a real window manager,
# named by the first argument: openbox, xfwm4 (without its compositor, on a
# D-Bus session of its own), icewm (with its task bar) or fluxbox (with its
# tool bar and icon bar). An Xvfb server on a
# free display number (it picks the number and reports it), the window
# manager managing it, and the test program on Qt's X11 platform, told which
# window manager it runs under through PV_GESTORE_FINESTRE (its process
# through PV_GESTORE_PID). Both servers are
# stopped when the test ends, whatever it did. Run inside tests/isolated.sh.
set -u
gestore=$1
shift
case "$gestore" in
  openbox | xfwm4 | icewm | fluxbox) ;;
  *)
    echo "unknown window manager: $gestore" >&2
    exit 2
    ;;
esac
dir=$(mktemp -d "${TMPDIR:-/tmp}/pvwm.XXXXXX")
mkfifo "$dir/display"
xvfb=""
wm=""
# The window manager is killed outright, its server then stopped: a window
# manager left to handle a signal may hang in its handler, which waits on the
# X library call the signal interrupted (fluxbox does, on the request to stop
# as on its server going away). A server that has not ended within five
# seconds is killed too.
termina() {
  [ -n "$wm" ] && kill -KILL "$wm" 2>/dev/null
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$xvfb" 2>/dev/null
  fi
  wait 2>/dev/null
  rm -rf "$dir"
}
trap termina EXIT

# Each start waits on what the server or the window manager signals, for five
# minutes at most: far beyond what a busy machine takes, a bound only for one
# that never comes.
attesa=300
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r -t "$attesa" numero <"$dir/display" || [ -z "$numero" ]; then
  echo "Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$numero"

# The window manager's process: xfwm4 runs inside dbus-run-session, which
# ends its bus when xfwm4 ends; the shell it starts in hands its own process
# id to xfwm4 through exec.
mkfifo "$dir/pid"
case "$gestore" in
  # openbox with its own settings but for the iconify animation: a window
  # still sliding back from its icon has its frame's buttons elsewhere than
  # where the test reads them.
  openbox)
    sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' /etc/xdg/openbox/rc.xml >"$dir/rc.xml"
    sh -c 'echo $$ >"$1"; exec openbox --sm-disable --config-file "$2"' sh "$dir/pid" "$dir/rc.xml" >"$dir/wm.log" 2>&1 & ;;
  xfwm4) NO_AT_BRIDGE=1 dbus-run-session -- sh -c 'echo $$ >"$1"; exec xfwm4 --compositor=off' sh "$dir/pid" \
    >"$dir/wm.log" 2>&1 & ;;
  icewm) sh -c 'echo $$ >"$1"; exec icewm' sh "$dir/pid" >"$dir/wm.log" 2>&1 & ;;
  # fluxbox with the settings it copies into the home folder (the test's own)
  # but for the wallpaper, which it would set through a program that is not
  # installed, and say so in a window of its own.
  fluxbox)
    mkdir -p "$HOME/.fluxbox"
    echo "background: unset" >"$HOME/.fluxbox/overlay"
    sh -c 'echo $$ >"$1"; exec fluxbox' sh "$dir/pid" >"$dir/wm.log" 2>&1 & ;;
esac
read -r -t "$attesa" wm <"$dir/pid"

# Ready once it has finished starting: it redirects the requests of the
# screen's windows to itself and names itself on the root window; xfwm4,
# which goes on starting after it has named itself, says last which window is
# active (none): a window shown before then may be left inactive.
visto() {
  case "$1" in
    redirezione) xwininfo -root -events 2>/dev/null | grep -q SubstructureRedirect ;;
    *) xprop -root "$1" 2>/dev/null | grep -q "window id" ;;
  esac
}
segnali="redirezione _NET_SUPPORTING_WM_CHECK"
case "$gestore" in
  xfwm4) segnali="$segnali _NET_ACTIVE_WINDOW" ;;
esac
mancanti=$segnali
fine=$((SECONDS + attesa))
while :; do
  rimasti=""
  for s in $mancanti; do
    visto "$s" || rimasti="$rimasti $s"
  done
  mancanti=$rimasti
  [ -z "$mancanti" ] || [ "$SECONDS" -ge "$fine" ] && break
  sleep 0.1
done
if [ -n "$mancanti" ]; then
  echo "$gestore did not start within $attesa seconds; not seen:$mancanti" >&2
  cat "$dir/wm.log" >&2
  exit 1
fi

export PV_GESTORE_FINESTRE="$gestore"
# Its process, for a test that holds it still for a moment.
export PV_GESTORE_PID="$wm"
export QT_QPA_PLATFORM=xcb
"$@"
