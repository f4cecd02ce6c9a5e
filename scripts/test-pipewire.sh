#!/usr/bin/env bash
# The sound tests once more on PipeWire, which most Linux desktops run in place of PulseAudio:
# every test that plays through the shared sound server (ctest label "sound") with the process
# pointed at a private pipewire + wireplumber + pipewire-pulse, and the tests that bring a sound
# server of their own starting that trio (VX_SOUND_SERVER=pipewire).  test.sh runs it after the
# main run, on the same build.
set -euo pipefail
cd "$(dirname "$0")/.."
runtime=$(mktemp -d /tmp/vornix-pipewire.XXXXXX)
cleanup() {
  ./scripts/pipewire-stop.sh "$runtime"
  rm -rf "$runtime"
}
trap cleanup EXIT
./scripts/pipewire-start.sh "$runtime"
if ! XDG_RUNTIME_DIR=$runtime pactl info 2>/dev/null | grep -q PipeWire; then
  echo "test-pipewire: PipeWire did not come up (scripts/install-deps.sh installs it):" >&2
  cat "$runtime/pipewire.log" >&2 || true
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
XDG_RUNTIME_DIR=$runtime VX_SOUND_SERVER=pipewire \
  ctest --test-dir build -L '^sound$' --output-on-failure -j "$jobs" "$@"
