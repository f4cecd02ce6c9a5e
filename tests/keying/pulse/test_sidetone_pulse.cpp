// The sidetone through the real sound server: what it plays on the null sink comes back
// through the sink's monitor as a keyed 700 Hz tone with the element lengths of its speed,
// every letter whole and on the keying schedule however the sound stalls or the machine is
// kept busy.
#include "keying/CWSidetone.h"
#include "platform/AudioDevice.h"
#include "tests/keying/KeyingTestUtils.h"
#include "tests/keying/TakeJudge.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/PulseTest.h"
#include "tests/support/Wait.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

using vxtest::waitUntil;

namespace {

// The elements of the sidetone at a speed: dots and dashes.
vxtest::Elements SidetoneElements(int speed)
{
    const int dot = Sidetone::DotLength(speed);
    return {{dot, 3 * dot}};
}

// A take of the keying test: the null sink's monitor recorded from before `send` hands the open
// sidetone its text until half a second of silence follows the last tone (by the recording's own
// count), and the verdict on its holes.  Nothing when parec did not start.
std::optional<vxtest::HeardTake> KeyingTakeOf(const std::function<void()>& send, int speed)
{
    vxtest::TakeWatch watch;
    vxtest::MonitorRecorder rec;
    if (!rec.Start())
        return std::nullopt;
    vxtest::spin(300);
    send();
    vxtest::WaitUntilHeardOut(rec.captured, 10000);
    rec.Stop();
    vxtest::HeardTake take;
    take.x = vxtest::Samples(rec.captured);
    take.verdict = watch.Judge(take.x, SidetoneElements(speed));
    return take;
}

// Opens the sidetone on the null sink at 20 WPM.
::testing::AssertionResult OpenOnTheNullSink(TCWSidetone& st, int volume)
{
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
    if (sink < 0)
        return ::testing::AssertionFailure() << "no NullSink among " << vx::waveOutDeviceNames().join(", ").toStdString();
    st.SetDeviceID(uint32_t(sink));
    st.SetSpeed(20);
    st.SetVolume(volume);
    st.Open();
    if (!waitUntil([&] { return st.Active(); }))
        return ::testing::AssertionFailure() << "the sidetone did not open on the null sink";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SidetonePulse, KeysTestOnTheNullSink)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
    ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();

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

    // What is heard on the sink's monitor, judged by what the sidetone promises: on a busy
    // machine it drops characters it cannot start in time, whole, and starts one up to its
    // late limit late, so the text may come shorter and its letter spaces longer.  Every letter
    // heard is a letter of the text, in order, whole (its elements of their length at 20 WPM:
    // a dot is 60 ms, 480 samples), each within the late limit of its time.  A take in which
    // nothing was heard, or with a hole the sound server made in sound it held (TakeJudge.h),
    // is played again, at most three times; a hole of ours fails at once.
    const int dot = Sidetone::DotLength(20);
    std::vector<double> x;
    std::vector<vxtest::KeyedLetter> letters;
    vxtest::ServerHoles excused;
    std::string report;
    for (int take = 0; take < 3 && letters.empty(); ++take) {
        {
            QMutexLocker lock(&mutex);
            events.clear();
        }
        const std::optional<vxtest::HeardTake> t = KeyingTakeOf([&] {
            st.Send("TEST");
            ASSERT_TRUE(waitUntil([&] { return eventsNow().contains("key 0"); }, 10000));
        }, 20);
        if (!t)
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        if (HasFatalFailure())
            return;
        EXPECT_EQ(eventsNow(), (QStringList{"key 1", "key 0"}));
        x = t->x;
        report = t->verdict.report;
        ASSERT_NE(t->verdict.verdict, vxtest::HoleVerdict::Ours) << "take " << take << ": " << t->verdict.why << "; "
                                                                 << t->verdict.report;
        if (excused.Judged(take, t->verdict))
            letters = vxtest::KeyedLetters(x, dot);
    }
    ASSERT_FALSE(letters.empty()) << "no letter was heard whole in three takes; holes the sound server made:" << excused.Said();
    SCOPED_TRACE(report);
    EXPECT_EQ(vxtest::JudgeKeyedLetters(letters, "TEST", 20, (Sidetone::LateLimitMs + 50) * 1000), QString());
    for (const vxtest::KeyedLetter& l : letters)
        for (int n : l.tones)
            EXPECT_TRUE(std::abs(n - dot) <= dot / 5 || std::abs(n - 3 * dot) <= 3 * dot / 5)
                << "a tone of " << n << " samples in " << l.pattern.toStdString() << " at " << l.at;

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

// The keying test's judge tells a fault of ours from the sound server's on the real path: with
// the playback devices losing 15 ms of one write of sound in seven (zeroed, or left out of what
// is handed over), a take of the keying test is judged ours every time, never played again.  A
// take of which the sidetone handed over nothing (a machine so busy that it could start no
// character in time, and dropped them all) shows nothing of the judge and is played again: six
// takes at most for the two judged.
TEST(SidetonePulse, KeyingTestTakesWithSoundOfOursLostAreOurs)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    TCWSidetone st;
    ASSERT_TRUE(OpenOnTheNullSink(st, 4));
    for (const vx::PlaybackFault fault : {vx::PlaybackFault::Zeroed, vx::PlaybackFault::LeftOut}) {
        for (int take = 0, judged = 0; take < 6 && judged < 2; ++take) {
            SCOPED_TRACE(std::string(fault == vx::PlaybackFault::Zeroed ? "zeroed" : "left out") + ", take "
                         + std::to_string(take));
            const vxtest::FaultOfOurs lost(fault);
            const std::optional<vxtest::HeardTake> t = KeyingTakeOf([&] {
                st.Send("TEST");
                EXPECT_TRUE(waitUntil([&] { return st.Queued().isEmpty() && !st.KeyDown(); }, 10000));
            }, 20);
            if (!t)
                GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
            if (HasFailure())
                return;
            if (t->verdict.tonesHandedOver == 0 && take < 5)
                continue;
            ++judged;
            EXPECT_EQ(t->verdict.verdict, vxtest::HoleVerdict::Ours) << t->verdict.why << "; " << t->verdict.report;
            EXPECT_NE(t->verdict.why.find("sound lost before it was handed over"), std::string::npos) << t->verdict.why;
        }
    }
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
    TCWSidetone st;
    ASSERT_TRUE(OpenOnTheNullSink(st, 2));

    // A spell: two seconds of silence, then I and E at 20 WPM (three dots of 480 samples, the
    // first right after the silence).  A spell with a hole the sound server made in sound it
    // held (TakeJudge.h), or one the sidetone dropped a character of, cannot be judged and is
    // played again; a hole of ours fails.
    constexpr int Wanted = 4;
    int judged = 0;
    vxtest::ServerHoles excused;
    for (int spell = 0; spell < 3 * Wanted && judged < Wanted; ++spell) {
        vxtest::TakeWatch watch;
        vxtest::MonitorRecorder rec;
        if (!rec.Start())
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        vxtest::spin(2000);
        st.Send("IE");
        ASSERT_TRUE(waitUntil([&] { return st.Queued().isEmpty() && !st.KeyDown(); }, 5000));
        vxtest::spin(600);
        rec.Stop();
        const std::vector<double> x = vxtest::Samples(rec.captured);
        const vxtest::TakeVerdict verdict = watch.Judge(x, SidetoneElements(20));
        ASSERT_NE(verdict.verdict, vxtest::HoleVerdict::Ours) << "spell " << spell << ": " << verdict.why << "; "
                                                              << verdict.report;
        if (!excused.Judged(spell, verdict))
            continue;
        SCOPED_TRACE(verdict.report);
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
    EXPECT_EQ(judged, Wanted) << "too many spells cut up by the machine; holes the sound server made in sound it held:"
                              << excused.Said();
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
        st.OnKeyDown = [this](bool down) { keyed = keyed || down; };
        ASSERT_TRUE(OpenOnTheNullSink(st, 2));
    }

    // A new recording, then the text sent; waits until its first character went to the device.
    // False when the recorder did not start.
    bool Send(const QString& text)
    {
        rec = std::make_unique<vxtest::MonitorRecorder>();
        if (!rec->Start())
            return false;
        vxtest::spin(300);
        keyed = false;
        st.Send(text);
        EXPECT_TRUE(waitUntil([&] { return keyed.load(); }));
        return true;
    }

    // What was recorded once `tones` tones have sounded and half a second of silence came after
    // them.  Sound at the very start was on its way before the recording and is left out.
    std::vector<double> RecordedAfter(size_t tones)
    {
        const auto recorded = [&] {
            std::vector<double> x = vxtest::Samples(rec->captured);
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
        rec->Stop();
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
    std::unique_ptr<vxtest::MonitorRecorder> rec;
};

} // namespace

// A machine too busy to run the audio thread for a while must not cut an element apart: what
// the sound server plays of a character does not wait for this process.
TEST_F(SidetoneHeldUp, ElementsStayWhole)
{
    // "0": five dashes of 180 ms (1440 samples) with 60 ms (480) between them; the audio thread
    // is held up for 200 ms twice while it sounds.  A take with a hole the sound server made in
    // sound it held (TakeJudge.h) is played again, at most three times; a hole of ours fails.
    std::vector<double> x;
    std::vector<vxtest::ToneRun> runs;
    size_t at = 0;
    vxtest::ServerHoles excused;
    std::string report;
    for (int take = 0; take < 3; ++take) {
        vxtest::TakeWatch watch;
        if (!Send("0"))
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        vxtest::spin(150);
        vx::holdAudioThread(200);
        vxtest::spin(450);
        vx::holdAudioThread(200);
        x = RecordedAfter(5);
        runs = vxtest::ToneRuns(x);
        at = 0;
        while (!runs.empty() && !runs.front().tone) {
            at += size_t(runs.front().samples);
            runs.erase(runs.begin());
        }
        while (!runs.empty() && !runs.back().tone)
            runs.pop_back();
        const vxtest::TakeVerdict verdict = watch.Judge(x, SidetoneElements(20));
        ASSERT_NE(verdict.verdict, vxtest::HoleVerdict::Ours) << "take " << take << ": " << verdict.why << "; " << verdict.report;
        report = verdict.report;
        if (excused.Judged(take, verdict))
            break;
        runs.clear();
    }
    const std::string found = Described(runs);
    ASSERT_FALSE(runs.empty()) << "every take had a hole the sound server made in sound it held:" << excused.Said();
    SCOPED_TRACE(report);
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

namespace {

// A tone of the recording: where it starts, in samples from the recording's start, how long
// it sounds and its rise (as Onsets measures it; -1 when it did not rise out of silence).
struct HeardTone {
    size_t at;
    int length;
    int rise;
};

std::vector<HeardTone> HeardTones(const std::vector<double>& x)
{
    const std::vector<Onset> onsets = Onsets(x);
    std::vector<HeardTone> heard;
    size_t at = 0;
    for (const vxtest::ToneRun& r : vxtest::ToneRuns(x)) {
        if (r.tone) {
            int rise = -1;
            // The onset is where the tone leaves silence, a little before its level counts as tone.
            for (const Onset& o : onsets)
                if (o.at + 48 >= at && o.at <= at + 8)
                    rise = o.rise;
            heard.push_back({at, r.samples, rise});
        }
        at += size_t(r.samples);
    }
    return heard;
}

// What stalls while a text sounds: the audio thread (held up, as on a machine too busy to run
// it; or busy, held up 18 ms of every 20), or the sound server (stopped; or stuttering, stopped
// 40 ms of every 80, as on a machine too busy to run it), from atMs after the text was handed
// over (negative: before) for ms.
enum class Stalled { AudioThread, AudioThreadBusy, SoundServer, SoundServerStutter };

struct Stall {
    const char* name;
    const char* text;
    Stalled what;
    int atMs;
    int ms;
};

void PrintTo(const Stall& stall, std::ostream* os)
{
    *os << stall.name;
}

// A letter heard: its dots and dashes, and where its first tone starts in the recording.
struct HeardLetter {
    QString pattern;
    size_t at;
};

// The tones heard, read as letters: a gap of more than two dots ends one.
std::vector<HeardLetter> HeardLetters(const std::vector<HeardTone>& tones, int dot)
{
    std::vector<HeardLetter> letters;
    for (size_t i = 0; i < tones.size(); ++i) {
        const QChar symbol = tones[i].length > 2 * dot ? QLatin1Char('-') : QLatin1Char('.');
        if (i == 0 || tones[i].at - (tones[i - 1].at + size_t(tones[i - 1].length)) > size_t(2 * dot))
            letters.push_back({{}, tones[i].at});
        letters.back().pattern += symbol;
    }
    return letters;
}

// A sidetone at 20 WPM on a null sink: that of the test run's sound server, or of one of the
// test's own where the test stops its sound server.
class SidetoneKeepsTime : public ::testing::TestWithParam<Stall> {
protected:
    void SetUp() override
    {
        vx::MemoryAudio::use(false);
        QString sinkName = QStringLiteral("NullSink");
        if (OwnServer()) {
            VX_REQUIRE_PULSEAUDIO();
            ASSERT_TRUE(server.Start()) << server.Log().toStdString();
            // Before anything in this process speaks to a sound server.
            pointed.emplace(server.Address());
            sinkName = QStringLiteral("PrivateSink");
            monitor = QStringLiteral("vxprivate.monitor");
        } else {
            VX_REQUIRE_PULSE();
        }
        const int sink = vxtest::DeviceIndex(true, sinkName);
        if (sink < 0 && OwnServer())
            GTEST_SKIP() << "the sound server connection was made by an earlier test of this process: "
                            "run this test on its own";
        ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();
        st.SetDeviceID(uint32_t(sink));
        st.SetSpeed(20);
        st.SetVolume(2);
        st.Open();
        ASSERT_TRUE(waitUntil([&] { return st.Active(); }));
        if (OwnServer()) {
            // A new sound server's monitor sets in a while after its first listener.
            vxtest::MonitorRecorder warmUp;
            if (warmUp.Start(monitor))
                waitUntil([&] { return warmUp.captured.size() >= 16000; });
        }
        // A busy audio thread: held up again each time the last hold has nearly run out.  A
        // stuttering sound server: stopped and let go on in turn.
        busy.setTimerType(Qt::PreciseTimer);
        QObject::connect(&busy, &QTimer::timeout, [this] {
            if (vx::waveClockUs() >= busyUntilUs) {
                busy.stop();
                Resume();
            } else if (GetParam().what == Stalled::SoundServerStutter) {
                if (stopped)
                    Resume();
                else
                    Stop();
            } else {
                vx::holdAudioThread(18);
            }
        });
    }

    bool OwnServer() const
    {
        return GetParam().what == Stalled::SoundServer || GetParam().what == Stalled::SoundServerStutter;
    }

    // Starts the stall; the sound server's ends with Resume.
    void StartStall()
    {
        switch (GetParam().what) {
        case Stalled::AudioThread:
            vx::holdAudioThread(GetParam().ms);
            break;
        case Stalled::AudioThreadBusy:
            busyUntilUs = vx::waveClockUs() + int64_t(GetParam().ms) * 1000;
            vx::holdAudioThread(18);
            busy.start(20);
            break;
        case Stalled::SoundServer:
            Stop();
            break;
        case Stalled::SoundServerStutter:
            busyUntilUs = vx::waveClockUs() + int64_t(GetParam().ms) * 1000;
            Stop();
            busy.start(40);
            break;
        }
    }
    void Stop()
    {
        ::kill(pid_t(server.Pid()), SIGSTOP);
        stopped = true;
    }
    void Resume()
    {
        if (stopped)
            ::kill(pid_t(server.Pid()), SIGCONT);
        stopped = false;
    }
    void TearDown() override
    {
        busy.stop();
        Resume();
    }

    vxtest::PrivateSoundServer server;
    std::optional<vxtest::ScopedPulseServer> pointed;
    QString monitor = QStringLiteral("null.monitor");
    bool stopped = false;
    QTimer busy;
    int64_t busyUntilUs = 0;
    TCWSidetone st; // after the sound server, before which it closes
};

} // namespace

// However the sound stalls, the sidetone keeps to the keying schedule a character at a time:
// every letter heard is a letter sent, whole, starting within the late limit of its time, each
// element rising out of silence and sounding its whole length; a character it could not start
// in time is dropped whole, so it is back on time at once.
TEST_P(SidetoneKeepsTime, DropsWholeCharactersItCannotPlayInTime)
{
    const Stall& stall = GetParam();
    const QString text = QString::fromLatin1(stall.text);
    const int dot = Sidetone::DotLength(20);
    // Measured against the anchor, which itself may sound late by up to the limit: a letter
    // shows up to the limit early, or the limit and a margin late.
    constexpr int64_t MarginUs = 50000;
    constexpr int64_t EarlyUs = Sidetone::LateLimitMs * 1000;
    constexpr int64_t LimitUs = Sidetone::LateLimitMs * 1000 + MarginUs;

    // A take the machine disturbed beyond the stall (a sound server too busy to play in time
    // drops sound too, and its recording may miss the anchor; a hole it made in sound it held,
    // TakeJudge.h) is played again, at most three times; what is heard is judged in every other
    // take, and a hole of ours fails at once.
    bool judged = false;
    vxtest::ServerHoles excused;
    std::string unjudged; // why the other takes were played again
    for (int take = 0; take < 3 && !judged; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        vxtest::TakeWatch watch;
        vxtest::MonitorRecorder rec;
        if (!rec.Start(monitor))
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        vxtest::spin(300);
        // The recording's time: an "E" heard as soon as it is handed over, then a pause.
        const int64_t anchorUs = vx::waveClockUs();
        st.Send("E");
        vxtest::spin(1500);

        // The stall, the end of a stopped sound server's and the text, in their order.
        enum class Step { StallStarts, ServerResumes, TextSent };
        std::vector<std::pair<int, Step>> steps{{stall.atMs, Step::StallStarts}, {0, Step::TextSent}};
        if (stall.what == Stalled::SoundServer)
            steps.push_back({stall.atMs + stall.ms, Step::ServerResumes});
        std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const int64_t stepsFromUs = vx::waveClockUs() - int64_t(steps.front().first) * 1000;
        int64_t sentUs = 0;
        for (const auto& [atMs, step] : steps) {
            vxtest::spin(int(std::max<int64_t>(0, stepsFromUs + int64_t(atMs) * 1000 - vx::waveClockUs()) / 1000));
            if (step == Step::StallStarts) {
                StartStall();
            } else if (step == Step::ServerResumes) {
                Resume();
            } else {
                sentUs = vx::waveClockUs();
                st.Send(text);
            }
        }
        const int64_t stallFromUs = sentUs + int64_t(stall.atMs) * 1000;
        const int64_t stallUntilUs = stallFromUs + int64_t(stall.ms) * 1000;
        std::vector<int64_t> characterDues;
        const std::vector<vxtest::DueTone> due = vxtest::Scheduled(text, sentUs, 20, &characterDues);
        ASSERT_FALSE(due.empty());
        // Recorded until well past the last element, by the recording's own count: a busy
        // machine may hand it over late.
        const int64_t endUs = due.back().dueUs + int64_t(due.back().length) * 125;
        const auto covered = [&] {
            const std::vector<HeardTone> tones = HeardTones(vxtest::Samples(rec.captured));
            return !tones.empty()
                   && int64_t(rec.captured.size() / 2) > int64_t(tones[0].at) + (endUs - anchorUs) / 125 + 6000;
        };
        waitUntil(covered, int(std::max<int64_t>(0, endUs - vx::waveClockUs()) / 1000) + 10000);
        rec.Stop();
        busy.stop();
        Resume();

        const std::vector<double> x = vxtest::Samples(rec.captured);
        const std::vector<HeardTone> heard = HeardTones(x);
        std::string found;
        for (const HeardTone& h : heard)
            found += " " + std::to_string(h.at) + "+" + std::to_string(h.length) + "/" + std::to_string(h.rise);
        SCOPED_TRACE(std::to_string(x.size()) + " samples recorded; tones at+length/rise:" + found);
        const vxtest::TakeVerdict verdict = watch.Judge(x, SidetoneElements(20));
        SCOPED_TRACE(verdict.report);
        ASSERT_NE(verdict.verdict, vxtest::HoleVerdict::Ours) << verdict.why;
        if (!excused.Judged(take, verdict))
            continue;
        // Whatever else happened, no tone is cut or starts at full level.
        for (const HeardTone& h : heard) {
            EXPECT_TRUE(std::abs(h.length - dot) <= 40 || std::abs(h.length - 3 * dot) <= 40) << "cut at " << h.at;
            EXPECT_NEAR(h.rise, 30, 4) << "at " << h.at;
        }
        // The anchor: a dot alone, the pause after it.
        const std::vector<HeardLetter> letters = HeardLetters(heard, dot);
        const bool anchored = letters.size() >= 2 && letters[0].pattern == QLatin1String(".")
                              && int64_t(letters[1].at - letters[0].at) * 125 > sentUs - anchorUs - 300000;
        const std::string said = " take " + std::to_string(take) + ": ";
        if (!anchored) {
            unjudged += said + "the anchor was not heard (tones at+length/rise:" + found + "; " + verdict.report + ");";
            continue;
        }

        // Each letter heard is a character sent, after the one before it, due within those
        // bounds; where two are, the one as late as the letter before it, since the sidetone
        // plays on without a pause between one stall and the next.
        std::vector<bool> played(size_t(text.size()), false);
        int next = 0;
        int64_t lastLateUs = 0;
        for (size_t i = 1; i < letters.size(); ++i) {
            const int64_t atUs = anchorUs + (int64_t(letters[i].at) - int64_t(letters[0].at)) * 125;
            std::optional<int> best;
            int64_t bestLateUs = 0;
            for (int k = next; k < int(text.size()); ++k) {
                const auto first = std::find_if(due.begin(), due.end(), [k](const vxtest::DueTone& e) { return e.character == k; });
                if (first == due.end() || Sidetone::MorsePattern(text[k]) != letters[i].pattern)
                    continue;
                const int64_t lateUs = atUs - first->dueUs;
                if (lateUs < -EarlyUs || lateUs > LimitUs)
                    continue;
                if (!best || std::abs(lateUs - lastLateUs) < std::abs(bestLateUs - lastLateUs)) {
                    best = k;
                    bestLateUs = lateUs;
                }
            }
            ASSERT_TRUE(best.has_value()) << "letter " << i << " (" << letters[i].pattern.toStdString()
                                          << ") is no character sent, heard within the limit";
            played[size_t(*best)] = true;
            next = *best + 1;
            lastLateUs = bestLateUs;
        }
        // Nothing is dropped but what the stall made late: after it, everything is played.
        judged = true;
        int heardLetters = 0, sentLetters = 0;
        for (int k = 0; k < int(text.size()); ++k) {
            if (Sidetone::MorsePattern(text[k]).isEmpty())
                continue;
            ++sentLetters;
            heardLetters += played[size_t(k)];
            const int64_t dueUs = characterDues[size_t(k)];
            if (!played[size_t(k)] && (dueUs < stallFromUs - 100000 || dueUs > stallUntilUs + LimitUs + 100000)) {
                judged = false;
                unjudged += said + "character " + std::to_string(k) + " was not heard, due "
                            + std::to_string((dueUs - stallFromUs) / 1000) + " ms from the stall's start;";
            }
        }
        // However busy the machine, it does not silence the sidetone.
        if ((stall.what == Stalled::AudioThreadBusy || stall.what == Stalled::SoundServerStutter)
            && 2 * heardLetters < sentLetters) {
            judged = false;
            unjudged += said + std::to_string(heardLetters) + " of " + std::to_string(sentLetters) + " letters heard;";
        }
        if (!judged)
            unjudged += " (" + verdict.report + ")";
    }
    EXPECT_TRUE(judged) << "no take was heard whole outside the stall:" << unjudged
                        << " holes the sound server made in sound it held:" << excused.Said();
}

// Texts whose letters of one pattern lie more than 250 ms apart, so that a letter heard within
// the bounds is told from its neighbours.
INSTANTIATE_TEST_SUITE_P(
    Stalls, SidetoneKeepsTime,
    ::testing::Values(
        // The stream runs dry just before a character after a silence: its first element keeps
        // its rise, a little late.
        Stall{"AudioThreadBeforeACharacterAfterASilence", "0", Stalled::AudioThread, -10, 60},
        // Past the limit: the character is dropped whole, the next one sounds on time.
        Stall{"AudioThreadBeforeACharacterPastTheLimit", "0 E", Stalled::AudioThread, -10, 600},
        // Past the end of a character, with the next one after a pause.
        Stall{"AudioThreadPastTheEndOfACharacter", "E  E", Stalled::AudioThread, 50, 300},
        // Inside a word, from within its first letter to where the second is under way: the
        // first sounds whole, the second (whose dash could still start in time) is dropped
        // whole, the rest sound on time.
        Stall{"AudioThreadInsideAWord", "PARIS", Stalled::AudioThread, 600, 400},
        // Two seconds in the middle of a message.
        Stall{"AudioThreadTwoSecondsInAMessage", "MOM 0 MOTTO", Stalled::AudioThread, 1500, 2000},
        // A machine too busy to run the audio thread more than 2 ms of every 20 while a word
        // sounds: what is heard is whole letters, most of them.
        Stall{"AudioThreadBusyThroughAWord", "PARIS", Stalled::AudioThreadBusy, -10, 3000},
        // The sound server itself stalls, asking for nothing, and its stream runs dry.
        Stall{"SoundServerBeforeACharacter", "0 E", Stalled::SoundServer, -10, 400},
        // The sound server runs half the time while a word sounds: letters come late, and those
        // too late are dropped whole.
        Stall{"SoundServerStutteringThroughAWord", "PARIS", Stalled::SoundServerStutter, -10, 3000}),
    [](const ::testing::TestParamInfo<Stall>& info) { return std::string(info.param.name); });
