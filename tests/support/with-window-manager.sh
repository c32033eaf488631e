#!/bin/sh
# Runs a command on a private X display managed by openbox, so a test sees what a reader's
# desktop does to a window: frames, maximizing, and the close command of Alt+F4.
#
#   with-window-manager.sh COMMAND [ARGUMENTS...]
#
# The display is chosen by the X server itself (-displayfd), so tests running side by side never
# meet. Both servers are ended when the command ends; the command's status is the script's.
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/quillora-wm.XXXXXX") || exit 1
xvfb_pid=
wm_pid=
watchdog=
finish() {
    [ -n "$watchdog" ] && kill "$watchdog" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb_pid=$!

# The server writes its display number once it listens.
tries=0
while [ ! -s "$work/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $tries -ge 200 ]; then
        echo "with-window-manager: Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# openbox reads no user's settings here: its packaged ones bind Alt+F4 to the close command.
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!

# The window manager manages once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm_pid" 2>/dev/null || [ $tries -ge 200 ]; then
        echo "with-window-manager: openbox did not start" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

# CTest ends a test that overruns by killing this script alone; the servers must not outlive it.
harness=$$
(
    while kill -0 "$harness" 2>/dev/null; do sleep 1; done
    kill "$wm_pid" "$xvfb_pid" 2>/dev/null
) &
watchdog=$!

# Qt talks to the display itself, and tests know the window manager is there.
QT_QPA_PLATFORM=xcb QUILLORA_WINDOW_MANAGER=openbox "$@"
status=$?
exit $status
