#pragma once
// Keyed sound's schedule: whether a block of a playback device with a late limit plays.

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vx::audio_detail {

// Whether each block of keyed sound plays, judged as it would start.  A block is what its
// owner keys as one (a character): it plays whole or not at all, so what is heard of it never
// reads as another.  One that would start more than the limit after its time is dropped, so the
// stream catches up with the keying rather than lagging it ever more: after a stall, what was
// due meanwhile comes ever less late as it is dropped, and the keying is heard on time again.
//
// Late counts beyond the stream's own latency (the anchor, at first none).  When the stream
// has dropped every block for a second of its own time and they come no less late, dropping
// does not catch up: its latency has grown (a sound server that plays late), and dropping on
// would silence everything that follows.  The anchor then moves to the least those blocks were
// late, and what comes at that latency plays; it comes back down as blocks start earlier.
class KeyedSchedule {
public:
    // How long the stream drops without catching up before its lateness counts as latency.
    static constexpr int64_t ReanchorAfterUs = 1000000;

    bool plays(int64_t dueUs, int64_t startUs, int64_t limitUs)
    {
        if (dueUs == 0 || limitUs <= 0)
            return true;
        const int64_t lateUs = startUs - dueUs;
        if (lateUs - anchorUs_ > limitUs && run_ && startUs - run_->fromUs >= ReanchorAfterUs
            && lateUs >= run_->leastLateUs) {
            anchorUs_ = run_->leastLateUs;
            run_.reset();
        }
        if (lateUs - anchorUs_ <= limitUs) {
            anchorUs_ = std::clamp<int64_t>(lateUs, 0, anchorUs_);
            run_.reset();
            return true;
        }
        if (!run_)
            run_ = Run{startUs, lateUs};
        run_->leastLateUs = std::min(run_->leastLateUs, lateUs);
        return false;
    }

    void reset() { *this = {}; }

private:
    // The blocks dropped since the last one played.
    struct Run {
        int64_t fromUs;      // when the first of them would have started
        int64_t leastLateUs; // the least any of them was late
    };
    int64_t anchorUs_ = 0; // the stream's latency, not counted as late
    std::optional<Run> run_;
};

} // namespace vx::audio_detail
