/*
 * Runs the server side of remote audio: a TRAServer with a capture and a playback TRAAudio, plus a
 * serial PTT port that is keyed when the server raises OnPTT. Settings come from the server
 * sections and from the client's output section, which holds LimitOverrun. Open activates the
 * server with the remote control server's current users and password, then opens the PTT port;
 * while the port cannot be opened, FPTTTimer keeps retrying. DoPTT switches the lines configured
 * as pinPTT, reports the state through OnPTTStatus, and while keyed arms the single-shot
 * FTimeoutTimer if a timeout is set. Close deactivates the server and unkeys.
 */
#include "remote/DMAudioServer.h"

#include "core/DMApplication.h"
#include "core/RCTypes.h"
#include "remote/DMServer.h"

#include <QAction>
#include <algorithm>
#include <climits>

TDMAudioServer* DMAudioServer = nullptr;

namespace {

const QString SectionRemoteServer = QStringLiteral("Server\\RemoteServer");
const QString SectionPTT = QStringLiteral("Server\\PTT");
const QString SectionInput = QStringLiteral("Server\\AudioServer\\Input");
const QString SectionOutput = QStringLiteral("Server\\AudioServer\\Output");
const QString SectionClientOutput = QStringLiteral("Client\\AudioClient\\Output");

constexpr int DefaultAudioPort = 4000;

// Pin types are stored as integers. A value outside pinAlwaysOff..pinPTT keeps Current, so a
// stored 99 changes nothing.
TPinType ReadPinType(TIniStore& ini, const QString& Ident, TPinType Current)
{
    const int value = ini.ReadInteger(SectionPTT, Ident, int(Current));
    return value >= pinAlwaysOff && value <= pinPTT ? TPinType(value) : Current;
}

} // namespace

TDMAudioServer::TDMAudioServer(QObject* parent)
    : QObject(parent)
    , FRAAudioIn(new TRAAudio(this))
    , FRAAudioOut(new TRAAudio(this))
    , FRAServer(new TRAServer(this))
    , FServerAction(new QAction(QStringLiteral("Start Server"), this))
    , FPTTComPort(std::make_unique<TSerialPTTPort>())
    , FPTTTimer(new vx::Timer(PTTRetryMs, false, this))
    , FTimeoutTimer(new vx::Timer(DefaultPTTTimeout * 1000, false, this))
{
    DMAudioServer = this;
    FServerAction->setToolTip(QStringLiteral("Start Server"));
    FServerAction->setStatusTip(QStringLiteral("Start Server"));

    FRAAudioIn->SetAudioComponent(actWaveIn);
    FRAAudioOut->SetAudioComponent(actWaveOut);
    FRAAudioIn->Prepare();
    FRAAudioOut->Prepare();
    FRAServer->SetAudioInput(FRAAudioIn);
    FRAServer->SetAudioOutput(FRAAudioOut);
    // PTT requests from the server go straight to DoPTT.
    FRAServer->OnPTT = [this](bool OnOff) { DoPTT(OnOff); };

    FPTTTimer->OnTimer = [this] { PTTTimerTimer(); };
    // With a single shot, the timeout fires at most once per key-down.
    FTimeoutTimer->setSingleShot(true);
    FTimeoutTimer->OnTimer = [this] { TimeoutTimerTimer(); };
    FPTTComPort->OnLost = [this] { DoPTTPortLost(); };
}

TDMAudioServer::~TDMAudioServer()
{
    // Timers are stopped and callbacks cleared first, so that neither the server nor the port
    // calls into a module that is being destroyed.
    FPTTTimer->stop();
    FTimeoutTimer->stop();
    FRAServer->OnPTT = nullptr;
    FPTTComPort->OnLost = nullptr;
    if (DMAudioServer == this)
        DMAudioServer = nullptr;
}

// A null port is ignored. OnLost is unhooked before the old port closes, so closing it does not
// reach DoPTTPortLost. The old port name carries over when the new port has none, and OnLost is
// then hooked to the new port.
void TDMAudioServer::SetPTTComPort(std::unique_ptr<TPTTPort> Port)
{
    if (!Port)
        return;
    const QString name = FPTTComPort->Port();
    FPTTComPort->OnLost = nullptr;
    FPTTComPort->Close();
    FPTTComPort = std::move(Port);
    if (FPTTComPort->Port().isEmpty())
        FPTTComPort->SetPort(name);
    FPTTComPort->OnLost = [this] { DoPTTPortLost(); };
}

void TDMAudioServer::SetPTTTimeout(int Value)
{
    // A negative timeout becomes 0, which means off. The interval is in milliseconds, capped at
    // INT_MAX: 3,000,000 s would give 3e9 ms, so the interval becomes 2147483647.
    FPTTTimeout = std::max(0, Value);
    if (FPTTTimeout > 0)
        FTimeoutTimer->setInterval(int(std::min<qint64>(qint64(FPTTTimeout) * 1000, INT_MAX)));
    else
        FTimeoutTimer->stop();
}

// --- Settings -----------------------------------------------------------------------------

void TDMAudioServer::IniRead()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    FActivateServer = ini.ReadBool(SectionRemoteServer, QStringLiteral("ActivateServer"), FActivateServer);
    // An out-of-range port falls back to the default and is not clamped: 70000 or -1 both give
    // 4000.
    const int port = ini.ReadInteger(SectionRemoteServer, QStringLiteral("AudioPort"), DefaultAudioPort);
    // A port past 16 bits would be a different port once cut down to one.
    FRAServer->SetAudioPort(uint16_t(port >= 0 && port <= 65535 ? port : DefaultAudioPort));

    // An empty port name means no PTT line, and OpenPTTPort then reports pttNone.
    FPTTComPort->SetPort(ini.ReadString(SectionPTT, QStringLiteral("Port"), QString()));
    FPinTypeRTS = ReadPinType(ini, QStringLiteral("RTSPin"), FPinTypeRTS);
    FPinTypeDTR = ReadPinType(ini, QStringLiteral("DTRPin"), FPinTypeDTR);
    SetPTTTimeout(ini.ReadInteger(SectionPTT, QStringLiteral("Timeout"), DefaultPTTTimeout));

    TRACodec& in = FRAAudioIn->Codec();
    in.SetDeviceID(uint32_t(ini.ReadInteger(SectionInput, QStringLiteral("DeviceId"), 0)));
    in.SetDeviceName(ini.ReadString(SectionInput, QStringLiteral("DeviceName"), QString()));
    in.SetCodec(StringToCodec(ini.ReadString(SectionInput, QStringLiteral("Codec"), QStringLiteral("PCM8"))));
    // As on the client, bits are clamped to 8..16, channels to 1..2 and buffer length to at least
    // 10 before narrowing.
    in.SetBitsPerSample(uint8_t(std::clamp(ini.ReadInteger(SectionInput, QStringLiteral("BitsPerSample"), 8), 8, 16)));
    in.SetChannels(uint8_t(std::clamp(ini.ReadInteger(SectionInput, QStringLiteral("Channels"), 1), 1, 2)));
    in.SetBufferLength(uint16_t(std::clamp(ini.ReadInteger(SectionInput, QStringLiteral("BufferLength"), 10), 10, 65535)));
    in.SetUserChosenCodec(ini.ReadBool(SectionInput, QStringLiteral("UserChosenCodec"), in.UserChosenCodec()));

    TRACodec& out = FRAAudioOut->Codec();
    out.SetDeviceID(uint32_t(ini.ReadInteger(SectionOutput, QStringLiteral("DeviceId"), 0)));
    out.SetDeviceName(ini.ReadString(SectionOutput, QStringLiteral("DeviceName"), QString()));
    // LimitOverrun is read from, and written to, the client's output section, so both roles share
    // one value in the same store.
    FRAAudioOut->SetLimitOverrun(
        uint16_t(std::clamp(ini.ReadInteger(SectionClientOutput, QStringLiteral("LimitOverrun"), 0), 0, 65535)));
    // Clients send in the format they receive, mono.
    out.SetCodec(in.Codec());
    out.SetBitsPerSample(in.BitsPerSample());
    out.SetChannels(1);
}

void TDMAudioServer::IniWrite()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    ini.WriteBool(SectionRemoteServer, QStringLiteral("ActivateServer"), FActivateServer);
    ini.WriteInteger(SectionRemoteServer, QStringLiteral("AudioPort"), FRAServer->AudioPort());
    ini.WriteString(SectionPTT, QStringLiteral("Port"), FPTTComPort->Port());
    // The pin types are written as plain integers, which ReadPinType range-checks on the way back.
    ini.WriteInteger(SectionPTT, QStringLiteral("RTSPin"), FPinTypeRTS);
    ini.WriteInteger(SectionPTT, QStringLiteral("DTRPin"), FPinTypeDTR);
    ini.WriteInteger(SectionPTT, QStringLiteral("Timeout"), FPTTTimeout);

    const TRACodec& in = FRAAudioIn->Codec();
    ini.WriteInteger(SectionInput, QStringLiteral("DeviceId"), int32_t(in.DeviceID()));
    ini.WriteString(SectionInput, QStringLiteral("DeviceName"), in.DeviceName());
    ini.WriteString(SectionInput, QStringLiteral("Codec"), CodecToString(in.Codec()));
    ini.WriteInteger(SectionInput, QStringLiteral("BitsPerSample"), in.BitsPerSample());
    ini.WriteInteger(SectionInput, QStringLiteral("Channels"), in.Channels());
    ini.WriteInteger(SectionInput, QStringLiteral("BufferLength"), in.BufferLength());
    ini.WriteBool(SectionInput, QStringLiteral("UserChosenCodec"), in.UserChosenCodec());

    const TRACodec& out = FRAAudioOut->Codec();
    ini.WriteInteger(SectionOutput, QStringLiteral("DeviceId"), int32_t(out.DeviceID()));
    ini.WriteString(SectionOutput, QStringLiteral("DeviceName"), out.DeviceName());
    ini.WriteInteger(SectionOutput, QStringLiteral("BitsPerSample"), out.BitsPerSample());
    ini.WriteInteger(SectionOutput, QStringLiteral("Channels"), out.Channels());
    ini.WriteString(SectionOutput, QStringLiteral("Codec"), CodecToString(out.Codec()));
    ini.WriteInteger(SectionClientOutput, QStringLiteral("LimitOverrun"), FRAAudioOut->LimitOverrun());
}

// --- Opening and closing ------------------------------------------------------------------

void TDMAudioServer::Open()
{
    // Nothing happens unless the server is activated and has a port. A stored port of 0 passes
    // IniRead's range check but stops here.
    if (!FActivateServer || FRAServer->AudioPort() == 0)
        return;
    // An active server is closed first, which also unkeys and closes the PTT port, so the
    // credentials below take effect and the port is opened fresh.
    if (FRAServer->Active())
        Close();
    // The users and password of the remote control server, as they are now.
    TDMServer* server = FServer ? FServer : ::DMServer;
    FRAServer->Authentication().SetPassword(server ? server->Password() : QString());
    FRAServer->Authentication().SetUsers(server ? server->Users() : QStringList());
    FRAServer->SetActive(true);
    OpenPTTPort();
}

void TDMAudioServer::Close()
{
    // The tooltips are reset only when the server was active; the PTT port is closed either way.
    if (FRAServer->Active()) {
        FRAServer->SetActive(false);
        FServerAction->setToolTip(QStringLiteral("Start Server"));
        FServerAction->setStatusTip(QStringLiteral("Start Server"));
    }
    ClosePTTPort();
}

// --- PTT port -----------------------------------------------------------------------------

void TDMAudioServer::OpenPTTPort()
{
    // There are three outcomes. No port name gives pttNone with no retry. A successful open gives
    // pttOff, unkeyed. A failed open gives pttWaiting, with the retry timer running.
    if (FPTTComPort->Port().isEmpty()) {
        FPTTTimer->stop();
        FPTTStatus = pttNone;
    } else if (FPTTComPort->Open()) {
        FPTT = false;
        FTimeoutTimer->stop();
        // A line that cannot be switched (a pseudo-terminal) leaves the port usable.
        FPTTComPort->SetRTS(FPinTypeRTS == pinAlwaysOn);
        FPTTComPort->SetDTR(FPinTypeDTR == pinAlwaysOn);
        FPTTStatus = pttOff;
        FPTTTimer->stop();
    } else {
        FPTTStatus = pttWaiting;
        FPTTTimer->setEnabled(true);
    }
    // The status is reported in every branch.
    Fire(OnPTTStatus, FPTTStatus);
}

void TDMAudioServer::ClosePTTPort()
{
    // A closed module does not keep retrying its port, nor leave the transmitter keyed.
    FPTTTimer->stop();
    // Unkeying goes through DoPTT so the lines drop and the status is reported while the port is
    // still open.
    if (FPTT)
        DoPTT(false);
    FTimeoutTimer->stop();
    // With no port name there is nothing to close.
    if (!FPTTComPort->Port().isEmpty())
        FPTTComPort->Close();
}

void TDMAudioServer::DoPTTPortLost()
{
    // The loss is taken as unkeyed without touching the lines, and the retry timer starts as it
    // would after a failed open.
    FPTT = false;
    FTimeoutTimer->stop();
    FPTTStatus = pttWaiting;
    FPTTTimer->setEnabled(true);
    Fire(OnPTTStatus, FPTTStatus);
}

void TDMAudioServer::SetLine(bool rts, TPinType type, bool keyed)
{
    // Only lines set to pinPTT follow keying. pinAlwaysOn and pinAlwaysOff lines keep the level
    // OpenPTTPort gave them. rts chooses between RTS and DTR.
    if (type != pinPTT)
        return;
    if (rts)
        FPTTComPort->SetRTS(keyed);
    else
        FPTTComPort->SetDTR(keyed);
}

void TDMAudioServer::DoPTT(bool OnOff)
{
    // Without a connected port the request is ignored: FPTT, the status and the timeout timer all
    // stay as they were.
    if (!FPTTComPort->Connected())
        return;
    SetLine(true, FPinTypeRTS, OnOff);
    SetLine(false, FPinTypeDTR, OnOff);
    FPTTStatus = OnOff ? pttOn : pttOff;
    // FPTT is what ClosePTTPort checks to decide whether it must unkey.
    FPTT = OnOff;
    Fire(OnPTTStatus, FPTTStatus);
    // A key request while the timer runs does not restart it.
    FTimeoutTimer->setEnabled(FPTTTimeout > 0 && OnOff);
}
