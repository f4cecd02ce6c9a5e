/*
 * Holds the remote-client audio: one TRAClient wired to a playback TRAAudio and a microphone
 * TRAAudio, plus the connect actions and settings kept in three ini sections. IniRead sets the
 * playback codec and derives the microphone format from it, so it must run before Connect for both
 * sides to agree. A connection starts either from the actions or from FollowControlLink, which the
 * client module calls on each control-link change. FResume records whether the audio link was up
 * when the control link was lost, so the audio link can come back with it.
 */
#include "remote/DMAudioClient.h"

#include "core/DMApplication.h"

#include <QAction>
#include <algorithm>
#include <utility>

TDMAudioClient* DMAudioClient = nullptr;

namespace {
const QString SectionClient = QStringLiteral("Client\\AudioClient");
const QString SectionOutput = QStringLiteral("Client\\AudioClient\\Output");
const QString SectionInput = QStringLiteral("Client\\AudioClient\\Input");
} // namespace

TDMAudioClient::TDMAudioClient(QObject* parent)
    : QObject(parent)
    , FRAClient(new TRAClient(this))
    , FRAAudioOut(new TRAAudio(this))
    , FRAAudioIn(new TRAAudio(this))
{
    // The newest instance becomes the global. The destructor clears the global only while it still
    // points here.
    DMAudioClient = this;
    FRAAudioOut->SetAudioComponent(actWaveOut);
    FRAAudioIn->SetAudioComponent(actWaveIn);
    FRAAudioOut->Prepare();
    FRAAudioIn->Prepare();
    FRAClient->SetAudioInput(FRAAudioIn);
    FRAClient->SetAudioOutput(FRAAudioOut);

    // Each action is parented to this module and carries a "category" property that groups it
    // under Connection or Channels.
    auto action = [this](const QString& text, const QString& name, const char* category) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setProperty("category", QString::fromLatin1(category));
        return a;
    };
    ConnectAction = action(QStringLiteral("&Connect"), QStringLiteral("ConnectAction"), "Connection");
    DisconnectAction = action(QStringLiteral("&Disconnect"), QStringLiteral("DisconnectAction"), "Connection");
    ReconnectAction = action(QStringLiteral("&Reconnect"), QStringLiteral("ReconnectAction"), "Connection");
    LeftChannelAction = action(QStringLiteral("&Left Channel"), QStringLiteral("LeftChannelAction"), "Channels");
    RightChannelAction = action(QStringLiteral("&Right Channel"), QStringLiteral("RightChannelAction"), "Channels");
    BothChannelsAction = action(QStringLiteral("&Both Channels"), QStringLiteral("BothChannelsAction"), "Channels");
    SwapChannelsAction = action(QStringLiteral("&Swap Channels"), QStringLiteral("SwapChannelsAction"), "Channels");
    // ConnectAction goes through Connect, which toggles, so triggering it while connected
    // disconnects.
    connect(ConnectAction, &QAction::triggered, this, [this] { ConnectActionExecute(); });
    connect(DisconnectAction, &QAction::triggered, this, [this] { DisconnectActionExecute(); });
    connect(ReconnectAction, &QAction::triggered, this, [this] { ReconnectActionExecute(); });
}

TDMAudioClient::~TDMAudioClient()
{
    if (DMAudioClient == this)
        DMAudioClient = nullptr;
}

void TDMAudioClient::SetUsePTT(bool Value)
{
    FUsePTT = Value;
    FRAClient->SetUsePTT(Value);
}

void TDMAudioClient::IniRead()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    FAutoConnect = ini.ReadBool(SectionClient, QStringLiteral("AutoConnect"), FAutoConnect);
    FTransmitOnMOX = ini.ReadBool(SectionClient, QStringLiteral("TransmitOnMOX"), FTransmitOnMOX);
    FTransmitOnVOX = ini.ReadBool(SectionClient, QStringLiteral("TransmitOnVOX"), FTransmitOnVOX);
    // This goes through SetUsePTT and not the field alone, so the client also gets the stored
    // value.
    SetUsePTT(ini.ReadBool(SectionClient, QStringLiteral("UsePTT"), FUsePTT));

    TRACodec& out = FRAAudioOut->Codec();
    out.SetDeviceID(uint32_t(ini.ReadInteger(SectionOutput, QStringLiteral("DeviceId"), 0)));
    out.SetDeviceName(ini.ReadString(SectionOutput, QStringLiteral("DeviceName"), QString()));
    out.SetCodec(StringToCodec(ini.ReadString(SectionOutput, QStringLiteral("Codec"), QStringLiteral("PCM8"))));
    // Out-of-range stored values are pulled back before the narrowing cast. For example, 24 bits
    // becomes 16, 4 becomes 8, and 0 channels becomes 1.
    out.SetBitsPerSample(uint8_t(std::clamp(ini.ReadInteger(SectionOutput, QStringLiteral("BitsPerSample"), 8), 8, 16)));
    out.SetChannels(uint8_t(std::clamp(ini.ReadInteger(SectionOutput, QStringLiteral("Channels"), 1), 1, 2)));
    // The clamp keeps the uint16_t cast from wrapping: 70000 gives 65535 and -5 gives 0.
    FRAAudioOut->SetLimitOverrun(
        uint16_t(std::clamp(ini.ReadInteger(SectionOutput, QStringLiteral("LimitOverrun"), 0), 0, 65535)));

    TRACodec& in = FRAAudioIn->Codec();
    in.SetDeviceID(uint32_t(ini.ReadInteger(SectionInput, QStringLiteral("DeviceId"), 0)));
    in.SetDeviceName(ini.ReadString(SectionInput, QStringLiteral("DeviceName"), QString()));
    // BufferLength has a floor of 10, so a stored 3 reads back as 10.
    in.SetBufferLength(uint16_t(std::clamp(ini.ReadInteger(SectionInput, QStringLiteral("BufferLength"), 10), 10, 65535)));
    // The microphone goes out in the receive format, mono.
    in.SetCodec(out.Codec());
    in.SetBitsPerSample(out.BitsPerSample());
    in.SetChannels(1);
}

void TDMAudioClient::IniWrite()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    ini.WriteBool(SectionClient, QStringLiteral("AutoConnect"), FAutoConnect);
    ini.WriteBool(SectionClient, QStringLiteral("TransmitOnMOX"), FTransmitOnMOX);
    ini.WriteBool(SectionClient, QStringLiteral("TransmitOnVOX"), FTransmitOnVOX);
    ini.WriteBool(SectionClient, QStringLiteral("UsePTT"), FUsePTT);

    const TRACodec& out = FRAAudioOut->Codec();
    ini.WriteInteger(SectionOutput, QStringLiteral("DeviceId"), int32_t(out.DeviceID()));
    ini.WriteString(SectionOutput, QStringLiteral("DeviceName"), out.DeviceName());
    ini.WriteString(SectionOutput, QStringLiteral("Codec"), CodecToString(out.Codec()));
    ini.WriteInteger(SectionOutput, QStringLiteral("BitsPerSample"), out.BitsPerSample());
    ini.WriteInteger(SectionOutput, QStringLiteral("Channels"), out.Channels());
    ini.WriteInteger(SectionOutput, QStringLiteral("LimitOverrun"), FRAAudioOut->LimitOverrun());

    // The microphone's codec, bits and channels are written here, but IniRead ignores them and
    // derives them again from playback.
    const TRACodec& in = FRAAudioIn->Codec();
    ini.WriteInteger(SectionInput, QStringLiteral("DeviceId"), int32_t(in.DeviceID()));
    ini.WriteString(SectionInput, QStringLiteral("DeviceName"), in.DeviceName());
    ini.WriteInteger(SectionInput, QStringLiteral("BufferLength"), in.BufferLength());
    ini.WriteInteger(SectionInput, QStringLiteral("BitsPerSample"), in.BitsPerSample());
    ini.WriteInteger(SectionInput, QStringLiteral("Channels"), in.Channels());
    ini.WriteString(SectionInput, QStringLiteral("Codec"), CodecToString(in.Codec()));
}

void TDMAudioClient::Connect()
{
    if (FRAClient->Connected()) {
        Disconnect();
        return;
    }
    // A port past 16 bits would be a different port once cut down to one.
    if (FHost.isEmpty() || FUsername.isEmpty() || FPassword.isEmpty() || FAudioPort == 0 || FAudioPort > 65535)
        return;
    FRAClient->SetHost(FHost);
    FRAClient->SetAudioPort(uint16_t(FAudioPort));
    FRAClient->SetUser(FUsername);
    FRAClient->SetPassword(FPassword);
    // OnCodec reports the playback codec text before the connection is attempted, and mute is
    // cleared so an earlier mute does not carry into the new link.
    Fire(OnCodec, FRAAudioOut->Codec().CodecText());
    FRAClient->SetMute(false);
    FRAClient->Connect();
}

void TDMAudioClient::Disconnect()
{
    if (FRAClient->Connected())
        FRAClient->Disconnect();
}

void TDMAudioClient::Reconnect()
{
    // Disconnect runs first, so a connected client goes through Connect's connect path and not
    // just its toggle-off.
    Disconnect();
    Connect();
}

void TDMAudioClient::FollowControlLink(TConnection Connection, bool LinkLost, const TRemoteBaseParameter& Base,
                                       bool SubReceiver)
{
    switch (Connection) {
    case conConnected:
        // The active station's address and login are copied on every control-link connect. When
        // FAutoConnect is set, the condition below short-circuits and FResume is left as it was;
        // FResume is cleared only when it is what triggers the connect.
        SetHost(Base.Host);
        SetAudioPort(Base.AudioPort);
        SetUsername(Base.Username);
        SetPassword(Base.Password);
        // Connect toggles: an audio link already up (one that came with an earlier attempt of
        // the control link) stays.
        if ((FAutoConnect || std::exchange(FResume, false)) && !FRAClient->Connected()) {
            // The left channel is always on. The right channel is on only when the radio has a sub
            // receiver.
            FRAClient->SetChannelLeft(true);
            FRAClient->SetChannelRight(SubReceiver);
            Connect();
        }
        break;
    case conDisconnected:
        // Cases: LinkLost false gives false and a full disconnect. LinkLost true with audio
        // cConnected gives true. A second loss while already suspended keeps true, even though the
        // audio is no longer cConnected.
        FResume = LinkLost && (FResume || FRAClient->ConnectionStatus() == cConnected);
        if (FResume) {
            // The audio link is suspended, not disconnected, so it can be brought back when
            // control returns.
            FRAClient->Suspend();
        } else {
            FRAClient->SetTransmit(false); // a transmission waiting for the link is given up
            Disconnect();
        }
        break;
    // conConnecting and any other state leave the audio link alone.
    default:
        break;
    }
}
