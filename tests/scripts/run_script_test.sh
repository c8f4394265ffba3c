#!/usr/bin/env bash
# scripts/run without a display: it says where the program runs and where to look, the
# program's window shows on that display, and when the operator ends it all with Ctrl+C
# nothing it started is left running.
set -uo pipefail
src="$1"
bin="$2"
out=$(mktemp)
shot=$(mktemp -u --suffix=.png)
run_pid=""
fail() {
  echo "FAIL: $*"
  [[ -n "$run_pid" ]] && kill -INT -- "-$run_pid" 2>/dev/null
  cat "$out"
  rm -f "$out" "$shot"
  exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# A process group of its own, as a terminal gives the command it runs: Ctrl+C reaches
# every process in it. No session bus either, so that the user's keyring stays untouched.
set -m
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR \
  KORALT_RUN_BIN="$bin" KORALT_RUN_SCREENSHOT="$shot" KORALT_INI=/dev/null/Koralt.INI \
  "$src/scripts/run" >"$out" 2>&1 &
run_pid=$!
set +m

# The program scripts/run started, and the display it runs on, as the program sees it.
program_pid() { pgrep -g "$run_pid" -x koralt; }
wait_for 60 program_pid >/dev/null || fail "scripts/run started no program"
koralt_pid=$(program_pid)
env_of() { tr '\0' '\n' <"/proc/$koralt_pid/environ" | sed -n "s/^$1=//p"; }
display=$(env_of DISPLAY)
[[ -n "$display" ]] || fail "the program runs on no display"
grep -q "virtual display $display" "$out" || fail "does not say where the program runs"
grep -qF "$shot" "$out" || fail "does not name the picture to look at"
window_shows() {
  DISPLAY="$display" XAUTHORITY="$(env_of XAUTHORITY)" xwininfo -root -tree 2>/dev/null |
    grep -q '"Visual KORALT"'
}
wait_for 60 window_shows || fail "the program did not show its window"

hostd_pid=$(grep -o 'koralt-hostd (process [0-9]*' "$out" | grep -o '[0-9]*$')
[[ -n "$hostd_pid" ]] || fail "does not name the emulator's process"

# The operator presses Ctrl+C.
kill -INT -- "-$run_pid"
ended() { ! kill -0 "$run_pid" 2>/dev/null; }
wait_for 30 ended || fail "scripts/run did not end on Ctrl+C"
wait "$run_pid" 2>/dev/null
left() { pgrep -g "$run_pid" >/dev/null || kill -0 "$hostd_pid" 2>/dev/null; }
if ! wait_for 5 eval '! left'; then
  echo "left running:"; ps -o pid,cmd -g "$run_pid"; ps -o pid,cmd -p "$hostd_pid"
  kill -- "-$run_pid" "$hostd_pid" 2>/dev/null
  run_pid=""
  fail "processes scripts/run started were left running"
fi
cat "$out"
rm -f "$out" "$shot"
echo "PASS"
