#!/usr/bin/env bash
# The sound settings tool that the recorder opened closes when a recording starts; a copy of the
# tool that someone else started goes on running. A stand-in for the tool, first on PATH, notes
# its process id when it starts and when it is asked to end.
source "$(dirname "$0")/../support/e2e-lib.sh"
start_pulse
start_x
install_copy

mkdir -p "$T/tools"
cat >"$T/tools/pavucontrol" <<'STANDIN'
#!/usr/bin/env bash
trap 'echo "ended $$" >>"$STANDIN_LOG"; exit 0' TERM
echo "started $$" >>"$STANDIN_LOG"
while :; do sleep 0.1; done
STANDIN
chmod +x "$T/tools/pavucontrol"
export STANDIN_LOG=$T/standin.log
: >"$STANDIN_LOG"

# Someone else's copy, started before the recorder.
"$T/tools/pavucontrol" &
foreign=$!
PIDS+=($foreign)
for _ in $(seq 50); do grep -q "started $foreign" "$STANDIN_LOG" && break; sleep 0.1; done

start_recorder QT_QPA_PLATFORM=xcb PATH="$T/tools:$PATH"
command_state | grep -q "CaptureOpen=1" || fail "capture not open: $(command_state)"

# The recording control button opens the tool.
click_main 197 279
ours=
for _ in $(seq 50); do
  ours=$(awk -v f="$foreign" '$1 == "started" && $2 != f { print $2 }' "$STANDIN_LOG" | head -n1)
  [ -n "$ours" ] && break
  sleep 0.1
done
[ -n "$ours" ] || fail "the recording control did not start the tool: $(cat "$STANDIN_LOG")"
PIDS+=($ours)

"$APP/velqoron" --command record | grep -q "Recording=1" || fail "record refused: $(command_state)"
for _ in $(seq 50); do grep -q "ended $ours" "$STANDIN_LOG" && break; sleep 0.1; done
grep -q "ended $ours" "$STANDIN_LOG" || fail "the tool the recorder opened still runs: $(cat "$STANDIN_LOG")"
wait_exit "$ours"

# The other copy had the same chance to be asked; it was not, and it still runs.
sleep 0.5
grep -q "ended $foreign" "$STANDIN_LOG" && fail "someone else's copy of the tool was ended"
kill -0 "$foreign" || fail "someone else's copy of the tool is gone"

"$APP/velqoron" --command quit >/dev/null || fail "quit refused"
wait_exit "$RECORDER_PID"
echo PASS
