#!/usr/bin/env bash
# Ends the PipeWire sound system that pipewire-start.sh started in the runtime folder $1 (default
# $XDG_RUNTIME_DIR): all three processes and its D-Bus session, and waits until they are gone.
set -u
runtime=${1:-${XDG_RUNTIME_DIR:-/nonexistent}}
pids=()
[ -f "$runtime/pipewire.pids" ] && read -r -a pids <"$runtime/pipewire.pids"
session=
[ -f "$runtime/pipewire-session.pid" ] && session=$(cat "$runtime/pipewire-session.pid")
[ -n "$session" ] && pids+=("$session")
[ ${#pids[@]} -gt 0 ] || exit 0
kill "${pids[@]}" 2>/dev/null
# The D-Bus daemon stays in the session's process group when dbus-run-session is ended.
[ -n "$session" ] && kill -- "-$session" 2>/dev/null
for _ in $(seq 1 50); do
  alive=
  for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
  [ -z "$alive" ] && break
  sleep 0.1
done
kill -9 "${pids[@]}" 2>/dev/null
[ -n "$session" ] && kill -9 -- "-$session" 2>/dev/null
rm -f "$runtime/pipewire.pids" "$runtime/pipewire-session.pid"
exit 0
