// Qt Multimedia ends its sound server connection without its loop's lock, keeps that lock
// after a failed write, and drains a stream that merely ran short; the audio layer's
// definitions in front of libpulse mend all three.  These tests hold that in place.
#include "tests/keying/KeyingTestUtils.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/PulseTest.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QThread>
#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(PulseLocking, TheSharedLibrariesCallsReachTheProgramsOwnDefinitions)
{
    // Qt Multimedia resolves these by the process's global lookup: the program must export them.
    for (const char* name : {"pa_threaded_mainloop_new", "pa_threaded_mainloop_free", "pa_context_new",
                             "pa_context_new_with_proplist", "pa_context_disconnect", "pa_context_unref", "pa_stream_new",
                             "pa_stream_new_with_proplist", "pa_stream_begin_write", "pa_stream_write",
                             "pa_stream_set_underflow_callback", "pa_stream_drain"}) {
        void* found = dlsym(RTLD_DEFAULT, name);
        Dl_info info{};
        ASSERT_TRUE(found && dladdr(found, &info)) << name;
        EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath(),
                  QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
            << name << " is found in " << info.dli_fname;
    }
}

TEST(PulseLocking, ConnectionsEndedWithoutTheLockWhileTheServerSendsEventsEndCleanly)
{
    VX_REQUIRE_PULSE();
    // Without the lock taken for it this ends in one of libpulse's assertions or a crash within
    // a few hundred rounds.
    const QStringList volume{QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")};
    const QString before = vxtest::pactl(volume);
    QProcess helper;
    helper.start(QStringLiteral(VX_PULSE_UNLOCKED_END), {QStringLiteral("300")});
    ASSERT_TRUE(helper.waitForFinished(120000));
    const QByteArray err = helper.readAllStandardError();
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(helper.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(helper.readAllStandardOutput().trimmed(), "ended cleanly");
    // The tests after this one hear that sink as they found it.
    EXPECT_EQ(vxtest::pactl(volume).toStdString(), before.toStdString());
}

TEST(PulseLocking, APlaybackWrittenToAfterItsServerWentAwayLetsTheProcessGoOn)
{
    VX_REQUIRE_PULSEAUDIO();
    vxtest::PrivateSoundServer server;
    ASSERT_TRUE(server.Start()) << server.Log().toStdString();
    // Without the lock given back for Qt, its letting go of the lost connection waits for ever.
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), server.Address());
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(VX_QT_WRITE_AFTER_SERVER_GONE), {QString::number(server.Pid())});
    const bool ended = helper.waitForFinished(30000);
    if (!ended)
        helper.kill();
    ASSERT_TRUE(ended) << "the process never came to its end";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(helper.readAllStandardOutput().trimmed(), "ended");
}

// Qt's sink asks the sound server to drain a stream written to as it plays (push mode) each
// time it runs short.  PipeWire then throws away about 90 ms of the next sound written and
// plays a sliver after it; PulseAudio plays on.  Bursts written after pauses are heard whole.
TEST(PulseLocking, AStreamThatRanShortPlaysEverySampleWrittenAfter)
{
    VX_REQUIRE_PULSE();
    QAudioDevice nullSink;
    for (const QAudioDevice& d : QMediaDevices::audioOutputs())
        if (d.id() == "null")
            nullSink = d;
    if (nullSink.isNull())
        GTEST_SKIP() << "the test sound server has no null sink";
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // 150 ms ahead: a stream topped up only a few milliseconds ahead runs short wherever a busy
    // machine holds up this thread, and the holes that leaves are no fault of the sound server's.
    QAudioSink sink(nullSink, format);
    sink.setBufferSize(format.bytesForDuration(150000));
    vxtest::MonitorRecorder rec;
    if (!rec.Start())
        GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
    const auto runFor = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    };
    runFor(300);
    QIODevice* io = sink.start();
    ASSERT_NE(io, nullptr);
    constexpr int Bursts = 4;
    std::vector<qint64> written;
    int64_t phase = 0;
    for (int burst = 0; burst < Bursts; ++burst) {
        // As much tone as the stream takes for 300 ms, then nothing until it has run dry.
        qint64 bytes = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300) {
            QCoreApplication::processEvents();
            const qsizetype room = sink.bytesFree() & ~qsizetype(1);
            if (room > 0) {
                QByteArray tone(room, Qt::Uninitialized);
                auto* x = reinterpret_cast<qint16*>(tone.data());
                for (qsizetype i = 0; i < room / 2; ++i)
                    x[i] = qint16(8000 * std::sin(2 * M_PI * 700 * double(phase++) / 8000));
                bytes += io->write(tone);
            }
            QThread::msleep(2);
        }
        written.push_back(bytes / 2);
        runFor(500);
    }
    runFor(300);
    rec.Stop();
    sink.stop();

    // Where each burst starts and ends, in samples.  A busy machine may still leave a hole of a
    // few milliseconds in a burst (PipeWire plays a cycle of silence when its graph runs late),
    // so tone this close together is one burst; what the fault throws away is 90 ms.
    constexpr int Hole = 80;
    std::vector<std::pair<int, int>> heard;
    int at = 0;
    for (const vxtest::ToneRun& r : vxtest::ToneRuns(vxtest::Samples(rec.captured), 8000)) {
        if (r.tone) {
            if (!heard.empty() && at - heard.back().second <= Hole)
                heard.back().second = at + r.samples;
            else
                heard.emplace_back(at, at + r.samples);
        }
        at += r.samples;
    }
    std::string found;
    for (const auto& [from, to] : heard)
        found += " " + std::to_string(from) + ".." + std::to_string(to);
    SCOPED_TRACE("tone heard (samples):" + found);
    ASSERT_EQ(heard.size(), size_t(Bursts));
    for (int burst = 0; burst < Bursts; ++burst) {
        const int length = heard[size_t(burst)].second - heard[size_t(burst)].first;
        EXPECT_GE(length, written[size_t(burst)] - 120) << "burst " << burst;
        EXPECT_LE(length, written[size_t(burst)] + 4 * Hole) << "burst " << burst;
    }
}
