// Capture and playback through the real sound server: a tone played on the null sink comes
// back through its monitor.
#include "PulseTest.h"
#include "platform/GsmCodec.h"
#include "remote/CallbackForm.h"
#include "remote/RAAudio.h"
#include "tests/remote/SoundCheck.h"
#include "tests/support/Wait.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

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
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
    const int mic = vxtest::DeviceIndex(false, QStringLiteral("NullMic"));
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

namespace {

// Whose a hole in a burst is, by what the sound server reported of the stream since sinceUs.
// Each burst is one block of burstMs, so the stream runs dry at the end of each; one that ran dry
// inside a burst had its sound handed over too late to be played (ours); one that did not had it
// all in time, and the hole was made after it: by the sound server in what it held, or by the
// recorder.
std::string WhoseHole(const std::vector<vx::PlaybackUnderflow>& underflows, int64_t sinceUs, int burstMs)
{
    constexpr int64_t EdgeUs = 2000;
    const int64_t burstUs = int64_t(burstMs) * 1000;
    std::string inside, all;
    for (const vx::PlaybackUnderflow& u : underflows) {
        if (u.reportedUs < sinceUs)
            continue;
        const std::string at = std::to_string(u.streamUs / 1000) + " ms";
        all += (all.empty() ? "" : ", ") + at;
        const int64_t into = u.streamUs < 0 ? -1 : u.streamUs % burstUs;
        if (into > EdgeUs && into < burstUs - EdgeUs)
            inside += (inside.empty() ? "" : ", ") + at;
    }
    const std::string reported = " (the stream ran dry at " + (all.empty() ? std::string("none") : all) + " of its sound)";
    if (!inside.empty())
        return "ours: the stream ran dry inside a burst, at " + inside + ", its sound handed over late" + reported;
    if (all.empty())
        return "unknown: the sound server reported no underflow, not even at the ends of the bursts";
    return "not ours: the stream ran dry only at the ends of the bursts, so its sound was all there in time and the "
           "sound server lost some of what it held (or the recorder lost it)" + reported;
}

} // namespace

TEST_P(PlaybackAfterPauses, EachBurstIsHeardWholeAndThePausesAreSilent)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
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
    // The recorder hears the sink only a while after it starts (seconds, on a busy machine with
    // PipeWire): what played before was never recorded.
    ASSERT_TRUE(vxtest::waitUntil([&] { return monitor.captured.size() >= 1600; }, 10000)) << "the monitor is not recorded";
    QElapsedTimer recording;
    recording.start();
    const qsizetype recordedAtStart = monitor.captured.size();
    const int64_t openedUs = vx::waveClockUs();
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
    // The recorder gets what the sink played late on a busy machine: it is ended once it has
    // caught up (8000 samples/s, 16-bit), never with the last burst still on its way.
    vxtest::waitUntil([&] { return (monitor.captured.size() - recordedAtStart) / 16 >= recording.elapsed() - 100; }, 5000);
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
    const std::string whose = WhoseHole(vx::playbackUnderflows(), openedUs, BurstMs);
    ASSERT_EQ(runs.size(), Bursts) << "tone heard in runs of " << shown.join(", ").toStdString() << "; " << whose;
    for (int r : runs)
        EXPECT_GE(r * 50, BurstMs - 100) << "a burst was cut: " << shown.join(", ").toStdString() << "; " << whose;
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

// A device chosen by its place alone (settings from before device names were kept) is from its
// first open on the one found there, by the sound server's name for it; a name kept is opened
// wherever the list puts it, and one the server does not have is no device.
TEST(PulseDevices, ADeviceIsKeptByTheSoundServersNameForIt)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
    ASSERT_GE(sink, 0);
    TCallbackForm router;
    TRAAudio out;
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    out.Codec().SetDeviceID(uint32_t(sink));
    router.SetClientAudio(nullptr, &out);
    router.SetApplicationType(isRemoteClient);
    QStringList errors;
    out.OnException = [&](const QString& m) { errors << m; };
    out.Open();
    ASSERT_TRUE(vxtest::waitUntil([&] { return out.Active(); })) << errors.join('|').toStdString();
    out.Close();
    EXPECT_EQ(out.Codec().DeviceName(), "null");

    // The name wins over a place that now holds another device, or none.
    out.Codec().SetDevice({999, QStringLiteral("null")});
    out.Open();
    ASSERT_TRUE(vxtest::waitUntil([&] { return out.Active(); })) << errors.join('|').toStdString();
    out.Close();
    out.Codec().SetDevice({uint32_t(sink), QStringLiteral("vx_no_such_sink")});
    out.Open();
    EXPECT_FALSE(out.Active());
    EXPECT_EQ(errors, QStringList{"Cannot open Audio Output Device!\n\rThe specified resource does not exist."});
}

// Playbacks that run dry over and over and are closed at any moment, while the sound server
// asks for more and answers for them: nothing of a closed device is touched after its close
// (under AddressSanitizer too), and none of their streams is left behind.
TEST(PulseDevices, PlaybacksClosedWhileRunningDryLeaveNothingBehind)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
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
    EXPECT_EQ(vx::liveAudioObjects().sinks, 0);
    EXPECT_EQ(vx::liveAudioObjects().workers, 0);
}

