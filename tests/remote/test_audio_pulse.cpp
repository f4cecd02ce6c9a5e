// Capture and playback through the real sound server: a tone played on the null sink comes
// back through its monitor.
#include "PulseTest.h"
#include "platform/GsmCodec.h"
#include "remote/CallbackForm.h"
#include "remote/RAAudio.h"
#include "tests/remote/SoundCheck.h"
#include "tests/support/Wait.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

int indexOf(const QStringList& names, const QString& name)
{
    return int(names.indexOf(name));
}

struct RoundTrip {
    TCodec codec;
    uint8_t bits;
};

class PulseRoundTrip : public ::testing::TestWithParam<RoundTrip> {
};

} // namespace

TEST_P(PulseRoundTrip, TonePlayedComesBackThroughTheMonitor)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = indexOf(vx::waveOutDeviceNames(), QStringLiteral("NullSink"));
    const int mic = indexOf(vx::waveInDeviceNames(), QStringLiteral("NullMic"));
    ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();
    ASSERT_GE(mic, 0) << vx::waveInDeviceNames().join(", ").toStdString();

    const RoundTrip p = GetParam();
    TCallbackForm router;
    TRAAudio in, out;
    in.SetAudioComponent(actWaveIn);
    in.Prepare();
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    for (TRAAudio* a : {&in, &out}) {
        a->Codec().SetCodec(p.codec);
        a->Codec().SetBitsPerSample(p.bits);
        a->Codec().SetChannels(1);
        a->Codec().SetBufferLength(20);
    }
    in.Codec().SetDeviceID(uint32_t(mic));
    out.Codec().SetDeviceID(uint32_t(sink));
    out.Codec().SetBufferLength(980); // the whole tone is written at once: it plays once this much waits
    router.SetServerAudio(&in, &out);
    router.SetApplicationType(isRemoteServer);

    QByteArray captured;
    QStringList errors;
    in.OnAudioData = [&](void* data, uint32_t size) { captured.append(static_cast<char*>(data), qsizetype(size)); };
    in.OnException = [&](const QString& m) { errors << m; };
    out.OnException = [&](const QString& m) { errors << m; };

    in.SetActive(true);
    out.Open();
    ASSERT_TRUE(in.Active()) << errors.join('|').toStdString();
    ASSERT_TRUE(vxtest::waitUntil([&] { return out.Active(); })) << errors.join('|').toStdString();

    // One second of 700 Hz in 20 ms blocks, in the direction's own format (GSM is made from
    // 16-bit samples).
    const double rate = in.Codec().SamplesPerSec();
    const bool eightBit = p.bits == 8 && !IsGSMCodec(p.codec);
    const auto tone = vxtest::sine(700, rate, int(rate), 12000);
    QByteArray pcm;
    for (double v : tone) {
        const int16_t s = int16_t(std::lround(v));
        if (eightBit) {
            pcm.append(char(uint8_t(128 + s / 256)));
        } else {
            pcm.append(char(s & 0xFF));
            pcm.append(char((s >> 8) & 0xFF));
        }
    }
    QByteArray stream = pcm;
    if (IsGSMCodec(p.codec)) {
        vx::GsmEncoder enc;
        stream = enc.feed(pcm.constData(), size_t(pcm.size()));
    }
    const int block = int(in.Codec().BufferSize());
    for (qsizetype at = 0; at < stream.size(); at += block)
        out.Play(stream.constData() + at, int(std::min<qsizetype>(block, stream.size() - at)));

    // Wait until the tone has played through, plus the sound server's latency; a busy machine
    // delivers the capture late, so it is waited for until more than a second came back.
    vxtest::spin(1600);
    const auto samplesBack = [&] {
        return IsGSMCodec(p.codec) ? captured.size() / vx::GsmBytesPerBlock * vx::GsmSamplesPerBlock
                                   : captured.size() / (eightBit ? 1 : 2);
    };
    vxtest::waitUntil([&] { return samplesBack() > qsizetype(rate * 1.1); }, 5000);
    in.SetActive(false);
    out.Close();
    vxtest::spin(50);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();

    QByteArray back = captured;
    if (IsGSMCodec(p.codec)) {
        vx::GsmDecoder dec;
        back = dec.feed(captured.constData(), size_t(captured.size()));
    }
    std::vector<double> x;
    if (eightBit) {
        for (char c : back)
            x.push_back((double(uint8_t(c)) - 128.0) * 256.0);
    } else {
        for (qsizetype i = 0; i + 1 < back.size(); i += 2)
            x.push_back(double(int16_t(uint16_t(uint8_t(back[i])) | uint16_t(uint8_t(back[i + 1])) << 8)));
    }
    ASSERT_GT(x.size(), size_t(rate)) << "too little came back";

    // Strongest 100 ms window at 700 Hz: it must hold the tone's energy, well above other
    // frequencies.
    const int win = int(rate / 10);
    double best700 = 0, other = 0, total = 0;
    for (size_t at = 0; at + size_t(win) <= x.size(); at += size_t(win) / 2) {
        std::vector<double> w(x.begin() + qsizetype(at), x.begin() + qsizetype(at) + win);
        const double p700 = vxtest::tonePower(w, 700, rate);
        if (p700 > best700) {
            best700 = p700;
            other = std::max({vxtest::tonePower(w, 400, rate), vxtest::tonePower(w, 1100, rate), vxtest::tonePower(w, 1900, rate)});
            total = 0;
            for (double v : w)
                total += v * v;
            total /= double(w.size());
        }
    }
    // A sine of amplitude A has Goertzel power A²/4 here; the tone went out at 12000.
    const double amplitude = 2.0 * std::sqrt(best700);
    EXPECT_GT(amplitude, 6000.0);
    EXPECT_GT(best700, 100.0 * other);
    EXPECT_GT(2.0 * best700 / total, 0.8); // most of the window's energy is the tone
}

INSTANTIATE_TEST_SUITE_P(Formats, PulseRoundTrip,
                         ::testing::Values(RoundTrip{PCM8, 16}, RoundTrip{PCM22, 8}, RoundTrip{GSM610_8, 8}),
                         [](const auto& info) {
                             return CodecToString(info.param.codec).toStdString() + "_" + std::to_string(info.param.bits) + "bit";
                         });

// A playback that runs dry between bursts of sound, as the radio's input does when the
// operator pauses, plays each burst whole, and what the sink carries meanwhile is silence:
// nothing at full scale at the stream's start or in a pause.  (PipeWire's PulseAudio service
// once left such a stream silent after its first pause, and filled an 8-bit one's pauses with
// full scale.)  Judged at the sink's monitor, in 50 ms windows.
struct PauseCase {
    TCodec codec;
    uint8_t bits;
    int holdMs; // the audio thread held up this long in each pause: the stream runs dry
};

void PrintTo(const PauseCase& c, std::ostream* os)
{
    *os << CodecToString(c.codec).toStdString() << ' ' << int(c.bits) << " bit, held " << c.holdMs << " ms";
}

class PlaybackAfterPauses : public ::testing::TestWithParam<PauseCase> {
};

TEST_P(PlaybackAfterPauses, EachBurstIsHeardWholeAndThePausesAreSilent)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = indexOf(vx::waveOutDeviceNames(), QStringLiteral("NullSink"));
    ASSERT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();

    const PauseCase p = GetParam();
    constexpr int Bursts = 3;
    constexpr int BurstMs = 400;
    TCallbackForm router;
    TRAAudio in, out;
    in.SetAudioComponent(actWaveIn);
    in.Prepare();
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    out.Codec().SetCodec(p.codec);
    out.Codec().SetBitsPerSample(p.bits);
    out.Codec().SetChannels(1);
    out.Codec().SetDeviceID(uint32_t(sink));
    // A burst is one block.  The jitter buffer holds a new stream's first block back for the
    // buffer length and plays one that follows within twice that as it comes, so a longer
    // buffer would shorten the first pause to what the sound server's timing makes of 100 ms.
    out.Codec().SetBufferLength(BurstMs);
    router.SetServerAudio(&in, &out);
    router.SetApplicationType(isRemoteServer);
    QStringList errors;
    out.OnException = [&](const QString& m) { errors << m; };

    vxtest::MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start());
    out.Open();
    ASSERT_TRUE(vxtest::waitUntil([&] { return out.Active(); })) << errors.join('|').toStdString();

    // Three bursts of 400 ms of 700 Hz, each after 1.5 s with nothing to play.
    constexpr double Amplitude = 8000;
    const double rate = out.Codec().SamplesPerSec();
    const bool eightBit = p.bits == 8 && !IsGSMCodec(p.codec);
    vx::GsmEncoder enc; // one for the stream, as its frames carry state
    for (int b = 0; b < Bursts; ++b) {
        // Held late in the pause, well after the burst before has played.
        vxtest::spin(1100);
        if (p.holdMs > 0)
            vx::holdAudioThread(p.holdMs);
        vxtest::spin(400);
        QByteArray pcm;
        for (double v : vxtest::sine(700, rate, int(rate * BurstMs / 1000), Amplitude)) {
            const int16_t s = int16_t(std::lround(v));
            if (eightBit) {
                pcm.append(char(uint8_t(128 + s / 256)));
            } else {
                pcm.append(char(s & 0xFF));
                pcm.append(char((s >> 8) & 0xFF));
            }
        }
        if (IsGSMCodec(p.codec))
            pcm = enc.feed(pcm.constData(), size_t(pcm.size()));
        const int block = int(out.Codec().BufferSize());
        for (qsizetype at = 0; at < pcm.size(); at += block)
            out.Play(pcm.constData() + at, int(std::min<qsizetype>(block, pcm.size() - at)));
    }
    vxtest::spin(1500);
    out.Close();
    monitor.Stop();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();

    // Each window holds the tone or silence; the tone's windows make one run per burst.
    const std::vector<double> x = vxtest::SamplesOfPCM16(monitor.captured);
    constexpr size_t Window = 400; // 50 ms at 8000/s
    QList<int> runs; // windows of tone in a row
    QList<size_t> starts; // the window each run starts at
    bool inRun = false;
    double loudest = 0;
    double strongestDc = 0;
    for (size_t at = 0; at + Window <= x.size(); at += Window) {
        const std::vector<double> w(x.begin() + qsizetype(at), x.begin() + qsizetype(at + Window));
        const double tone = 2.0 * std::sqrt(vxtest::tonePower(w, 700, 8000));
        double sum = 0;
        for (double v : w) {
            sum += v;
            loudest = std::max(loudest, std::abs(v));
        }
        const bool heard = tone > Amplitude / 3;
        if (!heard)
            strongestDc = std::max(strongestDc, std::abs(sum / double(Window)));
        if (heard && !inRun) {
            runs << 0;
            starts << at / Window;
        }
        if (heard)
            ++runs.last();
        inRun = heard;
    }
    QStringList shown;
    for (qsizetype i = 0; i < runs.size(); ++i)
        shown << QStringLiteral("%1 ms at %2 ms").arg(runs[i] * 50).arg(starts[i] * 50);
    ASSERT_EQ(runs.size(), Bursts) << "tone heard in runs of " << shown.join(", ").toStdString();
    for (int r : runs)
        EXPECT_GE(r * 50, BurstMs - 100) << "a burst was cut: " << shown.join(", ").toStdString();
    // The tone peaks at 8000 (a sound server may mix a mono stream up by 3 dB); full scale is
    // a fault, as is any offset outside the tone.
    EXPECT_LT(loudest, 20000);
    EXPECT_LT(strongestDc, 500);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlaybackAfterPauses,
                         ::testing::Values(PauseCase{PCM8, 8, 0}, PauseCase{PCM8, 16, 0}, PauseCase{GSM610_8, 8, 0},
                                           PauseCase{PCM8, 8, 300}, PauseCase{PCM8, 16, 300}),
                         [](const auto& info) {
                             return CodecToString(info.param.codec).toStdString() + "_" + std::to_string(info.param.bits) + "bit"
                                 + (info.param.holdMs > 0 ? "_RunDry" : "");
                         });

TEST(PulseDevices, MissingDeviceIsReported)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    TCallbackForm router;
    TRAAudio out;
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    out.Codec().SetDeviceID(999);
    router.SetClientAudio(nullptr, &out);
    router.SetApplicationType(isRemoteClient);
    QStringList errors;
    out.OnException = [&](const QString& m) { errors << m; };
    out.Open();
    out.Open();
    EXPECT_EQ(errors, QStringList{"Cannot open Audio Output Device!\n\rThe specified resource does not exist."});
}

// Qt asks the sound server to drain a playback stream each time it runs dry and hands the
// answer to the sink object, even when it arrives after the stream was closed; playbacks that
// run dry over and over and are closed at any moment must leave no sink behind to be freed
// before that answer.
TEST(PulseDevices, PlaybacksClosedWhileRunningDryLeaveNothingBehind)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = indexOf(vx::waveOutDeviceNames(), QStringLiteral("NullSink"));
    ASSERT_GE(sink, 0);
    struct Ignore : vx::WaveCallback {
        void waveMessage(vx::WaveMessage, vx::WaveHeader*) override {}
    } callback;
    const vx::WaveFormatEx f = TRACodec().ACMWaveFormat().wfx; // PCM8, 8-bit mono
    constexpr int Streams = 4;
    std::vector<vx::WaveHeader> blocks(Streams * 60);
    for (vx::WaveHeader& b : blocks) {
        b.data.assign(8, char(128)); // a millisecond
        b.bufferLength = 8;
    }
    for (int i = 0; i < 40; ++i) {
        std::vector<std::unique_ptr<vx::WaveOut>> outs;
        for (int s = 0; s < Streams; ++s) {
            outs.push_back(std::make_unique<vx::WaveOut>());
            outs.back()->setBufferLength(10);
            ASSERT_EQ(outs.back()->open(uint32_t(sink), f, &callback), vx::WaveResult::Ok);
        }
        // A millisecond at a time, about as fast as it is played, so each stream runs dry
        // now and then.
        for (size_t b = 0; b < blocks.size(); b += Streams) {
            for (int s = 0; s < Streams; ++s)
                outs[size_t(s)]->write(&blocks[b + size_t(s)]);
            QCoreApplication::processEvents();
            QThread::usleep(900 + 50 * unsigned((i + int(b)) % 5));
        }
        for (auto& out : outs)
            out->close();
    }
    vxtest::spin(200);
}

namespace {

// Qt's debug output tells when Qt asks the sound server to drain a playback stream that ran dry
// (just before it asks), and when an answer comes, with the sink object it goes to.  At the
// first request the server is stopped (SIGSTOP), so that its answer comes only once it goes on.
class DrainStopsTheServer {
public:
    explicit DrainStopsTheServer(pid_t server)
    {
        Server = server;
        Stopped = false;
        AnswersToASink = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.pulseaudio.output.debug=true"));
        Previous = qInstallMessageHandler(&Handle);
    }
    ~DrainStopsTheServer()
    {
        qInstallMessageHandler(Previous);
        QLoggingCategory::setFilterRules(QString());
        ::kill(Server, SIGCONT);
    }
    static bool stopped() { return Stopped; }
    // Drains answered as done to a sink object (Qt's own drain at a stop names none).
    static int answersToASink() { return AnswersToASink; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && std::strcmp(context.category, "qt.multimedia.pulseaudio.output") == 0) {
            if (text.startsWith(QLatin1String("Draining stream")) && !Stopped.exchange(true))
                ::kill(Server, SIGSTOP);
            if (text.startsWith(QLatin1String("Stream drained: true")) && !text.endsWith(QLatin1String(" 0x0")))
                ++AnswersToASink;
            return;
        }
        Previous(type, context, text);
    }

    static inline pid_t Server = 0;
    static inline std::atomic<bool> Stopped{false};
    static inline std::atomic<int> AnswersToASink{0};
    static inline QtMessageHandler Previous = nullptr;
};

} // namespace

// The sound server may answer about a playback long after it was closed (a busy machine).  Qt
// asks it to drain a stream each time the stream runs dry, and that answer goes to the stream's
// sink; the audio layer sends no such drain (a stream that ran short has not ended), so no answer
// can find a sink that is gone.  Here the server stops for three seconds right as Qt asks, the
// playback is closed meanwhile, and once the server goes on no answer comes to a sink.  Qt's
// library is not instrumented, so a sink freed before an answer shows under AddressSanitizer
// only with freed memory filled (ASAN_OPTIONS max_free_fill_size and free_fill_byte): as a crash
// of Qt's sound server thread.
TEST(PulseDevices, APlaybackClosedWhileTheSoundServerIsHeldUpOutlivesItsAnswer)
{
    VX_REQUIRE_PULSEAUDIO();
    if (!FirstToUseSound())
        GTEST_SKIP() << "Qt's connection to the sound server was made by an earlier run in this process";
    vxtest::PrivateSoundServer server;
    // Without shared memory the server reads its requests one at a time, answering the drain
    // before it gets to the stream's removal.
    ASSERT_TRUE(server.Start({QStringLiteral("--disable-shm=yes")})) << server.Log().toStdString();
    vxtest::ScopedPulseServer pointAt(server.Address());
    vx::MemoryAudio::use(false);
    const int sink = indexOf(vx::waveOutDeviceNames(), QStringLiteral("PrivateSink"));
    if (sink < 0)
        GTEST_SKIP() << "Qt's connection to the sound server was made by an earlier test of this process: "
                        "run this test on its own";

    DrainStopsTheServer stopper(pid_t(server.Pid()));
    struct Ignore : vx::WaveCallback {
        void waveMessage(vx::WaveMessage, vx::WaveHeader*) override {}
    } callback;
    const vx::WaveFormatEx f = TRACodec().ACMWaveFormat().wfx; // PCM8, 8-bit mono
    vx::WaveHeader block;
    // 20 ms: within what the server asks for first, so it goes at once and the stream runs dry
    // only after it; enough for the server to start playing.
    block.data.assign(160, char(128));
    block.bufferLength = 160;
    auto out = std::make_unique<vx::WaveOut>();
    ASSERT_EQ(out->open(uint32_t(sink), f, &callback), vx::WaveResult::Ok);
    out->write(&block);
    // The stream runs dry after the block; Qt asks for the drain and the server stops.
    if (!vxtest::waitUntil([] { return DrainStopsTheServer::stopped(); }, 5000))
        GTEST_SKIP() << "Qt did not say that it asked the sound server to drain the stream (it did not run dry, "
                        "being kept fed, or a Qt other than 6.4)";
    const int answeredBefore = DrainStopsTheServer::answersToASink();
    out->close();
    out.reset();
    vxtest::spin(3000);
    ASSERT_EQ(::kill(pid_t(server.Pid()), SIGCONT), 0);

    // A playback opened now is ready once the server has caught up with all it was asked before.
    vx::WaveOut after;
    ASSERT_EQ(after.open(uint32_t(sink), f, &callback), vx::WaveResult::Ok);
    vxtest::spin(500);
    EXPECT_EQ(DrainStopsTheServer::answersToASink(), answeredBefore)
        << "a drain was sent for a stream that merely ran short, and its answer came after the close";
}

// A device set-up the sound server holds up past its caller's wait: the call fails at once
// (NotAnswering), the caller's device may go at once, and the set-up, when it ends, gives back
// what it made; until then further calls fail without waiting, and afterwards devices open as
// before.  Under AddressSanitizer (see CONTRIBUTING) a set-up that touched its caller's freed
// device shows here.
TEST(PulseDevices, ASetUpLeftRunningPastItsCallerGivesBackWhatItMade)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = indexOf(vx::waveOutDeviceNames(), QStringLiteral("NullSink"));
    const int mic = indexOf(vx::waveInDeviceNames(), QStringLiteral("NullMic"));
    ASSERT_GE(sink, 0);
    ASSERT_GE(mic, 0);
    struct Ignore : vx::WaveCallback {
        void waveMessage(vx::WaveMessage, vx::WaveHeader*) override {}
    } callback;
    const vx::WaveFormatEx f = TRACodec().ACMWaveFormat().wfx; // PCM8, 8-bit mono
    const auto settled = [&] {
        // One open and close, so that stopped sinks the server has answered for are gone.
        vx::WaveOut out;
        EXPECT_EQ(out.open(uint32_t(sink), f, &callback), vx::WaveResult::Ok);
        out.close();
        vxtest::spin(200);
        return vx::liveAudioObjects();
    };
    const vx::LiveAudioObjects before = settled();

    struct Case {
        const char* what;
        std::function<int()> open;
    };
    const Case cases[] = {
        {"playback", [&] {
             auto out = std::make_unique<vx::WaveOut>();
             return out->open(uint32_t(sink), f, &callback);
         }},
        {"capture", [&] {
             auto in = std::make_unique<vx::WaveIn>();
             return in->open(uint32_t(mic), f, &callback);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vx::holdAudioSetUps(2000);
        EXPECT_EQ(c.open(), vx::WaveResult::NotAnswering);
        vx::holdAudioSetUps(0);
        // The device is gone; its set-up still runs, holding what it made.
        EXPECT_EQ(vx::liveAudioObjects().workers, before.workers + 1);
        vx::WaveOut meanwhile;
        EXPECT_EQ(meanwhile.open(uint32_t(sink), f, &callback), vx::WaveResult::NotAnswering);
        bool answers = false;
        QObject waiter;
        vx::whenSoundServerAnswers(&waiter, [&] { answers = true; });
        ASSERT_TRUE(vxtest::waitUntil([&] { return answers; }, 5000));
        const vx::LiveAudioObjects after = settled();
        EXPECT_EQ(after.sinks, before.sinks);
        EXPECT_EQ(after.sources, before.sources);
        EXPECT_EQ(after.workers, before.workers);
    }
}
