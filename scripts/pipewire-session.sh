#!/usr/bin/env bash
# Run by pipewire-start.sh inside dbus-run-session: the three processes of a PipeWire sound
# system, each in a new session, until one of them ends or the session is ended.
set -u
runtime=$1
pids=()
stop() {
  kill "${pids[@]}" 2>/dev/null
  wait
  exit 0
}
trap stop TERM INT HUP
# A sound system started again in the same folder finds the sockets of the one that was killed:
# with no pipewire holding the lock they are stale, and waiting for them would let the other two
# start before pipewire listens ("Host is down"), and end the session.
if flock -n "$runtime/pipewire-0.lock" true 2>/dev/null; then
  rm -f "$runtime/pipewire-0" "$runtime/pipewire-0-manager"
fi
setsid pipewire & pids+=($!)
# wireplumber finds pipewire by its socket; pipewire-pulse is the PulseAudio service.
for _ in $(seq 1 50); do [ -S "$runtime/pipewire-0" ] && break; sleep 0.1; done
setsid wireplumber & pids+=($!)
setsid pipewire-pulse & pids+=($!)
echo "${pids[*]}" >"$runtime/pipewire.pids"
wait -n
stop
