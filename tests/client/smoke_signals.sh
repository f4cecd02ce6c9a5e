#!/usr/bin/env bash
# VornixClient ended from outside, on an X display: a logout or a service stop (SIGTERM), the
# terminal going (SIGHUP), Ctrl+C (SIGINT).  Each must run the close-down of the close button
# and end with 0: the WinKeyer (a simulated one on a pseudo-terminal, its port in the settings)
# is sent its close sequence (clear, speed to the pot, host close: 0A, 02 00, 00 03) and the
# settings file is written, the window placement with it.  Last, a SIGTERM while the start-up
# question about the previous product's settings is open (saved as signal-under-dialog.png):
# the question counts as answered No and the program still closes down in order.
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

expect_settings_written() {
  for expected in 'ClientMainForm=' 'CompactView=' 'WinKey\\Port='; do
    grep -q "$expected" "$settings" || fail "the settings lack $expected"
  done
}

for signal in TERM INT HUP; do
  new_row "$signal"
  "$build/apps/client/VornixClient" > "$row/client.txt" 2>&1 &
  client=$!
  for _ in $(seq 300); do
    keyer_open && break
    sleep 0.05
  done
  keyer_open || fail "SIG$signal: the keyer was never opened"
  signal_client "$signal" "SIG$signal"
  heard=$(keyer_heard)
  [[ "$heard" == *"0a 02 00 00 03 " ]] || fail "SIG$signal: the keyer's last bytes were not its close sequence: $heard"
  expect_settings_written
  end_row
  echo "SIG$signal: closed down in order"
done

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
