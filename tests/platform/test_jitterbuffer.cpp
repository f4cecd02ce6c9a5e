// The playback queue as a jitter buffer, on a clock of the test's own: blocks arrive as a
// network path delivers them, a simulated sound card takes 10 ms every 10 ms.
#include "platform/PlaybackQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <vector>

using vx::audio_detail::PlaybackQueue;
using vx::audio_detail::PlaybackRates;

namespace {

constexpr int64_t Ms = 1000;
constexpr int64_t BlockUs = 20 * Ms;
constexpr int Rate = 8000;                   // PCM8 8-bit mono: 8 bytes a millisecond
constexpr int BlockBytes = Rate / 50;        // 20 ms
constexpr int64_t PathUs = BlockUs + 80 * Ms; // a block is sent once captured, then 80 ms

const PlaybackRates Pcm8{Rate, Rate, 1, 1};

// When each block arrives, in order (TCP delivers nothing before what was sent before it).
using Arrivals = std::vector<int64_t>;

Arrivals inOrder(Arrivals a)
{
    for (size_t i = 1; i < a.size(); ++i)
        a[i] = std::max(a[i], a[i - 1]);
    return a;
}

int64_t nominal(size_t i) { return int64_t(i) * BlockUs + PathUs; }

Arrivals steady(int seconds)
{
    Arrivals a(size_t(seconds) * 50);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = nominal(i);
    return a;
}

// 80 ms ± 20 ms, and now and then four blocks let go at once.
Arrivals jittered(int seconds, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int64_t> jitter(-20 * Ms, 20 * Ms);
    Arrivals a = steady(seconds);
    for (int64_t& t : a)
        t += jitter(rng);
    for (size_t i = 30; i + 4 < a.size(); i += 47)
        for (size_t k = 0; k < 4; ++k)
            a[i + k] = a[i + 3];
    return inOrder(a);
}

// As a lost packet stalls TCP: every 1 to 3 s nothing comes for 200 to 600 ms, then all of it.
Arrivals stalled(Arrivals a, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int64_t> gap(1000 * Ms, 3000 * Ms), stall(200 * Ms, 600 * Ms);
    for (int64_t at = gap(rng); at < a.back(); at += gap(rng)) {
        const int64_t until = at + stall(rng);
        for (int64_t& t : a)
            if (t >= at && t < until)
                t = until;
    }
    return inOrder(a);
}

struct Outcome {
    double missing = 0;        // share of the stream not heard once playing began
    int64_t addedAtStartUs = 0; // delay beyond the path's own, in the stream's 2nd second
    int64_t addedAtEndUs = 0;   // the same in its last 2 seconds
    int64_t mostCutPerTakeUs = 0;
    int64_t droppedUs = 0;
    int64_t mostTargetUs = 0;
};

// Plays the arrivals through a queue with that buffer length: 10 ms every 10 ms as a sound
// card pulls, or (wholeBlocks) a whole block every 20 ms as the in-memory player gives them.
Outcome play(const Arrivals& arrivals, int64_t bufferUs, bool wholeBlocks = false)
{
    int64_t now = 0;
    PlaybackQueue q(false, nullptr, Pcm8, bufferUs, [&now] { return now; });
    std::deque<vx::WaveHeader> blocks(arrivals.size());
    for (vx::WaveHeader& b : blocks) {
        b.data.assign(BlockBytes, char(200));
        b.bufferLength = BlockBytes;
    }
    Outcome run;
    size_t next = 0;
    int64_t pushedUs = 0, lastCut = 0, started = -1, heard = 0, expected = 0, cardUs = 0;
    int64_t startSum = 0, startCount = 0, endSum = 0, endCount = 0;
    const int64_t end = arrivals.back();
    for (now = 0; now <= end; now += 10 * Ms) {
        while (next < arrivals.size() && arrivals[next] <= now) {
            q.push(&blocks[next++]);
            pushedUs += BlockUs;
        }
        QByteArray got;
        if (!wholeBlocks) {
            got = q.take(Rate / 100);
        } else {
            // A block whenever what the player was given runs out, silence when there is none.
            QByteArray block;
            cardUs = std::max(cardUs, now);
            while (cardUs < now + 10 * Ms && q.takeBlock(block)) {
                got += block;
                cardUs += int64_t(block.size()) * 1000000 / Rate;
            }
        }
        if (started < 0 && !got.isEmpty())
            started = now;
        if (started >= 0) {
            heard += got.size();
            expected += Rate / 100;
        }
        const vx::WaveOut::Depth d = q.depth();
        run.mostCutPerTakeUs = std::max(run.mostCutPerTakeUs, d.cutUs - lastCut);
        lastCut = d.cutUs;
        run.droppedUs = d.droppedUs;
        run.mostTargetUs = std::max(run.mostTargetUs, d.targetUs);
        // Where the next sound to come plays, against when it was sent plus the path.
        const int64_t added = std::max(now, cardUs) + d.waitingUs - pushedUs - PathUs;
        if (now >= PathUs + 1000 * Ms && now < PathUs + 2000 * Ms) {
            startSum += added;
            ++startCount;
        }
        if (now >= end - 2000 * Ms) {
            endSum += added;
            ++endCount;
        }
    }
    run.missing = expected > 0 ? 1.0 - double(heard) / double(expected) : 1.0;
    run.addedAtStartUs = startCount ? startSum / startCount : 0;
    run.addedAtEndUs = endCount ? endSum / endCount : 0;
    return run;
}

} // namespace

TEST(JitterBuffer, ArrivalPatterns)
{
    struct Case {
        const char* name;
        Arrivals arrivals;
        double maxMissing;
        int64_t maxAddedAtStartUs;
        int64_t maxAddedAtEndUs;
    };
    Arrivals burst = steady(30);
    for (size_t i = 0; i < 15; ++i)
        burst[i] = nominal(14); // 300 ms waiting for the receiver when it starts
    Arrivals calming = stalled(jittered(20, 7), 8);
    for (size_t i = calming.size(); i < 60 * 50; ++i)
        calming.push_back(std::max(calming.back(), nominal(i)));
    const Case cases[] = {
        {"steady", steady(30), 0.001, 40 * Ms, 40 * Ms},
        {"80 ± 20 ms with clumps", jittered(60, 1), 0.01, 100 * Ms, 100 * Ms},
        // Stalls past the target's cap, every second or two, cost what they exceed it by.
        {"stalls of 200 to 600 ms", stalled(jittered(60, 2), 3), 0.08, 300 * Ms, 320 * Ms},
        {"a burst at the start", burst, 0.001, 320 * Ms, 40 * Ms},
        {"jitter that calms down", calming, 0.06, 700 * Ms, 40 * Ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = play(c.arrivals, 20 * Ms);
        std::printf("%-26s missing %.2f%%, added %lld ms at the start, %lld ms at the end, target up to %lld ms\n", c.name,
                    100 * r.missing, (long long)(r.addedAtStartUs / Ms), (long long)(r.addedAtEndUs / Ms),
                    (long long)(r.mostTargetUs / Ms));
        EXPECT_LE(r.missing, c.maxMissing);
        EXPECT_LE(r.addedAtStartUs, c.maxAddedAtStartUs);
        EXPECT_LE(r.addedAtEndUs, c.maxAddedAtEndUs);
        // Never below the buffer length, never above the bound.
        EXPECT_GE(r.addedAtEndUs, 20 * Ms - 10 * Ms);
        EXPECT_LE(r.mostTargetUs, vx::WaveOut::maxTargetUs(20));
        // Excess goes a little at a time: at most a quarter of a block per take, none at once.
        EXPECT_LE(r.mostCutPerTakeUs, BlockUs / 4);
        EXPECT_EQ(r.droppedUs, 0);
    }
}

// The in-memory player hands out whole blocks whenever asked, and like a sound card's pull it
// takes lasting excess away: a backlog at the start does not stay as delay.
TEST(JitterBuffer, WholeBlocksLoseLastingExcessToo)
{
    Arrivals burst = steady(30);
    for (size_t i = 0; i < 15; ++i)
        burst[i] = nominal(14);
    const Outcome r = play(burst, 20 * Ms, true);
    EXPECT_LE(r.missing, 0.02);
    EXPECT_LE(r.addedAtEndUs, 40 * Ms);
    EXPECT_LE(r.mostCutPerTakeUs, BlockUs / 4);
}

// A backlog after an outage: beyond the hard bound the oldest goes at once, the rest a little
// at a time, until the delay is back to the target.
TEST(JitterBuffer, ABacklogBeyondTheHardBoundIsDroppedAtOnceTheRestGradually)
{
    Arrivals a = steady(40);
    for (size_t i = 250; i < 250 + 150; ++i) // 3 s of sound held back, then let go at once
        a[i] = nominal(399);
    const Outcome r = play(a, 20 * Ms);
    EXPECT_GT(r.droppedUs, 3000 * Ms - vx::WaveOut::hardBoundUs(20) - 2 * BlockUs);
    EXPECT_LT(r.droppedUs, 3000 * Ms - vx::WaveOut::hardBoundUs(20) + 2 * BlockUs);
    EXPECT_LE(r.mostCutPerTakeUs, BlockUs / 4);
    EXPECT_LE(r.addedAtEndUs, 40 * Ms);
}

TEST(JitterBuffer, AfterRunningDryItWaitsForTheTargetOrTheBlockLimit)
{
    int64_t now = 0;
    PlaybackQueue q(false, nullptr, Pcm8, 100 * Ms, [&now] { return now; });
    std::deque<vx::WaveHeader> blocks(20);
    for (vx::WaveHeader& b : blocks) {
        b.data.assign(BlockBytes, char(200));
        b.bufferLength = BlockBytes;
    }
    size_t next = 0;
    // Blocks in real time: nothing plays until 100 ms wait before the newest.
    for (; next < 5; ++next, now += BlockUs) {
        q.push(&blocks[next]);
        EXPECT_TRUE(q.take(BlockBytes).isEmpty()) << next;
        EXPECT_TRUE(q.depth().waiting);
    }
    q.push(&blocks[next++]);
    EXPECT_EQ(q.take(BlockBytes).size(), BlockBytes);
    EXPECT_FALSE(q.depth().waiting);

    // With a block limit of 3 (the owner drops beyond it) it plays once 3 wait.
    PlaybackQueue limited(false, nullptr, Pcm8, 100 * Ms, [&now] { return now; });
    limited.setBlockLimit(3);
    for (int i = 0; i < 2; ++i, now += BlockUs) {
        limited.push(&blocks[next++]);
        EXPECT_TRUE(limited.take(BlockBytes).isEmpty());
    }
    limited.push(&blocks[next++]);
    EXPECT_EQ(limited.take(BlockBytes).size(), BlockBytes);
}

// A block the owner dropped is missing sound, not a late one: the next block is on time and
// the target stays where it was.
TEST(JitterBuffer, ASkippedBlockIsNotJitter)
{
    int64_t now = 0;
    PlaybackQueue q(false, nullptr, Pcm8, 20 * Ms, [&now] { return now; });
    std::deque<vx::WaveHeader> blocks(400);
    for (vx::WaveHeader& b : blocks) {
        b.data.assign(BlockBytes, char(200));
        b.bufferLength = BlockBytes;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        now = int64_t(i) * BlockUs;
        if (i % 10 == 5)
            q.skip(BlockBytes);
        else
            q.push(&blocks[i]);
        q.take(BlockBytes);
    }
    EXPECT_LE(q.depth().spreadUs, 1 * Ms);
    EXPECT_EQ(q.depth().targetUs, 20 * Ms);
}

// A whole tone written at once with a buffer as long as the tone less its last block plays at
// once and whole.
TEST(JitterBuffer, AToneWrittenAtOnceWithItsLengthAsBufferPlaysAtOnce)
{
    int64_t now = 0;
    PlaybackQueue q(false, nullptr, Pcm8, 980 * Ms, [&now] { return now; });
    std::deque<vx::WaveHeader> blocks(50);
    for (vx::WaveHeader& b : blocks) {
        b.data.assign(BlockBytes, char(200));
        b.bufferLength = BlockBytes;
        q.push(&b);
    }
    EXPECT_EQ(q.take(50 * BlockBytes).size(), 50 * BlockBytes);
}

TEST(JitterBuffer, ACutCrossfadesInWholeFrames)
{
    struct Case {
        const char* name;
        PlaybackRates rates;
        QByteArray pcm;
        qsizetype frames, expectFrames;
    };
    QByteArray level8(160, char(200));
    QByteArray level16;
    for (int i = 0; i < 160; ++i) { // stereo, both channels at -1000
        const int16_t v = -1000;
        level16.append(reinterpret_cast<const char*>(&v), 2).append(reinterpret_cast<const char*>(&v), 2);
    }
    const Case cases[] = {
        {"8-bit mono", Pcm8, level8, 20, 20},
        {"16-bit stereo", {Rate * 4, Rate * 4, 4, 2}, level16, 20, 20},
        {"no more than half of the block", Pcm8, level8, 100, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pcm = c.pcm;
        EXPECT_EQ(vx::audio_detail::cutFrames(pcm, c.frames, c.rates), c.expectFrames);
        EXPECT_EQ(pcm.size(), c.pcm.size() - c.expectFrames * qsizetype(c.rates.pcmFrame));
        // A steady level stays the same across the join: no click, no hole.
        EXPECT_EQ(pcm, c.pcm.left(pcm.size()));
    }
}
