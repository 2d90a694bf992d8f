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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r -t 20 numero <"$dir/display" || [ -z "$numero" ]; then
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
read -r -t 20 wm <"$dir/pid"

# Ready once it manages the screen: it names itself on the root window.
pronto=""
for _ in $(seq 200); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    pronto=1
    break
  fi
  sleep 0.1
done
if [ -z "$pronto" ]; then
  echo "$gestore did not start" >&2
  cat "$dir/wm.log" >&2
  exit 1
fi

export PV_GESTORE_FINESTRE="$gestore"
# Its process, for a test that holds it still for a moment.
export PV_GESTORE_PID="$wm"
export QT_QPA_PLATFORM=xcb
"$@"
