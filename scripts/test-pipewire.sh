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
# Left out here, each for a reason of PipeWire's own, until the test says what holds there too:
# - stopping the sound server (SIGSTOP) stops only pipewire-pulse, while PipeWire plays on what
#   it holds and makes holes in it, so the sidetone's stalls of the server are another fault
#   there;
# - the program volume test reads pulseaudio's own listing of a stream's properties.
skip='SidetoneKeepsTime.*/SoundServer|AudioVolumeTest.ProgramVolumeFollowsItsStreams'
# More left out by the caller (test.sh), as a ctest pattern.
if [ -n "${VX_PIPEWIRE_SKIP:-}" ]; then
  skip+="|$VX_PIPEWIRE_SKIP"
fi
# One test at a time: a test that brings a sound system of its own starts a whole PipeWire graph
# (three daemons) beside the shared one, and on two cores that starves the other test's stream
# of its few milliseconds: holes in a playback that plays whole when run alone.
XDG_RUNTIME_DIR=$runtime VX_SOUND_SERVER=pipewire \
  ctest --test-dir build -L '^sound$' -E "$skip" --output-on-failure -j 1 "$@"
