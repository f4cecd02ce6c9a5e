// A remote client plays a voice message's sound file along with the server's router: the
// file sounds on the null sink in the background while the program goes on, and the abort
// action silences it.  A message file goes on the air: it plays whole on a busy machine.
#include "core/DMApplication.h"
#include "keying/DMDVK.h"
#include "keying/DMMessages.h"
#include "tests/core/ModuleDoubles.h"
#include "tests/keying/KeyingTestUtils.h"
#include "tests/keying/TakeJudge.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/keying/pulse/ToneFile.h"
#include "tests/remote/PulseTest.h"
#include "platform/SoundFilePlayer.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Power of the tone in 50 ms windows of the captured sound from `from` (a sample index) on:
// the loudest window.
double TonePeak(const QByteArray& captured, qsizetype from, double hz)
{
    const std::vector<double> x = vxtest::Samples(captured);
    double best = 0;
    for (size_t at = size_t(std::max<qsizetype>(0, from)); at + 400 <= x.size(); at += 200)
        best = std::max(best, vxtest::tonePower(std::vector<double>(x.begin() + qsizetype(at), x.begin() + qsizetype(at) + 400), hz, 8000));
    return best;
}

} // namespace

TEST(DVKPulse, AClientPlaysTheMessageFileInTheBackgroundUntilEscape)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int mic = vxtest::DeviceIndex(false, QStringLiteral("NullMic"));
    ASSERT_GE(mic, 0) << vx::waveInDeviceNames().join(", ").toStdString();

    // The monitor takes a while to deliver its first sound.
    vxtest::Recorder rec;
    ASSERT_TRUE(rec.Start(uint32_t(mic)));
    ASSERT_TRUE(vxtest::waitUntil([&] { return rec.captured.size() >= 3200; }, 10000));
    ScopedConfigHome home;
    QTemporaryDir dir;
    const QString folder = dir.filePath("voice msgs");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(vxtest::WriteToneFile(folder + "/msg4.wav", 1000, 4000));

    TApplicationRole dm;
    TDMApplication app;
    app.SetDM(&dm);
    app.IniRegistry()->WriteInteger("Client\\Application", "ApplicationType", isRemoteClient);
    app.IniRead();
    ASSERT_EQ(dm.ApplicationType(), isRemoteClient);
    RecordingClient client;
    TDMMessages msgs;
    TDMDVK dvk;
    dvk.SetDM(&dm);
    dvk.SetClient(&client);
    dvk.SetMessages(&msgs);
    dvk.SetPlayMessages(true);
    dvk.SetPlayMessagesFolder(folder);
    dvk.Open();
    msgs.SetDM(&dm);
    msgs.SetDVK(&dvk);
    msgs.SetModeType(mtPhone);

    vxtest::spin(300);
    const double quiet = TonePeak(rec.captured, 0, 1000);

    // A 10 ms timer of the GUI thread keeps its pace while the file plays.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longestGap = 0;
    int ticks = 0;
    QTimer gui;
    QObject::connect(&gui, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        ++ticks;
    });
    gui.start(10);

    QElapsedTimer call;
    call.start();
    msgs.MessageAction(4)->trigger();
    const qint64 callMs = call.elapsed();
    EXPECT_EQ(client.Lines, QStringList{"DV:MP4;"});
    EXPECT_TRUE(dvk.MessageFilePlaying());
    EXPECT_LT(callMs, 1000) << "the call waited for the sound";

    const qsizetype started = rec.captured.size() / 2;
    vxtest::spin(1200);
    EXPECT_TRUE(dvk.MessageFilePlaying());
    EXPECT_GT(ticks, 40);
    EXPECT_LT(longestGap, 500);
    const double playing = TonePeak(rec.captured, started, 1000);
    EXPECT_GT(playing, 100 * std::max(quiet, 1.0)) << "the file did not sound on the sink";

    // Escape asks the server's router to stop and silences this computer.
    msgs.EscapeAction->trigger();
    EXPECT_EQ(client.Lines, (QStringList{"DV:MP4;", "DV:MA;"}));
    EXPECT_FALSE(dvk.MessageFilePlaying());
    vxtest::spin(400); // the sound server's latency
    const qsizetype stopped = rec.captured.size() / 2;
    vxtest::spin(600);
    rec.Stop();
    EXPECT_LT(TonePeak(rec.captured, stopped, 1000), playing / 100) << "still sounding after Escape";
}

namespace {

// A take of a message file played on a busy machine: the null sink's monitor recorded from
// before the play until half a second of silence follows the tone (by the recording's own
// count), from the play on, with the verdict on its holes (a file of one tone: one element of
// its length).  The audio thread is held up 800 ms as the play starts, then 250 ms of every
// 400 to past its end: the sound server is given the file ahead, so nothing it misses is
// heard.  Nothing when parec did not start.
std::optional<vxtest::HeardTake> FileTakeOf(const QString& file, int fileSamples)
{
    vxtest::TakeWatch watch;
    vxtest::MonitorRecorder rec;
    if (!rec.Start())
        return std::nullopt;
    EXPECT_TRUE(vxtest::waitUntil([&] { return rec.captured.size() >= 3200; }, 10000));
    QTimer busy;
    busy.setTimerType(Qt::PreciseTimer);
    QObject::connect(&busy, &QTimer::timeout, [] { vx::holdAudioThread(250); });
    // Judged from the play on: a monitor's recording may begin with a few milliseconds of
    // what its sink played before (PipeWire's).
    const qsizetype playedAt = rec.captured.size() / 2;
    vx::SoundFilePlayer player;
    EXPECT_TRUE(player.play(file)) << player.lastError().toStdString();
    vx::holdAudioThread(800);
    QTimer::singleShot(1000, &busy, [&busy] {
        vx::holdAudioThread(250);
        busy.start(400);
    });
    EXPECT_TRUE(vxtest::waitUntil([&] { return !player.isPlaying(); }, 15000));
    busy.stop();
    vxtest::WaitUntilHeardOut(rec.captured, 5000);
    rec.Stop();
    vxtest::HeardTake take;
    take.x = vxtest::Samples(rec.captured.mid(playedAt * 2));
    take.verdict = watch.Judge(take.x, vxtest::Elements{{fileSamples}});
    return take;
}

} // namespace

// A message file is transmitted on the air, so it is no live sound that may break up: with the
// audio thread held up again and again while it plays (as on a machine too busy to run it),
// every sample of the file is heard at the sink's monitor, in one piece.  A 1.5 s tone at
// 22.05 kHz, as a recorder writes one.
TEST(DVKPulse, AMessageFilePlaysWholeOnABusyMachine)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    QTemporaryDir dir;
    const QString file = dir.filePath("msg1.wav");
    constexpr int FileMs = 1500;
    constexpr int FileSamples = FileMs * 8; // at the recording's 8000/s
    ASSERT_TRUE(vxtest::WriteToneFile(file, 1000, FileMs, 22050));

    // A take with a hole the sound server made in sound it held (TakeJudge.h: PipeWire's graph
    // starved on a loaded machine) is played again, at most three times; a hole of ours (sound
    // lost before it was handed over, or handed over late) fails at once.
    vxtest::ServerHoles excused;
    for (int take = 0; take < 3; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        const std::optional<vxtest::HeardTake> t = FileTakeOf(file, FileSamples);
        if (!t)
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        if (HasFailure())
            return;
        SCOPED_TRACE(t->verdict.report);
        ASSERT_NE(t->verdict.verdict, vxtest::HoleVerdict::Ours) << t->verdict.why;
        if (!excused.Judged(take, t->verdict))
            continue;
        std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(t->x);
        while (!runs.empty() && !runs.front().tone)
            runs.erase(runs.begin());
        while (!runs.empty() && !runs.back().tone)
            runs.pop_back();
        std::string found;
        for (const vxtest::ToneRun& r : runs)
            found += (r.tone ? " T" : " _") + std::to_string(r.samples);
        ASSERT_EQ(runs.size(), 1u) << "the tone came in pieces (tone and silence runs in samples at 8000/s):" << found;
        EXPECT_NEAR(runs.front().samples, FileSamples, 40) << "the tone heard is not the file's length";
        return;
    }
    FAIL() << "every take had a hole the sound server made in sound it held:" << excused.Said();
}

// The message file test's judge tells a fault of ours from the sound server's on the real path:
// with the playback devices losing 15 ms of one write of sound in seven (zeroed, or left out of
// what is handed over), a take of the message file is judged ours every time, never played
// again.
TEST(DVKPulse, MessageFileTakesWithSoundOfOursLostAreOurs)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    QTemporaryDir dir;
    const QString file = dir.filePath("msg1.wav");
    ASSERT_TRUE(vxtest::WriteToneFile(file, 1000, 1500, 22050));
    for (const vx::PlaybackFault fault : {vx::PlaybackFault::Zeroed, vx::PlaybackFault::LeftOut}) {
        SCOPED_TRACE(fault == vx::PlaybackFault::Zeroed ? "zeroed" : "left out");
        const vxtest::FaultOfOurs lost(fault);
        const std::optional<vxtest::HeardTake> t = FileTakeOf(file, 1500 * 8);
        if (!t)
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        if (HasFailure())
            return;
        EXPECT_EQ(t->verdict.verdict, vxtest::HoleVerdict::Ours) << t->verdict.why << "; " << t->verdict.report;
        EXPECT_NE(t->verdict.why.find("sound lost before it was handed over"), std::string::npos) << t->verdict.why;
    }
}
