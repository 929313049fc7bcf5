#!/usr/bin/env bash
# One recorder at a time, and a command socket that no client can stall or flood:
#   a second start brings the running window to the front and ends, the first keeps the socket;
#   `--command` without a word says what is missing (exit 2);
#   an endless line and a crowd of idle connections are dropped, and the recorder still answers.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy
start_recorder QT_QPA_PLATFORM=xcb

start_window_manager '^Tessivox$'
main_window=$(xdotool search --onlyvisible --name "^Tessivox$" | head -n1)
timeout 10 xdotool windowminimize --sync "$main_window" || fail "the window did not minimise"
xdotool search --onlyvisible --name "^Tessivox$" >/dev/null && fail "the window is still shown"
QT_QPA_PLATFORM=xcb "$APP/velqoron" >"$T/second.log" 2>&1 &
SECOND_PID=$!
PIDS+=($SECOND_PID)
wait_exit "$SECOND_PID"
wait "$SECOND_PID" || fail "the second start failed: $(cat "$T/second.log")"
grep -q "already running" "$T/second.log" || fail "the second start said: $(cat "$T/second.log")"
kill -0 "$RECORDER_PID" || fail "the first recorder is gone"
command_state | grep -q "CaptureOpen=1" || fail "the first recorder does not answer: $(command_state)"
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Tessivox$" >/dev/null && break; sleep 0.1; done
xdotool search --onlyvisible --name "^Tessivox$" >/dev/null || fail "the window was not brought back"

set +e
"$APP/velqoron" --command >"$T/noword.out" 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "--command without a word exited with $status"
grep -q "needs a word" "$T/noword.out" || fail "--command without a word said: $(cat "$T/noword.out")"

SOCKET=$XDG_RUNTIME_DIR/velqoron.sock
python3 - "$SOCKET" <<'PY' || fail "the command socket was not protected"
import socket, sys, time
path = sys.argv[1]
# A line without end: the recorder drops the connection instead of holding it.
s = socket.socket(socket.AF_UNIX)
s.connect(path)
s.settimeout(10)
try:
    for _ in range(256):
        s.sendall(b"x" * 4096)
        time.sleep(0.001)
    dropped = s.recv(1) == b""
except (BrokenPipeError, ConnectionResetError):
    dropped = True
assert dropped, "a 1 MiB line was accepted"
# A crowd of idle clients: most are turned away, the rest dropped after a few seconds.
crowd = []
for _ in range(100):
    c = socket.socket(socket.AF_UNIX)
    c.connect(path)
    c.settimeout(15)
    crowd.append(c)
closed = 0
for c in crowd:
    try:
        if c.recv(1) == b"":
            closed += 1
    except (ConnectionResetError, socket.timeout):
        pass
assert closed == len(crowd), f"{len(crowd) - closed} idle connections were kept"
PY
command_state | grep -q "CaptureOpen=1" || fail "the recorder does not answer after the flood: $(command_state)"
echo PASS
