#!/usr/bin/env bash
# scripts/run without a display: it says where the program runs and where to look, and
# when the program ends nothing it started is left running.
set -uo pipefail
src="$1"
bin="$2"
out=$(mktemp)
shot=$(mktemp -u --suffix=.png)
dump=$(mktemp)
# The dump hook makes the program quit as soon as its window shows.
env -u DISPLAY -u WAYLAND_DISPLAY KORALT_RUN_BIN="$bin" KORALT_RUN_SCREENSHOT="$shot" \
  KORALT_TEST_DUMP="$dump" KORALT_TEST_NO_STARTUP_JOBS=1 timeout 120 "$src/scripts/run" \
  >"$out" 2>&1
rc=$?
cat "$out"
fail() { echo "FAIL: $*"; rm -f "$out" "$dump" "$shot"; exit 1; }
[[ $rc -eq 0 ]] || fail "scripts/run ended with $rc"
grep -q "virtual display" "$out" || fail "does not say where the program runs"
grep -qF "$shot" "$out" || fail "does not name the picture to look at"
grep -q "Visual KORALT" "$dump" || fail "the program did not show its window"
pid=$(grep -o 'koralt-hostd (process [0-9]*' "$out" | grep -o '[0-9]*$')
[[ -n "$pid" ]] || fail "does not name the emulator's process"
sleep 0.5
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  fail "koralt-hostd (process $pid) was left running"
fi
rm -f "$out" "$dump" "$shot"
echo "PASS"
