#pragma once
// VornixServer's remote control and audio servers and VornixClient's remote control and audio
// clients, each wired as its program wires it, on the two sides of the test network path
// (tests/support/NetPath.h): the server's listeners live in the server's namespace, the
// client's connections in the client's, so every byte between them crosses the path.  The
// server's radio is the radio simulator on its CAT port, its PTT port a stand-in that records
// its lines; the sound devices are in memory.
//
// Sound is judged by counting: each direction carries a counted stream (PCM8 16-bit mono, the
// 128 kbit/s of the issue's own runs: frame n holds the low 16 bits of n), fed into
// the capture device in real time, 20 ms at a time as a sound card fills its buffers, and taken
// from the playback device by a stand-in sound card that plays in real time (a block whenever
// it runs out, silence when there is none).  Which frames were heard, and when, gives the share
// missing and the delay from the microphone to the ear.  Frames are heard in order, so a frame
// is the first after the last one heard whose low bits match, unless more than 8 s of the
// stream (65536 frames) could lie between: then it is the newest such frame already captured.
// For the tests and the benchmark.
#include "core/ApplicationRole.h"
#include "core/CATCommandWriter.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/DMClient.h"
#include "remote/RemoteClientInterface.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/ServerRig.h"
#include "tests/support/NetPath.h"
#include "tests/support/RadioSimulator.h"

#include <QByteArray>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace pathrig {

// The counted stream's format.
constexpr uint32_t Rate = 8000;
constexpr uint32_t FrameBytes = 2; // 16-bit mono
constexpr uint32_t BufferMs = 20;  // capture and playback buffers at both ends
constexpr uint32_t BlockFrames = Rate * BufferMs / 1000;
// A sound card holds this much ahead of what it plays.
constexpr int64_t CardLeadUs = 20000;

// The in-memory devices of each end.
constexpr uint32_t ServerMic = 1, ServerSink = 2, ClientMic = 3, ClientSink = 4;

inline void SetStreamCodec(TRACodec& c)
{
    c.SetCodec(PCM8);
    c.SetBitsPerSample(16);
    c.SetChannels(1);
    c.SetBufferLength(BufferMs);
}

// Feeds the counted stream into a capture device in real time.  A buffer's worth is handed
// over once it is due and the device has a buffer queued; while none is queued the sound waits
// (as in a sound card's own buffer) for up to 200 ms, then is lost there.  No device open:
// the time passes unheard.
class StreamSource {
public:
    explicit StreamSource(uint32_t device)
        : FDevice(device)
    {
    }
    // Frame 0 is heard at the microphone now.
    void Start() { FStartUs = vx::waveClockUs(); FNext = 0; FRunning = true; }
    void Stop() { FRunning = false; }
    bool Running() const { return FRunning; }
    int64_t StartUs() const { return FStartUs; }
    // When frame n was heard at the microphone.
    int64_t CapturedUs(int64_t n) const { return FStartUs + n * 1000000 / Rate; }
    // Frames handed to the device so far, and those lost before it for want of a buffer.
    int64_t Fed() const { return FFed; }
    // The frames heard at the microphone so far are those before this one.
    int64_t Next() const { return FNext; }
    int64_t LostAtSource() const { return FLost; }

    void Pump()
    {
        if (!FRunning)
            return;
        const int64_t due = (vx::waveClockUs() - FStartUs) * Rate / 1000000; // frames heard so far
        vx::MemoryWaveIn* in = vx::MemoryAudio::input(FDevice);
        const bool open = in && in->started();
        while (FNext + BlockFrames <= due) {
            const bool stale = (due - FNext - BlockFrames) * 1000 / Rate > 200;
            if (!open || stale) {
                if (open)
                    FLost += BlockFrames;
                FNext += BlockFrames;
                continue;
            }
            if (in->queuedBuffers() == 0)
                break; // waits for a buffer
            QByteArray block(qsizetype(BlockFrames * FrameBytes), Qt::Uninitialized);
            for (uint32_t i = 0; i < BlockFrames; ++i) {
                const auto low = uint16_t((FNext + i) & 0xFFFF);
                std::memcpy(block.data() + i * FrameBytes, &low, 2);
            }
            in->feed(block);
            FFed += BlockFrames;
            FNext += BlockFrames;
        }
    }

private:
    uint32_t FDevice;
    int64_t FStartUs = 0;
    int64_t FNext = 0;
    int64_t FFed = 0;
    int64_t FLost = 0;
    bool FRunning = false;
};

// Plays a playback device in real time and notes when each frame of the counted stream was
// heard.  The card starts with the first block it finds and from then on plays continuously:
// a block whenever what it holds runs below its lead, silence when the device has none.
class StreamEar {
public:
    StreamEar(uint32_t device, const StreamSource& source)
        : FDevice(device)
        , FSource(source)
    {
    }

    void Pump()
    {
        vx::MemoryWaveOut* out = vx::MemoryAudio::output(FDevice);
        if (out != FOut) { // opened anew: a new stream from the start
            FOut = out;
            FSeen = 0;
            FCardStartUs = 0;
        }
        if (!out)
            return;
        const int64_t now = vx::waveClockUs();
        // What the card has not been given by now it has played as silence.
        if (FCardStartUs > 0)
            FCardUs = std::max(FCardUs, now - FCardStartUs);
        for (;;) {
            if (FCardStartUs > 0 && FCardUs - (now - FCardStartUs) >= CardLeadUs)
                return; // holds enough
            if (!out->playNext())
                return;
            const QByteArray all = out->played(); // shared, released before the next block
            if (all.size() < FSeen)
                FSeen = 0;
            if (FCardStartUs == 0) {
                FCardStartUs = now;
                FCardUs = 0;
            }
            const int64_t captured = FSource.Next(); // no frame heard can be newer
            for (qsizetype at = FSeen; at + qsizetype(FrameBytes) <= all.size(); at += FrameBytes) {
                uint16_t low;
                std::memcpy(&low, all.constData() + at, 2);
                const int64_t heard = FCardStartUs + FCardUs;
                FCardUs += 1000000 / Rate;
                int64_t n = FLast + 1 + ((int64_t(low) - (FLast + 1)) & 0xFFFF);
                if (n >= captured) // not heard at the microphone yet: not of this stream
                    continue;
                n += (captured - 1 - n) / 65536 * 65536;
                FLast = n;
                if (size_t(n) >= FHeardUs.size())
                    FHeardUs.resize(size_t(n) + Rate, 0);
                if (FHeardUs[size_t(n)] == 0)
                    FHeardUs[size_t(n)] = heard;
            }
            FSeen = all.size() / qsizetype(FrameBytes) * qsizetype(FrameBytes);
        }
    }

    // When frame n reached the ear, or 0.
    int64_t HeardUs(int64_t n) const { return n >= 0 && size_t(n) < FHeardUs.size() ? FHeardUs[size_t(n)] : 0; }
    // The newest frame heard, or -1.
    int64_t LastFrame() const { return FLast; }
    // Frames older than frame `before` that reached the ear after atUs: a backlog played late.
    int64_t HeardLate(int64_t before, int64_t atUs) const
    {
        int64_t late = 0;
        for (int64_t n = 0; n < before && size_t(n) < FHeardUs.size(); ++n)
            late += FHeardUs[size_t(n)] > atUs ? 1 : 0;
        return late;
    }

private:
    uint32_t FDevice;
    const StreamSource& FSource;
    vx::MemoryWaveOut* FOut = nullptr;
    qsizetype FSeen = 0;
    int64_t FCardStartUs = 0; // 0: not started
    int64_t FCardUs = 0;      // how much the card was given, from its start
    std::vector<int64_t> FHeardUs;
    int64_t FLast = -1;
};

// One direction's figures over the frames captured between two moments.
struct Verdict {
    int64_t frames = 0;
    double missingPercent = 100;
    double delayMs = 0;     // median, microphone to ear
    double delay95Ms = 0;   // the 95th percentile
    double worstDelayMs = 0;
};

inline Verdict Judge(const StreamSource& source, const StreamEar& ear, int64_t fromUs, int64_t toUs)
{
    Verdict v;
    const int64_t first = std::max<int64_t>(0, (fromUs - source.StartUs()) * Rate / 1000000);
    const int64_t last = (toUs - source.StartUs()) * Rate / 1000000;
    std::vector<double> delays;
    for (int64_t n = first; n < last; ++n) {
        ++v.frames;
        if (const int64_t h = ear.HeardUs(n))
            delays.push_back(double(h - source.CapturedUs(n)) / 1000.0);
    }
    if (v.frames == 0)
        return v;
    v.missingPercent = 100.0 * double(v.frames - int64_t(delays.size())) / double(v.frames);
    if (delays.empty())
        return v;
    std::sort(delays.begin(), delays.end());
    v.delayMs = delays[delays.size() / 2];
    v.delay95Ms = delays[delays.size() * 95 / 100];
    v.worstDelayMs = delays.back();
    return v;
}

// The server program's modules, made inside the server's namespace: on the given ports (a
// server started again), or free ones.
struct Shack {
    explicit Shack(quint16 controlPort = 0, quint16 audioPort_ = 0)
        : rig(controlPort)
    {
        rig.radio.FT2KCATCommandTXEvent = [this](const QString& s) { writer.DoCATCommandTX(s); };
        rig.control.SetCATCommandWriter(&writer);
        rig.radio.RadioComPort()->setPort(radio.portName());
        rig.radio.FTCATInterface()->SetUsingCOMPort(true);
        rig.radio.FTCATInterface()->SetTransceiverAutoDetect(true);
        rig.radio.FTCATInterface()->Open();

        auto port = std::make_unique<vxtest::RecordingPTTPort>();
        port->SetPort("/dev/ttyPTT");
        ptt = port.get();
        rig.audio.SetPTTComPort(std::move(port));
        rig.audio.SetPinTypeRTS(pinPTT);
        TRAAudio* in = rig.audio.RAAudioIn();
        TRAAudio* out = rig.audio.RAAudioOut();
        in->Codec().SetDeviceID(ServerMic);
        in->Codec().SetBufferLength(BufferMs);
        out->Codec().SetDeviceID(ServerSink);
        SetStreamCodec(out->Codec());
        rig.router.SetServerAudio(in, out);
        rig.router.SetApplicationType(isRemoteServer);
        audioPort = audioPort_ ? audioPort_ : vxtest::FreeAudioPort();
        rig.audio.SetActivateServer(true);
        rig.audio.RAServer()->SetAudioPort(audioPort);
        rig.audio.Open();
        rig.control.OnRemoteConnect = [this](const QString& event, const QString& call, const QString&) {
            events << event + QLatin1Char(' ') + call;
        };
    }
    ~Shack() { rig.radio.FTCATInterface()->Close(); }

    bool Transmitting() const { return radio.value("MX") == QLatin1String("1") || radio.value("TX") != QLatin1String("0"); }
    // The sessions of the event log and of the users' lists.
    bool ControlSessionOpen() const { return !rig.control.Clients().isEmpty(); }
    bool AudioSessionOpen() const { return rig.audio.RAServer()->ServerSocket()->ConnectedUsersCount() > 0; }

    vxtest::RadioSimulator radio{FT2000};
    TServerRig rig;
    TCATCommandWriter writer{&rig.radio};
    vxtest::RecordingPTTPort* ptt = nullptr;
    quint16 audioPort = 0;
    QStringList events; // "Connected W1AW", "Disconnect W1AW"
};

// The client program's modules, made inside the client's namespace.
struct Home {
    Home(quint16 controlPort, quint16 audioPort)
    {
        dm.SetApplicationType(isRemoteClient);
        radio.SetDM(&dm);
        radio.FT2KCATCommandTXEvent = [this](const QString& v) { writer.DoCATCommandTX(v); };
        control.SetDM(&dm);
        control.SetRadio(&radio);
        control.SetCW(&mods.CW);
        control.SetMessages(&mods.Messages);
        control.SetRTTY(&mods.RTTY);
        control.SetDX(&mods.DX);
        control.SetAudioClient(&audio);
        radio.SetClient(&control);
        radio.FTCATInterface()->SetTransceiverAutoDetect(true);
        control.SetRemoteBaseParameter(
            0, {"Shack", QString::fromLatin1(vxtest::NetPath::ServerAddress), controlPort, "W1AW", "secret", true, audioPort});
        control.Update();

        router.SetClientAudio(audio.RAAudioIn(), audio.RAAudioOut());
        router.SetApplicationType(isRemoteClient);
        audio.RAAudioOut()->Codec().SetDeviceID(ClientSink);
        SetStreamCodec(audio.RAAudioOut()->Codec());
        audio.RAAudioIn()->Codec().SetDeviceID(ClientMic);
        SetStreamCodec(audio.RAAudioIn()->Codec());
        audio.SetHost(QString::fromLatin1(vxtest::NetPath::ServerAddress));
        audio.SetAudioPort(audioPort);
        audio.SetUsername("W1AW");
        audio.SetPassword("secret");
    }

    TRemoteClientInterface& link() { return *control.RemoteClient(); }
    TRAClient& audioLink() { return *audio.RAClient(); }

    TApplicationRole dm;
    TDMRadio radio;
    TCATCommandWriter writer{&radio};
    RecordingModules mods;
    TDMClient control;
    TDMAudioClient audio;
    TCallbackForm router;
};

// Both sources and ears, pumped by one timer on the GUI thread.
struct Streams {
    Streams()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            toClient.Pump();
            toServer.Pump();
            atClient.Pump();
            atServer.Pump();
        });
        timer.start();
    }
    void Start()
    {
        toClient.Start();
        toServer.Start();
    }

    StreamSource toClient{ServerMic}, toServer{ClientMic};
    StreamEar atClient{ClientSink, toClient}, atServer{ServerSink, toServer};
    QTimer timer;
};

} // namespace pathrig
