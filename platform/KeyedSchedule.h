#pragma once
// Keyed sound's schedule: whether a block of a playback device with a late limit plays.

#include <cstdint>

namespace vx::audio_detail {

// Whether each block of keyed sound plays, judged as it would start.  A block is what its
// owner keys as one (a character): it plays whole or not at all, so what is heard of it never
// reads as another.  One that would start more than the limit after its time is dropped, so the
// stream catches up with the keying rather than lagging it ever more: after a stall, what was
// due meanwhile comes ever less late as it is dropped, and the keying is heard on time again.
//
// The start is where the sound server will play the block, by its word and after what it
// holds already, so the stream's own latency is in it; no lateness is ever taken for latency.
// A stream that ran dry and was refilled, or a machine so busy that dropping catches up only
// slowly, drops every block it cannot start in time, however long that lasts: a letter is
// never heard later than the limit.
struct KeyedSchedule {
    static bool plays(int64_t dueUs, int64_t startUs, int64_t limitUs)
    {
        return dueUs == 0 || limitUs <= 0 || startUs - dueUs <= limitUs;
    }
};

} // namespace vx::audio_detail
