// The remote station across a real IP path (tests/remote/PathRig.h): the server's and the
// client's modules in two network namespaces joined by the test path, as an operator meets a
// station in another country.  Sound both ways through delay, jitter and loss: whole, its delay
// bounded and steady; a link thinner than the codec: the delay stays bounded and the control
// link answers; a transmitter keyed through the link when the path is cut for good: released,
// the session ended at the server, the client told; a 30 s outage: sound and control back soon
// after, with no backlog played late.
#include "core/DMApplication.h"
#include "tests/remote/PathFixture.h"
#include "tests/support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using pathrig::Judge;
using pathrig::Verdict;
using vxtest::NetPath;
using vxtest::PathShape;
using vxtest::spin;
using vxtest::waitUntil;

namespace {

constexpr int64_t Second = 1000000;

void Print(const char* way, const char* when, const Verdict& v)
{
    std::printf("%-16s %-6s %7lld frames, %5.2f %% missing, delay median %6.1f ms, 95 %% %6.1f ms, worst %6.1f ms\n", way,
                when, (long long)v.frames, v.missingPercent, v.delayMs, v.delay95Ms, v.worstDelayMs);
    std::fflush(stdout);
}

struct PathCase {
    const char* name;
    PathShape shape;
    int seconds;         // of sound judged
    double addedDelayMs; // beyond the path's own delay
};
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundAcrossAPath : public AcrossAPath, public ::testing::WithParamInterface<PathCase> {};

} // namespace

// Sound judged by its delay in milliseconds is the program's timing, not the sanitizer's: the
// sanitizer tree runs the keying and outage cases, which guard the teardown of a dead link.
#if defined(__SANITIZE_ADDRESS__)
#define VX_SKIP_TIMED_SOUND() GTEST_SKIP() << "delay figures are not judged under the sanitizer"
#else
#define VX_SKIP_TIMED_SOUND() (void)0
#endif

// In-memory devices lose nothing of their own, so the share missing is what the link loses
// beyond a run without a path: at most 2 % of it.  With loss, two minutes are judged: now and
// then TCP stalls for longer than playback covers (some 300 ms of sound lost at once was seen),
// which in one minute alone is a share of its own.  The delay is judged where it starts and
// where it ends: a lost packet stalls TCP for about a round trip, which playback must cover,
// and the delay must not creep up.
TEST_P(SoundAcrossAPath, ArrivesWholeBothWaysWithItsDelayBoundedAndSteady)
{
    VX_SKIP_TIMED_SOUND();
    const PathCase c = GetParam();
    path->setShape(c.shape);
    Connect(true);
    StartStreams();
    const int64_t from = vx::waveClockUs() + 3 * Second; // past the start-up
    const int64_t to = from + c.seconds * Second;
    spin(int((to - vx::waveClockUs()) / 1000) + 1500); // the last frames still arrive

    for (bool toClient : {true, false}) {
        SCOPED_TRACE(Way(toClient));
        const Verdict whole = Judge(Source(toClient), Ear(toClient), from, to);
        const Verdict start = Judge(Source(toClient), Ear(toClient), from, from + 5 * Second);
        const Verdict end = Judge(Source(toClient), Ear(toClient), to - 5 * Second, to);
        Print(Way(toClient), "whole", whole);
        Print(Way(toClient), "start", start);
        Print(Way(toClient), "end", end);
        EXPECT_LE(whole.missingPercent, 2.0);
        EXPECT_LT(start.delayMs - c.shape.delayMs, c.addedDelayMs);
        EXPECT_LT(end.delayMs - c.shape.delayMs, c.addedDelayMs);
        // The buffer may grow early on as it learns the path's stalls; after that the delay
        // must not creep up.
        EXPECT_LT(end.delayMs - whole.delayMs, 100.0) << "the delay crept up";
        EXPECT_EQ(Source(toClient).LostAtSource(), 0) << "the capture device had no buffer for the sound";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SoundAcrossAPath,
    ::testing::Values(PathCase{"NoPath", {}, 20, 150}, PathCase{"Delay80", {80}, 30, 150},
                      PathCase{"Delay80Jitter20", {80, 20}, 30, 150}, PathCase{"Delay80Jitter20Loss1", {80, 20, 1.0}, 120, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// PCM8 16-bit is 128 kbit/s of sound; the path carries 96 kbit/s with 200 ms of queue
// at its bottleneck, as a home line does.  What cannot be carried is dropped at the sender,
// so the delay stays bounded, the control link sharing the path keeps answering, and the client
// says that the link is too thin for the codec.
TEST_F(AcrossAPath, AThinLinkKeepsTheDelayBoundedAndTheControlLinkAnswering)
{
    VX_SKIP_TIMED_SOUND();
    path->setShape({40, 0, 0, 96, 200});
    Connect(true);
    NoteHeartbeats();
    StartStreams();
    const int64_t start = vx::waveClockUs();
    spin(40000);
    const int64_t end = vx::waveClockUs() - Second;

    for (bool toClient : {true, false}) {
        SCOPED_TRACE(Way(toClient));
        const Verdict last = Judge(Source(toClient), Ear(toClient), end - 5 * Second, end);
        Print(Way(toClient), "end", last);
        EXPECT_LT(last.delayMs, 1000.0);
        EXPECT_LT(last.missingPercent, 90.0) << "hardly any sound gets through";
    }
    int answered = 0;
    int32_t slowest = 0;
    for (const auto& [at, ms] : beats)
        if (at > start + 10 * Second) {
            ++answered;
            slowest = std::max(slowest, ms);
        }
    std::printf("heartbeats over the last 30 s: %d, slowest %d ms\n", answered, slowest);
    EXPECT_GE(answered, 20);
    EXPECT_LT(slowest, 1000);
    // The operator is told why the sound has gaps.
    EXPECT_TRUE(home->audioLink().LinkNotice().contains("too thin")) << qPrintable(home->audioLink().LinkNotice());
}

struct KeyCase {
    const char* name;
    bool byPTT; // keyed through the audio link's PTT, otherwise by CAT relayed over the control link
};
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransmitterAcrossAPath : public AcrossAPath, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TransmitterAcrossAPath, IsReleasedWhenThePathIsCutForGoodAndTheSessionEnds)
{
    const KeyCase c = GetParam();
    path->setShape({80});
    Connect(false);
    home->control.OnConnection = [&](TConnection state, const QString& text) {
        clientStatus << QStringLiteral("%1 %2").arg(int(state)).arg(text);
    };
    std::function<bool()> keyed;
    if (c.byPTT) {
        home->audio.SetUsePTT(true);
        home->audioLink().SetTransmit(true);
        keyed = [&] { return shack->ptt->RTS; };
    } else {
        home->control.Send(QStringLiteral("A0:MX1;"));
        keyed = [&] { return shack->Transmitting(); };
    }
    ASSERT_TRUE(waitUntil(keyed, 5000)) << "the transmitter was not keyed";
    spin(2000);
    ASSERT_TRUE(keyed());
    ASSERT_TRUE(shack->ControlSessionOpen());
    ASSERT_TRUE(shack->AudioSessionOpen());

    path->setShape({80, 0, 100.0});
    QElapsedTimer sinceCut;
    sinceCut.start();
    const bool released = waitUntil([&] { return !keyed(); }, 10000);
    const qint64 releasedAt = sinceCut.elapsed();
    std::printf("%s released after %lld ms\n", c.name, (long long)releasedAt);
    EXPECT_TRUE(released) << "still transmitting 10 s after the path was cut";

    // The dead link is noticed: the server ends the sessions, as for a closed connection.
    const bool ended = waitUntil(
        [&] {
            return !shack->ControlSessionOpen() && !shack->AudioSessionOpen() && shack->events.contains("Disconnect W1AW");
        },
        int(std::max<qint64>(0, 120000 - sinceCut.elapsed())));
    std::printf("sessions %s after %lld ms; server events: %s\n", ended ? "ended" : "still open",
                (long long)sinceCut.elapsed(), qPrintable(shack->events.join(", ")));
    EXPECT_TRUE(ended) << "control session open: " << shack->ControlSessionOpen()
                       << ", audio session open: " << shack->AudioSessionOpen();

    // The client says so.
    const auto linkLostShown = [&] {
        return std::any_of(clientStatus.begin(), clientStatus.end(), [](const QString& s) {
            return !s.startsWith(QString::number(conConnected) + ' ') && !s.startsWith(QString::number(conConnecting) + ' ');
        });
    };
    const bool told = waitUntil([&] { return linkLostShown() && home->audioLink().ConnectionStatus() != cConnected; },
                                int(std::max<qint64>(0, 120000 - sinceCut.elapsed())));
    std::printf("client statuses: %s; audio link: %s\n", qPrintable(clientStatus.join(" | ")),
                qPrintable(ConnectionStatusText(home->audioLink().ConnectionStatus())));
    EXPECT_TRUE(told) << "the client still shows its links up";
}

INSTANTIATE_TEST_SUITE_P(Keying, TransmitterAcrossAPath, ::testing::Values(KeyCase{"Mox", false}, KeyCase{"PTT", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcrossAPath, AfterA30SecondOutageSoundAndControlComeBackSoonWithNoBacklog)
{
    path->setShape({80});
    Connect(true);
    NoteHeartbeats();
    StartStreams();
    spin(5000);

    path->setOutage(true);
    spin(30000);
    path->setOutage(false);
    const int64_t back = vx::waveClockUs();
    QElapsedTimer since;
    since.start();

    // Sound heard at the microphone after the path came back reaches each ear within 10 s.
    const auto fresh = [&](bool toClient) {
        const int64_t n = Ear(toClient).LastFrame();
        return n >= 0 && Source(toClient).CapturedUs(n) >= back;
    };
    std::optional<qint64> soundBack[2], controlBack;
    waitUntil(
        [&] {
            for (bool toClient : {true, false})
                if (!soundBack[toClient] && fresh(toClient))
                    soundBack[toClient] = since.elapsed();
            // A heartbeat sent after the path came back, answered.
            for (const auto& [at, ms] : beats)
                if (!controlBack && ms > 0 && at - int64_t(ms) * 1000 >= back)
                    controlBack = since.elapsed();
            return soundBack[0] && soundBack[1] && controlBack;
        },
        12000);
    for (bool toClient : {true, false}) {
        std::printf("%s back after %lld ms\n", Way(toClient), (long long)soundBack[toClient].value_or(-1));
        EXPECT_TRUE(soundBack[toClient] && *soundBack[toClient] <= 10000) << Way(toClient);
    }
    std::printf("control link back after %lld ms\n", (long long)controlBack.value_or(-1));
    EXPECT_TRUE(controlBack && *controlBack <= 10000);

    // From 10 s after the path's return the delay is what it was before, and nothing heard at
    // the microphone before the outage's end is played any more.
    spin(int(std::max<qint64>(0, 17000 - since.elapsed())));
    for (bool toClient : {true, false}) {
        SCOPED_TRACE(Way(toClient));
        const Verdict after = Judge(Source(toClient), Ear(toClient), back + 10 * Second, back + 15 * Second);
        Print(Way(toClient), "after", after);
        EXPECT_LT(after.delayMs - 80, 300.0);
        EXPECT_LT(after.missingPercent, 5.0);
        const int64_t beforeReturn = (back - Source(toClient).StartUs()) * pathrig::Rate / Second;
        const int64_t late = Ear(toClient).HeardLate(beforeReturn, back + 10 * Second);
        EXPECT_EQ(late, 0) << "frames of the outage's time played 10 s and more after the path came back";
    }
}
