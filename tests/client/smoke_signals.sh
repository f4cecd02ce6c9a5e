#!/usr/bin/env bash
# VornixClient ended from outside, on an X display: a logout or a service stop (SIGTERM), the
# terminal going (SIGHUP), Ctrl+C (SIGINT).  Each must run the close-down of the close button
# and end with 0: the WinKeyer (a simulated one on a pseudo-terminal, its port in the settings)
# is sent its close sequence (clear, speed to the pot, host close: 0A, 02 00, 00 03) and the
# settings file is written, the window placement with it.  A SIGTERM inside the keyer's open
# must leave the keyer between commands and host-closed.  Then a SIGTERM while the start-up
# question about the previous product's settings is open (saved as signal-under-dialog.png):
# the question counts as answered No and the program still closes down in order.  A SIGTERM
# while the close button's close-down shows that the settings could not be saved (their file
# name taken by a folder; saved as signal-under-close-box.png): the box goes, the failure goes
# to the error output, the close-down ends in order within 5 s.  Last, a second SIGTERM at
# gaps across the teardown the first one starts (spread over its measured length), and one
# every 3 ms until the process is gone: exit 0 in every row.
#   smoke_signals.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d -t vx-signals.XXXXXX)
sim=""
client=""
cleanup() {
  [ -n "$client" ] && kill -KILL "$client" 2>/dev/null || true
  [ -n "$sim" ] && kill "$sim" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset QT_QPA_PLATFORM

fail() {
  echo "$1"
  [ -f "$row/client.txt" ] && { echo "--- VornixClient said:"; cat "$row/client.txt"; }
  [ -f "$row/keyer.txt" ] && { echo "--- the keyer saw:"; cat "$row/keyer.txt"; }
  exit 1
}

# A fresh home for one run: its own settings, data and runtime folders (and single-instance
# lock), and a keyer switched on with its port in the settings.
new_row() {
  row="$work/$1"
  export XDG_CONFIG_HOME="$row/config" XDG_DATA_HOME="$row/data" XDG_RUNTIME_DIR="$row/run"
  mkdir -p "$XDG_CONFIG_HOME/Zemro" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  settings="$XDG_CONFIG_HOME/Zemro/Vornix.ini"
  # The simulator runs until its input ends: a pipe this script holds open.
  mkfifo "$row/keyer.in"
  exec 3<>"$row/keyer.in"
  "$build/tests/vx_winkeyer_sim" <&3 > "$row/keyer.txt" 2>&1 &
  sim=$!
  for _ in $(seq 100); do
    [ -s "$row/keyer.txt" ] && break
    sleep 0.1
  done
  port=$(head -n 1 "$row/keyer.txt")
  [ -n "$port" ] || fail "the keyer simulator gave no port"
  printf '[Client]\nWinKey\\Port=%s\n' "$port" > "$settings"
}

end_row() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  sim=""
  exec 3>&-
}

# Everything the host sent the keyer, as one line of hex bytes.
keyer_heard() {
  awk '$2 == "TX" { for (i = 3; i <= NF; ++i) printf "%s ", $i }' "$row/keyer.txt"
}

# Opened: the keyer told its version and the host loaded its settings after that.
keyer_open() {
  awk '$2 == "RX" && $3 == "1f" { v = 1; next } v && $2 == "TX" { f = 1 } END { exit !f }' "$row/keyer.txt"
}

# Ends the client by a signal: it must end with 0.
signal_client() {
  kill -s "$1" "$client"
  local status=0
  wait "$client" || status=$?
  client=""
  [ "$status" -eq 0 ] || fail "$2: VornixClient ended with $status"
}

# The client must be gone within $1 seconds, with 0.
ends_within() {
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$client" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$client" 2>/dev/null && fail "$2: VornixClient still runs $1 s later"
  local status=0
  wait "$client" || status=$?
  client=""
  [ "$status" -eq 0 ] || fail "$2: VornixClient ended with $status"
}

start_client() {
  "$build/apps/client/VornixClient" > "$row/client.txt" 2>&1 &
  client=$!
  for _ in $(seq 300); do
    keyer_open && break
    sleep 0.05
  done
  keyer_open || fail "$1: the keyer was never opened"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

expect_settings_written() {
  for expected in 'ClientMainForm=' 'CompactView=' 'WinKey\\Port='; do
    grep -q "$expected" "$settings" || fail "the settings lack $expected"
  done
}

teardown=0
for signal in TERM INT HUP; do
  new_row "$signal"
  start_client "SIG$signal"
  began=$(now_ms)
  signal_client "$signal" "SIG$signal"
  [ "$signal" = TERM ] && teardown=$(($(now_ms) - began))
  heard=$(keyer_heard)
  [[ "$heard" == *"0a 02 00 00 03 " ]] || fail "SIG$signal: the keyer's last bytes were not its close sequence: $heard"
  expect_settings_written
  end_row
  echo "SIG$signal: closed down in order"
done

# A SIGTERM as soon as the keyer's open has begun, inside its handshake (about 0.75 s): the
# close-down finishes the command the open had begun and closes the host, so the keyer is left
# between commands and host-closed for the next host, as the keyer itself tells ("state").
new_row handshake
"$build/apps/client/VornixClient" > "$row/client.txt" 2>&1 &
client=$!
for _ in $(seq 1000); do
  [ -n "$(keyer_heard)" ] && break
  sleep 0.01
done
[ -n "$(keyer_heard)" ] || fail "SIGTERM during the keyer's open: the open never began"
signal_client TERM "SIGTERM during the keyer's open"
echo state >&3
for _ in $(seq 100); do
  grep -q '^STATE ' "$row/keyer.txt" && break
  sleep 0.05
done
grep -Eq '^STATE host-open 0 partial *$' "$row/keyer.txt" ||
  fail "SIGTERM during the keyer's open left it $(grep '^STATE ' "$row/keyer.txt" || echo 'silent'): it heard $(keyer_heard)"
expect_settings_written
heard=$(keyer_heard)
end_row
echo "SIGTERM during the keyer's open: left ready for the next host (it heard ${heard% })"

# Settings of the previous product beside none of the client's own: the start-up asks whether
# to take them over, in a message box that blocks the window's first stage.
new_row dialog
mkdir -p "$XDG_CONFIG_HOME/Brindlex"
printf '[General]\nMyCall=OLD1\n' > "$XDG_CONFIG_HOME/Brindlex/Brindlex.ini"
"$build/apps/client/VornixClient" > "$row/client.txt" 2>&1 &
client=$!
"$build/tests/vx_window_smoke" "Vornix Installation Check" "$build/signal-under-dialog.png" 60 open > /dev/null ||
  fail "the start-up question never showed"
signal_client TERM "SIGTERM under the dialog"
expect_settings_written
! grep -q "OLD1" "$settings" || fail "SIGTERM under the dialog took the old settings over"
end_row
echo "SIGTERM under the start-up question: answered No, closed down in order"

# The close button while the settings cannot be written: the close-down shows why in a box,
# which a SIGTERM (a logout) must not wait for.
new_row closebox
start_client "the close-down's box"
rm -f "$settings"
mkdir "$settings"
"$build/tests/vx_window_smoke" "Vornix - YAESU" "$build/close-while-unwritable.png" 30 close > /dev/null ||
  fail "the window was not there to close"
"$build/tests/vx_window_smoke" "Vornix CAT & Remote Control" "$build/signal-under-close-box.png" 30 open > /dev/null ||
  fail "the close-down showed no box"
kill -TERM "$client"
ends_within 5 "SIGTERM under the close-down's box"
grep -q "The settings could not be saved" "$row/client.txt" || fail "the failure is not on the error output"
heard=$(keyer_heard)
[[ "$heard" == *"0a 02 00 00 03 " ]] || fail "under the close-down's box: the keyer's last bytes were not its close sequence: $heard"
end_row
echo "SIGTERM under the close-down's box: dismissed, the failure on the error output, closed down in order"

# A second SIGTERM at gaps across the teardown the first one starts, up to its end and past it.
echo "second SIGTERM after the first (teardown took ${teardown} ms): exit status"
for percent in 0 30 60 85 100 115; do
  gap=$((teardown * percent / 100))
  new_row "gap$percent"
  start_client "a second signal after $gap ms"
  kill -TERM "$client"
  sleep "$(printf '%d.%03d' $((gap / 1000)) $((gap % 1000)))"
  kill -TERM "$client" 2>/dev/null || true
  ends_within 10 "a second signal after $gap ms"
  expect_settings_written
  end_row
  printf '  %5d ms (%3d %%)  0\n' "$gap" "$percent"
done
# One signal exactly in the last moments is luck; one every few milliseconds to the end is not.
new_row stream
start_client "signals to the end"
kill -TERM "$client"
sent=0
while kill -TERM "$client" 2>/dev/null; do
  sent=$((sent + 1))
  sleep 0.003
done
ends_within 10 "a signal every 3 ms to the end"
expect_settings_written
end_row
printf '  every 3 ms to the end (%d more)  0\n' "$sent"
