#!/usr/bin/env bash
# Starts a private PipeWire sound system (pipewire, wireplumber and pipewire-pulse, inside a D-Bus
# session of its own) in the runtime folder given as $1 (default $XDG_RUNTIME_DIR), waits until its
# PulseAudio service answers and adds the devices: those of the file $2, one pactl command line
# each, or else the same null sink and microphone as scripts/pulse-test.pa.  Never fails the
# caller: whoever needs the server asks `pactl info` (scripts/test-pipewire.sh,
# PrivateSoundServer in the tests).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runtime=${1:-${XDG_RUNTIME_DIR:-}}
if [ -z "$runtime" ]; then
  echo "pipewire-start: no runtime folder given; no PipeWire for the tests" >&2
  exit 0
fi
for tool in pipewire wireplumber pipewire-pulse dbus-run-session pactl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "pipewire-start: $tool is not installed; the PipeWire round is left out" >&2
    exit 0
  fi
done
mkdir -p "$runtime"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
unset PULSE_SERVER
# Nothing of the user's or the machine's own sound set-up: no ALSA or Bluetooth devices, no
# state kept between runs.
export PIPEWIRE_RUNTIME_DIR=$runtime
export XDG_STATE_HOME=$runtime/state XDG_CONFIG_HOME=$runtime/config
mkdir -p "$XDG_STATE_HOME" "$XDG_CONFIG_HOME"
if pactl info >/dev/null 2>&1; then
  echo "pipewire-start: a sound server already answers in $runtime; none started" >&2
  exit 0
fi
# The session (and with it the D-Bus daemon) lives as long as the three do; a new session, so no
# terminal signal of the caller reaches it.
setsid dbus-run-session -- "$here/pipewire-session.sh" "$runtime" >"$runtime/pipewire.log" 2>&1 < /dev/null &
echo $! >"$runtime/pipewire-session.pid"
# Bounded by time, not by tries: on a busy machine each pactl may itself take a while.
up=
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
  if timeout 5 pactl info 2>/dev/null | grep -q "PipeWire"; then
    up=1
    break
  fi
  sleep 0.1
done
if [ -z "$up" ]; then
  echo "pipewire-start: PipeWire's sound service did not come up (see $runtime/pipewire.log); the PipeWire round is left out" >&2
  "$here/pipewire-stop.sh" "$runtime"
  exit 0
fi
fail=
add() { pactl "$@" >/dev/null 2>>"$runtime/pipewire.log" || fail="$fail; pactl $*"; }
if [ -n "${2:-}" ]; then
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    eval "add $line"
  done <"$2"
else
  # The devices of the PulseAudio server of the tests (scripts/pulse-test.pa).  PipeWire has no
  # null source to keep the sink awake with a silent loopback; its null sink is told never to
  # suspend instead.
  add load-module module-null-sink sink_name=null rate=48000 \
      "sink_properties=device.description=NullSink session.suspend-timeout-seconds=0"
  add load-module module-remap-source master=null.monitor source_name=null_mic \
      source_properties=device.description=NullMic
  add set-default-sink null
  add set-default-source null_mic
fi
[ -z "$fail" ] || echo "pipewire-start: failed${fail} (see $runtime/pipewire.log)" >&2
exit 0
