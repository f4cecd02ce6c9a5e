#pragma once
// The judge of a take of sound played through the sound server and heard at a sink's monitor
// (the sidetone, a message file): whose is a hole heard in an element.  It is ours, and fails
// the take, when what this process handed over has a hole or an element cut short there (sound
// lost), or the sound server reported that the stream ran dry inside an element (sound handed
// over late).  It is the sound server's, and the take may be played again, only when every
// element was handed over whole and no underflow fell inside one: then the server made it in
// sound it held (PipeWire's graph, starved on a busy machine, replaces a cycle or two of a
// stream with silence and loses what the stream had for them).

#include "platform/AudioDevice.h"
#include "tests/keying/KeyingTestUtils.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

// The lengths of the elements a take's sound is made of, in samples at 8000/s as ToneRuns
// measures them, and how far a tone may be from one.  A tone heard or handed over that fits
// none is an element with a hole or cut short.
struct Elements {
    std::vector<int> lengths;
    int tolerance = 40;
    bool Fit(int samples) const
    {
        return std::any_of(lengths.begin(), lengths.end(), [&](int n) { return std::abs(samples - n) <= tolerance; });
    }
};

enum class HoleVerdict {
    Whole,   // no element heard or handed over has a hole
    Ours,    // a hole of ours, or a hole heard that nothing shows to be the server's: the take fails
    Servers, // a hole heard in sound the server held whole, by its own report: played again
};

struct TakeVerdict {
    HoleVerdict verdict = HoleVerdict::Whole;
    std::string why;    // the holes and whose they are
    std::string report; // what was handed over and what the server reported, for failure messages
    int tonesHandedOver = 0;
};

namespace judge_detail {

inline std::string Join(const std::vector<std::string>& parts)
{
    std::string s;
    for (const std::string& p : parts)
        s += (s.empty() ? "" : "; ") + p;
    return s;
}

// What one stream was handed in the take: its sound from its first write on, as one channel.
struct Handed {
    int64_t from = 0; // frame of the stream
    int64_t next = 0;
    uint32_t rate = 0;
    int writes = 0;
    int tones = 0;
    bool broken = false; // writes that do not follow each other
    std::vector<double> x;

    // The frame of a place the audio layer gives in microseconds (rounded down).
    int64_t FrameOf(int64_t us) const { return (us * int64_t(rate) + 999999) / 1000000; }
    std::string At(int64_t frame) const
    {
        return std::to_string(frame * 1000 / std::max<uint32_t>(1, rate)) + " ms";
    }
    // Any sound in [a, b) (frames of the take's part).
    bool Sound(int64_t a, int64_t b) const
    {
        a = std::clamp<int64_t>(a, 0, int64_t(x.size()));
        b = std::clamp<int64_t>(b, 0, int64_t(x.size()));
        return std::any_of(x.begin() + a, x.begin() + b, [](double v) { return v != 0; });
    }
};

// What each stream was handed, by stream.
inline std::map<uint64_t, Handed> HandedStreams(const vx::PlaybackTap& handed)
{
    std::map<uint64_t, Handed> streams;
    for (const vx::PlaybackWrite& w : handed.writes) {
        auto [it, fresh] = streams.try_emplace(w.stream);
        Handed& s = it->second;
        if (fresh) {
            s.from = s.next = w.frame;
            s.rate = w.rate;
        }
        s.broken = s.broken || w.frame != s.next || w.rate != s.rate;
        ++s.writes;
        if (w.pcm.isEmpty()) {
            s.x.insert(s.x.end(), size_t(w.frames), 0.0);
        } else {
            const auto* p = reinterpret_cast<const int16_t*>(w.pcm.constData());
            const int channels = std::max<int>(1, w.channels);
            for (int64_t f = 0; f < w.frames; ++f)
                s.x.push_back(double(p[f * channels]));
        }
        s.next = w.frame + w.frames;
    }
    return streams;
}

} // namespace judge_detail

// The verdict on a take: `heard` is the monitor's recording at 8000/s, from before the take's
// sound to after it; `handed` what the playback tap kept from before the take's sound was handed
// over (vx::tappedPlayback); `underflows` what the server reported during the take.
inline TakeVerdict JudgeTake(const std::vector<double>& heard, const vx::PlaybackTap& handed,
                             const std::vector<vx::PlaybackUnderflow>& underflows, const Elements& elements)
{
    using judge_detail::Handed;
    std::map<uint64_t, Handed> streams = judge_detail::HandedStreams(handed);

    std::vector<std::string> ours, unknown, reported;
    for (auto& [number, s] : streams) {
        const std::string name = "stream " + std::to_string(number);
        int64_t at = 0;
        for (const ToneRun& r : ToneRuns(s.x, int(s.rate))) {
            if (r.tone) {
                ++s.tones;
                const int n = int(std::lround(double(r.samples) * 8000 / s.rate));
                if (!elements.Fit(n))
                    ours.push_back("sound lost before it was handed over: " + name + " was handed a tone of "
                                   + std::to_string(n) + " samples at 8000/s at its " + s.At(s.from + at)
                                   + ", no element's length");
            }
            at += r.samples;
        }
        reported.push_back(name + " was handed " + std::to_string(s.writes) + " writes from its " + s.At(s.from) + " to its "
                           + s.At(s.next) + ", " + std::to_string(s.tones) + (s.tones == 1 ? " tone" : " tones"));
        if (s.broken)
            unknown.push_back(name + "'s writes do not follow each other");
    }
    for (const vx::PlaybackUnderflow& u : underflows) {
        const auto it = streams.find(u.stream);
        if (it == streams.end())
            continue; // a stream handed nothing in the take
        const Handed& s = it->second;
        const std::string name = "stream " + std::to_string(u.stream);
        if (u.streamUs < 0) {
            unknown.push_back(name + " ran dry where the server did not say");
            continue;
        }
        const int64_t frame = s.FrameOf(u.streamUs);
        const int64_t i = frame - s.from;
        // Inside an element: sound on both sides of where the stream ran dry.
        const int64_t w = std::max<int64_t>(1, s.rate / 500);
        const bool inside = s.Sound(i - w, i) && s.Sound(i, i + w);
        const bool outside = i < 0 || i > int64_t(s.x.size());
        reported.push_back("the server reported " + name + " dry at its " + s.At(frame)
                           + (inside    ? ", inside an element"
                              : outside ? ", outside what the take handed it"
                                        : ", between sounds"));
        if (inside)
            ours.push_back("sound handed over late: " + name + " ran dry at its " + s.At(frame) + ", inside an element");
    }
    if (handed.full)
        unknown.push_back("more was handed over than the playback tap keeps");
    // A flush drops what the server still holds: harmless once the server said the stream ran
    // dry with nothing but silence after that place (a stream closed after its sound played).
    // After it the server counts the stream's places from elsewhere: no sound may follow.
    for (const vx::PlaybackFlush& f : handed.flushes) {
        const auto it = streams.find(f.stream);
        if (it == streams.end())
            continue;
        const Handed& s = it->second;
        const std::string name = "stream " + std::to_string(f.stream);
        int64_t played = s.from;
        for (const vx::PlaybackUnderflow& u : underflows)
            if (u.stream == f.stream && u.streamUs >= 0 && u.reportedUs <= f.flushedUs)
                played = std::max(played, s.FrameOf(u.streamUs));
        reported.push_back(name + " was flushed at its " + s.At(f.frame));
        if (s.Sound(played - s.from, f.frame - s.from))
            unknown.push_back(name + " was flushed while the server may have held sound of ours (from its " + s.At(played)
                              + ")");
        if (s.Sound(f.frame - s.from, int64_t(s.x.size())))
            unknown.push_back(name + " was handed sound after a flush");
    }
    if (streams.empty())
        unknown.push_back("nothing was handed over in the take");

    std::vector<std::string> holes;
    size_t at = 0;
    for (const ToneRun& r : ToneRuns(heard)) {
        if (r.tone && !elements.Fit(r.samples))
            holes.push_back("a tone of " + std::to_string(r.samples) + " samples at " + std::to_string(at));
        at += size_t(r.samples);
    }

    TakeVerdict v;
    v.report = "what was handed over and what the server reported: " + judge_detail::Join(reported);
    for (const auto& [number, s] : streams)
        v.tonesHandedOver += s.tones;
    const std::string heardHoles = holes.empty() ? std::string("none") : judge_detail::Join(holes);
    if (!ours.empty()) {
        v.verdict = HoleVerdict::Ours;
        v.why = "a hole of ours: " + judge_detail::Join(ours) + " (heard: " + heardHoles + ")";
    } else if (!holes.empty() && !unknown.empty()) {
        v.verdict = HoleVerdict::Ours;
        v.why = "a hole heard (" + heardHoles + ") that nothing shows to be the sound server's: "
                + judge_detail::Join(unknown);
    } else if (!holes.empty()) {
        v.verdict = HoleVerdict::Servers;
        v.why = "a hole the sound server made in sound it held (" + heardHoles
                + "): every element was handed over whole and the server reported no underflow inside one";
    }
    return v;
}

// Waits (at most timeoutMs) until a recording at 8000/s has had its tone and half a second of
// silence after it, by its own count: what was played has been heard.
inline void WaitUntilHeardOut(const QByteArray& recorded, int timeoutMs)
{
    waitUntil([&] {
        const std::vector<ToneRun> runs = ToneRuns(Samples(recorded));
        return runs.size() > 1 && !runs.back().tone && runs.back().samples >= 4000;
    }, timeoutMs);
}

// A take as heard (at 8000/s) and the verdict on its holes.
struct HeardTake {
    std::vector<double> x;
    TakeVerdict verdict;
};

// Watches a take from before its sound is handed over until it was heard: what this process
// hands over (the playback tap, on while the watch lives) and the underflows the server reports.
class TakeWatch {
public:
    TakeWatch()
        : FFromUs(vx::waveClockUs())
    {
        vx::tapPlayback(true);
    }
    ~TakeWatch() { vx::tapPlayback(false); }
    TakeWatch(const TakeWatch&) = delete;
    TakeWatch& operator=(const TakeWatch&) = delete;

    TakeVerdict Judge(const std::vector<double>& heard, const Elements& elements) const
    {
        std::vector<vx::PlaybackUnderflow> during;
        for (const vx::PlaybackUnderflow& u : vx::playbackUnderflows())
            if (u.reportedUs >= FFromUs)
                during.push_back(u);
        return JudgeTake(heard, vx::tappedPlayback(), during, elements);
    }

    // Whether the server has said that it ran dry after the last sound of ours of every stream
    // in the take: it has played all of it, and a stream may be closed.
    bool PlayedOut() const
    {
        const std::vector<vx::PlaybackUnderflow> underflows = vx::playbackUnderflows();
        for (const auto& [number, s] : judge_detail::HandedStreams(vx::tappedPlayback())) {
            int64_t last = int64_t(s.x.size());
            while (last > 0 && s.x[size_t(last - 1)] == 0)
                --last;
            if (last == 0)
                continue;
            const auto after = [&, n = number](const vx::PlaybackUnderflow& u) {
                return u.stream == n && u.reportedUs >= FFromUs && u.streamUs >= 0 && s.FrameOf(u.streamUs) - s.from >= last;
            };
            const bool dry = std::any_of(underflows.begin(), underflows.end(), after);
            if (!dry)
                return false;
        }
        return true;
    }

private:
    int64_t FFromUs;
};

// A fault of ours in the playback devices while it lives (vx::setPlaybackFault), for the tests
// that show the judge finds one.
class FaultOfOurs {
public:
    explicit FaultOfOurs(vx::PlaybackFault fault) { vx::setPlaybackFault(fault); }
    ~FaultOfOurs() { vx::setPlaybackFault(vx::PlaybackFault::None); }
    FaultOfOurs(const FaultOfOurs&) = delete;
    FaultOfOurs& operator=(const FaultOfOurs&) = delete;
};

// The takes a test played again for the sound server's holes, said in its failure messages.
class ServerHoles {
public:
    // False when the take is to be played again: the server's hole, noted.
    bool Judged(int take, const TakeVerdict& v)
    {
        if (v.verdict != HoleVerdict::Servers)
            return true;
        FSaid += " take " + std::to_string(take) + ": " + v.why + " (" + v.report + ");";
        // Also in the test's report (--gtest_output=xml), where it passes.
        ::testing::Test::RecordProperty("ServerHoles", FSaid);
        return false;
    }
    std::string Said() const
    {
        return FSaid.empty() ? std::string(" none") : FSaid;
    }

private:
    std::string FSaid;
};

} // namespace vxtest
