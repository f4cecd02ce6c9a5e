// The sidetone through the real sound server: what it plays on the null sink comes back
// through the sink's monitor as a keyed 700 Hz tone with the element lengths of its speed.
#include "keying/CWSidetone.h"
#include "platform/AudioDevice.h"
#include "tests/keying/KeyingTestUtils.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/PulseTest.h"
#include "tests/support/Wait.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <gtest/gtest.h>

using vxtest::waitUntil;

TEST(SidetonePulse, KeysTestOnTheNullSink)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = int(vx::waveOutDeviceNames().indexOf(QStringLiteral("NullSink")));
    const int mic = int(vx::waveInDeviceNames().indexOf(QStringLiteral("NullMic")));
    ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();
    ASSERT_GE(mic, 0) << vx::waveInDeviceNames().join(", ").toStdString();

    QMutex mutex;
    QStringList events;
    TCWSidetone st;
    st.OnActive = [&](bool v) {
        QMutexLocker lock(&mutex);
        events << QStringLiteral("active %1").arg(v);
    };
    st.OnKeyDown = [&](bool v) {
        QMutexLocker lock(&mutex);
        events << QStringLiteral("key %1").arg(v);
    };
    const auto eventsNow = [&] {
        QMutexLocker lock(&mutex);
        return events;
    };
    st.SetDeviceID(uint32_t(sink));
    st.SetSpeed(20);
    st.SetVolume(4);
    st.Open();
    ASSERT_TRUE(waitUntil([&] { return st.Active(); }));
    EXPECT_TRUE(waitUntil([&] { return eventsNow() == QStringList{"active 1"}; }, 2000)) << eventsNow().join(", ").toStdString();

    // A machine too busy to feed the sound server in time cuts gaps into the tone (a dot
    // split in two reads as another letter): such a take is heard again, at most three times.
    std::vector<double> x;
    for (int take = 0; take < 3; ++take) {
        {
            QMutexLocker lock(&mutex);
            events.clear();
        }
        vxtest::Recorder rec;
        ASSERT_TRUE(rec.Start(uint32_t(mic)));
        vxtest::spin(300);
        st.Send("TEST");
        ASSERT_TRUE(waitUntil([&] { return eventsNow().contains("key 0"); }, 5000));
        EXPECT_EQ(eventsNow(), (QStringList{"key 1", "key 0"}));
        vxtest::spin(800); // the last character and the server's latency
        rec.Stop();
        x = vxtest::Samples(rec.captured);
        if (x.size() > 8000u && vxtest::ReadMorse(x, 480) == "TEST")
            break;
    }
    ASSERT_GT(x.size(), 8000u) << "too little came back";
    EXPECT_EQ(vxtest::ReadMorse(x, 480), "TEST");

    // Element lengths in ms at 20 WPM (a dot is 60 ms): T, E, S (three dots), T, with the
    // letter spaces (three dots) and element spaces (one dot) between them.
    std::vector<double> tones, gaps;
    std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(x);
    while (!runs.empty() && !runs.front().tone)
        runs.erase(runs.begin());
    while (!runs.empty() && !runs.back().tone)
        runs.pop_back();
    for (const vxtest::ToneRun& r : runs)
        (r.tone ? tones : gaps).push_back(r.samples / 8.0);
    const std::vector<double> wantTones = {180, 60, 60, 60, 60, 180};
    const std::vector<double> wantGaps = {180, 180, 60, 60, 180};
    ASSERT_EQ(tones.size(), wantTones.size());
    ASSERT_EQ(gaps.size(), wantGaps.size());
    for (size_t i = 0; i < tones.size(); ++i)
        EXPECT_NEAR(tones[i], wantTones[i], wantTones[i] * 0.2) << "tone " << i;
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], wantGaps[i], wantGaps[i] * 0.2) << "gap " << i;

    // The tone is 700 Hz: the loudest 50 ms hold it far above its neighbours.
    double best = 0, other = 0;
    for (size_t at = 0; at + 400 <= x.size(); at += 200) {
        const std::vector<double> w(x.begin() + qsizetype(at), x.begin() + qsizetype(at) + 400);
        const double p = vxtest::tonePower(w, 700, 8000);
        if (p > best) {
            best = p;
            other = std::max(vxtest::tonePower(w, 500, 8000), vxtest::tonePower(w, 1000, 8000));
        }
    }
    EXPECT_GT(best, 100 * other);

    // Closed and opened again, it reports its state again.
    st.Close();
    ASSERT_TRUE(waitUntil([&] { return !st.Active(); }));
    {
        QMutexLocker lock(&mutex);
        events.clear();
    }
    st.Open();
    ASSERT_TRUE(waitUntil([&] { return st.Active(); }));
    st.Send("E");
    ASSERT_TRUE(waitUntil([&] { return eventsNow().contains("key 0"); }, 5000));
    EXPECT_EQ(eventsNow(), (QStringList{"active 1", "key 1", "key 0"}));
}

namespace {

// A tone's start in recorded sound: where it rises out of silence, how much silence came
// before, and its rise in samples from a fiftieth of its peak to nine tenths of it.
struct Onset {
    size_t at;
    size_t quietBefore;
    int rise;
};

std::vector<Onset> Onsets(const std::vector<double>& x)
{
    double full = 0;
    for (double v : x)
        full = std::max(full, std::abs(v));
    std::vector<Onset> out;
    size_t quiet = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::abs(x[i]) <= full / 50) {
            ++quiet;
            continue;
        }
        // A zero crossing inside a tone is a sample or two, a gap between elements hundreds.
        if (quiet >= 40) {
            double peak = 0;
            for (size_t k = i; k < std::min(x.size(), i + 80); ++k)
                peak = std::max(peak, std::abs(x[k]));
            size_t j = i;
            while (j < x.size() && std::abs(x[j]) < 0.9 * peak)
                ++j;
            out.push_back({i, quiet, int(j - i)});
        }
        quiet = 0;
    }
    return out;
}

} // namespace

TEST(SidetonePulse, FirstElementAfterSilenceRisesLikeTheOthers)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = int(vx::waveOutDeviceNames().indexOf(QStringLiteral("NullSink")));
    ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();
    TCWSidetone st;
    st.SetDeviceID(uint32_t(sink));
    st.SetSpeed(20);
    st.SetVolume(2);
    st.Open();
    ASSERT_TRUE(waitUntil([&] { return st.Active(); }));

    // A spell: two seconds of silence, then I and E at 20 WPM (three dots of 480 samples, the
    // first right after the silence).  A spell the machine cut up (an element split, shortened
    // or lost) cannot be judged and is played again.
    constexpr int Wanted = 4;
    int judged = 0;
    for (int spell = 0; spell < 3 * Wanted && judged < Wanted; ++spell) {
        vxtest::MonitorRecorder rec;
        if (!rec.Start())
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        vxtest::spin(2000);
        st.Send("IE");
        ASSERT_TRUE(waitUntil([&] { return st.Queued().isEmpty() && !st.KeyDown(); }, 5000));
        vxtest::spin(600);
        rec.Stop();
        const std::vector<double> x = vxtest::Samples(rec.captured);
        std::vector<int> tones;
        for (const vxtest::ToneRun& r : vxtest::ToneRuns(x))
            if (r.tone)
                tones.push_back(r.samples);
        const std::vector<Onset> onsets = Onsets(x);
        const bool whole = tones.size() == 3 && onsets.size() == 3 && onsets[0].quietBefore > 4000
                           && std::all_of(tones.begin(), tones.end(), [](int n) { return std::abs(n - 480) < 96; });
        if (!whole)
            continue;
        ++judged;
        std::string found;
        for (const Onset& o : onsets)
            found += " " + std::to_string(o.at) + "/" + std::to_string(o.quietBefore) + "/" + std::to_string(o.rise);
        // The envelope: 8/9 steps over the first 32 samples of every element.
        EXPECT_NEAR(onsets[1].rise, 30, 4) << "at/silence before/rise:" << found;
        EXPECT_NEAR(onsets[2].rise, onsets[1].rise, 1) << "at/silence before/rise:" << found;
        EXPECT_NEAR(onsets[0].rise, onsets[1].rise, 1) << "the first element after the silence; at/silence before/rise:"
                                                       << found;
    }
    EXPECT_EQ(judged, Wanted) << "too many spells cut up by the machine";
}

namespace {

// A sidetone at 20 WPM on the null sink, its monitor recorded from the start, for tests that
// hold the audio thread up while it sounds.
class SidetoneHeldUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_PULSE();
        vx::MemoryAudio::use(false);
        const int sink = int(vx::waveOutDeviceNames().indexOf(QStringLiteral("NullSink")));
        ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();
        st.OnKeyDown = [this](bool down) { keyed = keyed || down; };
        st.SetDeviceID(uint32_t(sink));
        st.SetSpeed(20);
        st.SetVolume(2);
        st.Open();
        ASSERT_TRUE(waitUntil([&] { return st.Active(); }));
        if (!rec.Start())
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        vxtest::spin(300);
    }

    // Sends the text and waits until its first character went to the device.
    void Send(const QString& text)
    {
        st.Send(text);
        ASSERT_TRUE(waitUntil([&] { return keyed.load(); }));
    }

    // What was recorded once `tones` tones have sounded and half a second of silence came after
    // them.  Sound at the very start was on its way before the recording and is left out.
    std::vector<double> RecordedAfter(size_t tones)
    {
        const auto recorded = [&] {
            std::vector<double> x = vxtest::Samples(rec.captured);
            const std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(x);
            if (!runs.empty() && runs.front().tone)
                std::fill_n(x.begin(), runs.front().samples, 0.0);
            return x;
        };
        const auto done = [&] {
            const std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(recorded());
            const auto heard = std::count_if(runs.begin(), runs.end(), [](const vxtest::ToneRun& r) { return r.tone; });
            return size_t(heard) >= tones && !runs.back().tone && runs.back().samples >= 4000;
        };
        EXPECT_TRUE(waitUntil(done, 10000));
        rec.Stop();
        return recorded();
    }

    // Tone (T) and silence (_) runs in samples, for failure messages.
    static std::string Described(const std::vector<vxtest::ToneRun>& runs)
    {
        std::string text;
        for (const vxtest::ToneRun& r : runs)
            text += (r.tone ? " T" : " _") + std::to_string(r.samples);
        return text;
    }

    std::atomic<bool> keyed{false}; // before the sidetone, whose thread sets it until it ends
    TCWSidetone st;
    vxtest::MonitorRecorder rec;
};

} // namespace

// A machine too busy to run the audio thread for a while must not cut an element apart: what
// the sound server plays of a character does not wait for this process.
TEST_F(SidetoneHeldUp, ElementsStayWhole)
{
    // "0": five dashes of 180 ms (1440 samples) with 60 ms (480) between them; the audio thread
    // is held up for 200 ms twice while it sounds.
    Send("0");
    vxtest::spin(150);
    vx::holdAudioThread(200);
    vxtest::spin(450);
    vx::holdAudioThread(200);
    const std::vector<double> x = RecordedAfter(5);

    std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(x);
    size_t at = 0;
    while (!runs.empty() && !runs.front().tone) {
        at += size_t(runs.front().samples);
        runs.erase(runs.begin());
    }
    while (!runs.empty() && !runs.back().tone)
        runs.pop_back();
    const std::string found = Described(runs);
    ASSERT_EQ(runs.size(), 9u) << "tone and silence runs in samples:" << found;
    for (size_t i = 0; i < runs.size(); ++i) {
        const vxtest::ToneRun& r = runs[i];
        EXPECT_NEAR(r.samples, r.tone ? 1440 : 480, 40) << "run " << i << " of" << found;
        if (r.tone) {
            // The level inside an element is even: peaks of 5 ms windows clear of its edges.
            double low = 1e9, high = 0;
            for (size_t w = at + 64; w + 40 <= at + size_t(r.samples) - 64; w += 40) {
                double peak = 0;
                for (size_t k = w; k < w + 40; ++k)
                    peak = std::max(peak, std::abs(x[k]));
                low = std::min(low, peak);
                high = std::max(high, peak);
            }
            EXPECT_LT(high - low, 0.1 * high) << "element " << i / 2 << " peaks from " << low << " to " << high;
        }
        at += size_t(r.samples);
    }
}

// Held up past the end of a character, the audio thread may find the stream run dry: the next
// character still keeps its whole rise.
TEST_F(SidetoneHeldUp, CharacterAfterAHoldUpPastTheLastRisesLikeIt)
{
    // "E" is a dot of 60 ms and a letter space of 180 ms; the second waits for the first.
    Send("EE");
    vxtest::spin(50);
    vx::holdAudioThread(400);
    const std::vector<double> x = RecordedAfter(2);
    const std::vector<Onset> onsets = Onsets(x);
    std::string found;
    for (const Onset& o : onsets)
        found += " " + std::to_string(o.at) + "/" + std::to_string(o.quietBefore) + "/" + std::to_string(o.rise);
    ASSERT_EQ(onsets.size(), 2u) << "at/silence before/rise:" << found << "; runs:" << Described(vxtest::ToneRuns(x));
    EXPECT_NEAR(onsets[0].rise, 30, 4) << "at/silence before/rise:" << found;
    EXPECT_NEAR(onsets[1].rise, onsets[0].rise, 1) << "at/silence before/rise:" << found;
}
