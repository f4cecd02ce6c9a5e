// Audio delay through the sound server, both ways.  Radio to client: the audio server captures
// the null sink's monitor (standing in for the radio's receive audio) and the audio client,
// connected to it over TCP on 127.0.0.1 in this same process, plays what it receives into that
// sink.  Client to radio: the audio client's microphone is the monitor, it transmits, and the
// audio server plays what it receives into the sink (the radio's transmit audio).  A short tone
// burst played into the sink therefore comes back once through the link; a recorder on the
// monitor hears both, and the time between their onsets, counted in recorded samples, is the
// delay.  The same is measured for a direct loop through the sound server (capture handed
// straight to playback, no link and no capture buffer): what the sound server itself adds.
// Each session connects anew, waits until start-up is over, sends one burst and disconnects.
//
// Target: in every session of either way, link delay <= capture buffer + 20 ms + the direct
// loop's delay.
// Usage: vx_bench_audio_delay [--sessions N] [--buffer MS] [--codec NAME] [--bits 8|16]
// Exit code 0 when every session meets the target, 1 when one misses, 2 when no sound server
// with the test null sink runs (scripts/pulse-start.sh starts one).
//
// With --path: both ways across the test network path instead (tests/remote/PathRig.h: 80 ms
// ± 20 ms one way, and --loss PERCENT of the packets lost), VornixServer's and VornixClient's
// modules in two network namespaces with in-memory sound devices, a counted stream each way
// for --seconds S (60).  Reported: the share of the sound missing and the delay the link adds
// beyond the path's own, at the start and at the end.  Targets: at most 2 % missing, less than
// 150 ms added (300 ms with loss, where a lost packet stalls TCP for about a round trip).
// Needs root for the namespaces (exit 2 without).
#include "BenchTargets.h"
#include "core/DMApplication.h"
#include "platform/AudioDevice.h"
#include "platform/VolumeControl.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/PathRig.h"
#include "tests/remote/PulseTest.h"
#include "tests/support/Wait.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr uint32_t RecordRate = 48000;
constexpr int BurstMs = 5;
constexpr int BurstHz = 1000;
constexpr int Threshold = 8000; // of a burst that reaches about 25,000

vx::WaveFormatEx Pcm(uint32_t rate, uint16_t bits)
{
    return vx::pcmWaveFormat(rate, 1, bits);
}

std::unique_ptr<vx::WaveHeader> Header(uint32_t bytes)
{
    auto h = std::make_unique<vx::WaveHeader>();
    h->data.assign(bytes, 0);
    h->bufferLength = bytes;
    return h;
}

// Records the sink's monitor without gaps: many short buffers, each queued again at once.
class TRecorder final : public vx::WaveCallback {
public:
    bool Open(uint32_t device)
    {
        if (FDevice.open(device, Pcm(RecordRate, 16), this) != vx::WaveResult::Ok)
            return false;
        for (int i = 0; i < 200; ++i) {
            FHeaders.push_back(Header(RecordRate * 2 / 200)); // 5 ms each, a second in all
            FDevice.addBuffer(FHeaders.back().get());
        }
        return FDevice.start() == vx::WaveResult::Ok;
    }
    void Close() { FDevice.close(); }
    void Clear() { FSamples.clear(); }
    const std::vector<int16_t>& Samples() const { return FSamples; }

    void waveMessage(vx::WaveMessage message, vx::WaveHeader* h) override
    {
        if (message != vx::WaveMessage::InData || !FDevice.isOpen())
            return;
        for (uint32_t i = 0; i + 1 < h->bytesRecorded; i += 2) {
            int16_t s;
            std::memcpy(&s, h->data.data() + i, 2);
            FSamples.push_back(s);
        }
        h->bytesRecorded = 0;
        FDevice.addBuffer(h);
    }

private:
    vx::WaveIn FDevice;
    std::vector<std::unique_ptr<vx::WaveHeader>> FHeaders;
    std::vector<int16_t> FSamples;
};

// Plays a few periods of a tone, in the link's own format, into the sink.
class TBurst final : public vx::WaveCallback {
public:
    bool Open(uint32_t device, const vx::WaveFormatEx& format)
    {
        FFormat = format;
        return FDevice.open(device, format, this) == vx::WaveResult::Ok;
    }
    void Close() { FDevice.close(); }
    void Play()
    {
        const uint32_t rate = FFormat.nSamplesPerSec;
        const int n = int(rate) * BurstMs / 1000;
        auto h = std::make_unique<vx::WaveHeader>();
        for (int i = 0; i < n; ++i) {
            const double v = std::sin(2.0 * M_PI * BurstHz * i / rate) * 0.8;
            if (FFormat.wBitsPerSample == 8) {
                h->data.push_back(char(uint8_t(std::lround(128 + 127 * v))));
            } else {
                const auto s = int16_t(std::lround(32767 * v));
                h->data.push_back(char(s & 0xFF));
                h->data.push_back(char((s >> 8) & 0xFF));
            }
        }
        // Silence after it: the sound server starts a stream only once it holds enough.
        const char zero = FFormat.wBitsPerSample == 8 ? char(128) : char(0);
        h->data.resize(h->data.size() + FFormat.nAvgBytesPerSec / 5, zero);
        h->bufferLength = uint32_t(h->data.size());
        vx::WaveHeader* raw = h.get();
        FPlaying[raw] = std::move(h);
        FDevice.write(raw);
    }
    void waveMessage(vx::WaveMessage message, vx::WaveHeader* h) override
    {
        if (message == vx::WaveMessage::OutDone)
            FPlaying.erase(h);
    }

private:
    vx::WaveOut FDevice;
    vx::WaveFormatEx FFormat;
    std::map<vx::WaveHeader*, std::unique_ptr<vx::WaveHeader>> FPlaying;
};

// The sound server alone: capture handed to playback in 1 ms pieces as soon as it arrives,
// the playback with the same buffer as the audio client's.
class TDirectLoop final : public vx::WaveCallback {
public:
    bool Open(uint32_t mic, uint32_t sink, const vx::WaveFormatEx& format, uint32_t bufferMs)
    {
        FOut.setBufferLength(bufferMs);
        if (FOut.open(sink, format, this) != vx::WaveResult::Ok || FIn.open(mic, format, this) != vx::WaveResult::Ok)
            return false;
        const uint32_t piece = std::max<uint32_t>(format.nBlockAlign, format.nAvgBytesPerSec / 1000);
        for (int i = 0; i < 500; ++i) {
            FHeaders.push_back(Header(piece));
            FIn.addBuffer(FHeaders.back().get());
        }
        return FIn.start() == vx::WaveResult::Ok;
    }
    void Close()
    {
        FIn.close();
        FOut.close();
        FPlaying.clear();
        FHeaders.clear();
    }
    void waveMessage(vx::WaveMessage message, vx::WaveHeader* h) override
    {
        if (message == vx::WaveMessage::OutDone) {
            FPlaying.erase(h);
        } else if (message == vx::WaveMessage::InData && FIn.isOpen()) {
            if (h->bytesRecorded > 0) {
                auto out = Header(h->bytesRecorded);
                std::memcpy(out->data.data(), h->data.data(), h->bytesRecorded);
                vx::WaveHeader* raw = out.get();
                FPlaying[raw] = std::move(out);
                FOut.write(raw);
            }
            h->bytesRecorded = 0;
            FIn.addBuffer(h);
        }
    }

private:
    vx::WaveIn FIn;
    vx::WaveOut FOut;
    std::vector<std::unique_ptr<vx::WaveHeader>> FHeaders;
    std::map<vx::WaveHeader*, std::unique_ptr<vx::WaveHeader>> FPlaying;
};

// Milliseconds from the burst's onset to the onset of its first return, or nothing when the
// recording holds no burst followed by silence and a return.
std::optional<double> Delay(const std::vector<int16_t>& x)
{
    const auto loud = [&](size_t i) { return std::abs(int(x[i])) > Threshold; };
    size_t i = 0;
    while (i < x.size() && !loud(i))
        ++i;
    if (i == x.size())
        return std::nullopt;
    const size_t burst = i;
    // The burst ends with 2 ms of silence.
    const size_t quiet = RecordRate * 2 / 1000;
    size_t run = 0;
    for (++i; i < x.size() && run < quiet; ++i)
        run = loud(i) ? 0 : run + 1;
    while (i < x.size() && !loud(i))
        ++i;
    if (i == x.size())
        return std::nullopt;
    return double(i - burst) * 1000.0 / RecordRate;
}

bool Check(const char* what, bool ok)
{
    std::printf("%-60s %s\n", what, ok ? "ok" : "MISSED");
    return ok;
}

// Both ways across the test network path; the exit code.
int AcrossThePath(int seconds, double lossPercent)
{
    QTemporaryDir folders;
    qputenv("XDG_CONFIG_HOME", (folders.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (folders.path() + "/data").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", folders.path().toLocal8Bit());
    vx::MemoryAudio::use(true);
    TDMApplication settings;
    vxtest::NetPath path;
    if (!path.ok()) {
        std::fprintf(stderr, "vx_bench_audio_delay: no test network path (run as root): %s\n", qPrintable(path.error()));
        return 2;
    }
    const vxtest::PathShape shape{80, 20, lossPercent};
    path.setShape(shape);
    std::printf("path: %d ms ± %d ms one way, %.1f %% loss; PCM8 16-bit mono, %u ms buffers; %d s of sound\n",
                shape.delayMs, shape.jitterMs, shape.lossPercent, pathrig::BufferMs, seconds);

    std::unique_ptr<pathrig::Shack> shack;
    {
        auto in = path.ServerSide();
        shack = std::make_unique<pathrig::Shack>();
    }
    auto in = path.ClientSide();
    auto home = std::make_unique<pathrig::Home>(quint16(shack->rig.control.Port()), shack->audioPort);
    home->control.Connect();
    home->audio.Connect();
    TBenchTargets targets;
    const bool up = vxtest::waitUntil([&] { return home->link().LoggedIn() && vx::MemoryAudio::output(pathrig::ClientSink); }, 15000);
    if (up) {
        home->audioLink().SetTransmit(true);
        pathrig::Streams streams;
        streams.Start();
        const int64_t from = vx::waveClockUs() + 3000000; // past the start-up
        const int64_t to = from + int64_t(seconds) * 1000000;
        vxtest::spin(int((to - vx::waveClockUs()) / 1000) + 1500);
        const double limit = lossPercent > 0 ? 300 : 150;
        for (bool toClient : {true, false}) {
            const std::string way = toClient ? "radio to client" : "client to radio";
            const pathrig::StreamSource& source = toClient ? streams.toClient : streams.toServer;
            const pathrig::StreamEar& ear = toClient ? streams.atClient : streams.atServer;
            const pathrig::Verdict whole = pathrig::Judge(source, ear, from, to);
            const pathrig::Verdict start = pathrig::Judge(source, ear, from, from + 5000000);
            const pathrig::Verdict end = pathrig::Judge(source, ear, to - 5000000, to);
            std::printf("%s: delay median %.1f ms, 95 %% %.1f ms, worst %.1f ms\n", way.c_str(), whole.delayMs,
                        whole.delay95Ms, whole.worstDelayMs);
            targets.Share(way + ": sound missing", whole.missingPercent, 2.0);
            targets.Times(way + ": delay added at the start (median of 5 s)", {start.delayMs - shape.delayMs}, limit);
            targets.Times(way + ": delay added at the end (median of 5 s)", {end.delayMs - shape.delayMs}, limit);
        }
    } else {
        targets.Fail("the links did not come up across the path");
    }
    home->audio.Disconnect();
    home->control.Disconnect();
    shack->rig.audio.Close();
    shack->rig.control.Close();
    vxtest::spin(100);
    home.reset();
    shack.reset();
    vx::MemoryAudio::use(false);
    std::printf("%s\n", targets.AllMet() ? "PASS" : "FAIL");
    return targets.ExitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (app.arguments().contains("--path")) {
        int seconds = 60;
        double loss = 0;
        const QStringList args = app.arguments();
        for (qsizetype a = 1; a + 1 < args.size(); ++a) {
            if (args[a] == "--seconds")
                seconds = std::max(10, args[a + 1].toInt());
            else if (args[a] == "--loss")
                loss = std::clamp(args[a + 1].toDouble(), 0.0, 100.0);
        }
        return AcrossThePath(seconds, loss);
    }
    int sessions = 5;
    int bufferMs = 20;
    TCodec codec = PCM8;
    int bits = 8;
    const QStringList args = app.arguments();
    for (qsizetype a = 1; a + 1 < args.size(); a += 2) {
        if (args[a] == "--sessions")
            sessions = std::max(1, args[a + 1].toInt());
        else if (args[a] == "--buffer")
            bufferMs = std::max(10, args[a + 1].toInt());
        else if (args[a] == "--codec")
            codec = StringToCodec(args[a + 1]);
        else if (args[a] == "--bits")
            bits = args[a + 1].toInt() == 16 ? 16 : 8;
    }
    if (IsGSMCodec(codec)) {
        std::fprintf(stderr, "vx_bench_audio_delay: measures PCM links only\n");
        return 1;
    }

    vx::VolumeControl probe;
    const int sink = vxtest::DeviceIndex(true, "NullSink");
    const int mic = vxtest::DeviceIndex(false, "NullMic");
    if (!probe.connectToServer() || sink < 0 || mic < 0) {
        std::fprintf(stderr, "vx_bench_audio_delay: no sound server with the test null sink in XDG_RUNTIME_DIR; "
                             "start one with scripts/pulse-start.sh (after sourcing scripts/test-env.sh)\n");
        return 2;
    }

    TRACodec format;
    format.SetCodec(codec);
    format.SetBitsPerSample(uint8_t(bits));
    format.SetChannels(1);
    const vx::WaveFormatEx wave = format.ACMWaveFormat().wfx;

    TRecorder recorder;
    TBurst burst;
    if (!recorder.Open(uint32_t(mic)) || !burst.Open(uint32_t(sink), wave)) {
        std::fprintf(stderr, "vx_bench_audio_delay: cannot open the null sink or its monitor\n");
        return 2;
    }

    // One measurement: the loop runs, start-up settles, a burst goes out and its return is
    // timed; then the loop stops and the sink falls silent again.
    const auto measure = [&](const std::function<bool()>& start, const std::function<void()>& stop) -> std::optional<double> {
        const bool started = start();
        vxtest::spin(1000);
        recorder.Clear();
        vxtest::spin(100);
        if (started)
            burst.Play();
        vxtest::spin(600);
        const std::optional<double> delay = started ? Delay(recorder.Samples()) : std::nullopt;
        stop();
        vxtest::spin(300);
        return delay;
    };

    // The audio client module as the client program sets it up; the direct loop plays
    // with the same buffer.
    TDMAudioClient client;
    TCallbackForm clientRouter;
    clientRouter.SetClientAudio(client.RAAudioIn(), client.RAAudioOut());
    clientRouter.SetApplicationType(isRemoteClient);
    TRACodec& receive = client.RAAudioOut()->Codec();
    receive.SetCodec(codec);
    receive.SetBitsPerSample(uint8_t(bits));
    receive.SetChannels(1);
    receive.SetDeviceID(uint32_t(sink));
    client.SetHost("127.0.0.1");
    client.SetUsername("W1AW");
    client.SetPassword("bench");
    const uint32_t playbackMs = client.RAAudioOut()->Codec().BufferLength();

    std::printf("codec %s, %d bit, capture buffer %d ms, playback buffer %u ms, %d sessions\n",
                qPrintable(CodecToString(codec)), bits, bufferMs, playbackMs, sessions);

    // The sound server alone.
    std::vector<double> direct;
    for (int s = 0; s < sessions; ++s) {
        TDirectLoop loop;
        const auto d = measure([&] { return loop.Open(uint32_t(mic), uint32_t(sink), wave, playbackMs); }, [&] { loop.Close(); });
        if (d)
            direct.push_back(*d);
        std::printf("direct loop %d: %s\n", s + 1, d ? qPrintable(QString::number(*d, 'f', 1) + " ms") : "no return heard");
    }
    if (direct.empty()) {
        std::printf("FAIL\n");
        return 1;
    }
    std::vector<double> sorted = direct;
    std::sort(sorted.begin(), sorted.end());
    const double soundServer = sorted[sorted.size() / 2];
    const double limit = soundServer + bufferMs + 20.0;
    std::printf("sound server alone (median): %.1f ms; limit for the link: %.1f ms\n", soundServer, limit);

    // The link: the audio server module as the server program sets it up.
    TDMServer control;
    control.SetUsers({"W1AW"});
    control.SetPassword("bench");
    TDMAudioServer server;
    server.SetServer(&control);
    server.RAAudioIn()->Codec().SetDeviceID(uint32_t(mic));
    server.RAAudioIn()->Codec().SetBufferLength(uint16_t(bufferMs));
    server.RAAudioOut()->SetEnabled(false); // nothing is sent towards the radio here
    TCallbackForm serverRouter;
    serverRouter.SetServerAudio(server.RAAudioIn(), server.RAAudioOut());
    serverRouter.SetApplicationType(isRemoteServer);
    const quint16 port = vxtest::FreeAudioPort();
    server.SetActivateServer(true);
    server.RAServer()->SetAudioPort(port);
    server.Open();
    if (!server.RAServer()->ServerSocket()->Active()) {
        std::fprintf(stderr, "vx_bench_audio_delay: the audio server cannot listen on port %u\n", port);
        return 1;
    }
    client.SetAudioPort(port);

    // Sessions of one way: the delays heard.
    bool ok = true;
    const auto oneWay = [&](const char* way, const std::function<bool()>& start, const std::function<void()>& stop) {
        std::vector<double> heard;
        for (int s = 0; s < sessions; ++s) {
            const auto d = measure(start, stop);
            if (d) {
                heard.push_back(*d);
                std::printf("%s, session %d: %.1f ms (%.1f ms over the sound server alone)\n", way, s + 1, *d, *d - soundServer);
            } else {
                std::printf("%s, session %d: no return heard\n", way, s + 1);
            }
            ok &= d && *d <= limit;
        }
        return heard;
    };
    // The client connected and its codec agreed.
    const auto connected = [&] {
        int replies = 0;
        client.RAClient()->OnCodecChange = [&] { ++replies; };
        client.Connect();
        const bool up = vxtest::waitUntil([&] { return replies > 0; }, 5000);
        client.RAClient()->OnCodecChange = nullptr;
        return up;
    };

    // Radio to client: the client plays, the server's playback stays shut.
    const std::vector<double> toClient = oneWay(
        "radio to client", [&] { return connected() && vxtest::waitUntil([&] { return client.RAAudioOut()->Active(); }, 5000); },
        [&] { client.Disconnect(); });

    // Client to radio: the client transmits its microphone and plays nothing; the server plays
    // what it receives into the sink.
    client.RAAudioOut()->SetEnabled(false);
    server.RAAudioOut()->SetEnabled(true);
    TRACodec& transmit = client.RAAudioIn()->Codec();
    transmit.SetCodec(codec);
    transmit.SetBitsPerSample(uint8_t(bits));
    transmit.SetChannels(1);
    transmit.SetBufferLength(uint16_t(bufferMs));
    transmit.SetDeviceID(uint32_t(mic));
    TRACodec& toRadio = server.RAAudioOut()->Codec();
    toRadio.SetCodec(codec);
    toRadio.SetBitsPerSample(uint8_t(bits));
    toRadio.SetChannels(1);
    toRadio.SetDeviceID(uint32_t(sink));
    const std::vector<double> toServer = oneWay(
        "client to radio",
        [&] {
            if (!connected())
                return false;
            client.RAClient()->SetTransmit(true);
            return vxtest::waitUntil([&] { return client.RAClient()->Transmit() && server.RAAudioOut()->Active(); }, 5000);
        },
        [&] {
            client.RAClient()->SetTransmit(false);
            client.Disconnect();
            server.RAAudioOut()->Close();
        });
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("median delay: radio to client %.1f ms, client to radio %.1f ms, sound server alone %.1f ms\n",
                median(toClient), median(toServer), soundServer);
    server.Close();
    burst.Close();
    recorder.Close();
    vxtest::spin(100);

    ok = Check(qPrintable(QStringLiteral("every session of both ways within %1 ms").arg(limit, 0, 'f', 1)), ok);
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
