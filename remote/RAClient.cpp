/*
 * Runs the client end of a remote audio link over one TCP socket. TRAClientNetwork owns the
 * socket, a frame reader and an audio sender. It cuts received bytes into frames: control frames
 * become server notices, disconnect notices or format replies, and all other frames are passed up
 * as audio, while outgoing commands and audio go out through the sender. TRAClient sits above it,
 * wiring the network's callbacks to its own handlers in its constructor; it plays received audio,
 * sends captured audio while transmitting and keys PTT by command. The login leaves from the
 * connected handler, and the server's format reply reopens the output and may resume a suspended
 * transmission, while a timer turns byte counts and sender drops into traffic reports and the link
 * notice.
 */
#include "remote/RAClient.h"

#include "core/RCTypes.h"
#include "platform/GsmCodec.h"
#include "remote/AudioVolume.h"
#include "remote/LinkSocket.h"
#include "remote/RAAudio.h"
#include "remote/RAProtocol.h"

#include <QTcpSocket>
#include <cmath>
#include <utility>
#include <vector>

namespace {
// How long a socket let go may take to deliver what was written to it.
constexpr int LingerMs = 5000;
} // namespace

QString ConnectionStatusText(TConnectionStatus Value)
{
    switch (Value) {
    case cInvalid:
        return QStringLiteral("invalid connection parameters");
    case cConnecting:
        return QStringLiteral("connecting...");
    case cNoRespone:
        return QStringLiteral("no response");
    case cRefused:
        return QStringLiteral("connection refused");
    case cConnected:
        return QStringLiteral("connected");
    case cDisconnected:
        return QStringLiteral("disconnected");
    // cNone, and any value not listed above, gets an empty text.
    case cNone:
        break;
    }
    return QString();
}

// --- TRAClientNetwork ----------------------------------------------------------------------

TRAClientNetwork::TRAClientNetwork(QObject* parent)
    : QObject(parent)
    , FReader(std::make_unique<RAProtocol::FrameReader>())
{
}

TRAClientNetwork::~TRAClientNetwork()
{
    // Nothing is reported from a component that is going away.
    if (FTCPClient) {
        // Detaching first keeps the abort's close notice from reaching handlers of an object that
        // is being destroyed.
        FTCPClient->disconnect(this);
        FTCPClient->abort();
    }
}

void TRAClientNetwork::SetConnectionStatus(TConnectionStatus Value)
{
    // The state is stored before firing so that handlers reading ConnectionStatus() see the new
    // value.
    FConnectionStatus = Value;
    // The network has no text for an invalid connection.
    Fire(OnConnectionStatus, Value, Value == cInvalid ? QString() : ConnectionStatusText(Value));
}

void TRAClientNetwork::Connect()
{
    // Without a host or with port 0 nothing is tried and no status is reported.
    if (FHost.isEmpty() || FAudioPort == 0)
        return;
    ReleaseSocket();
    FAskToStop = false;
    FConnected = false;
    // A fresh reader keeps bytes left over from an earlier socket out of the new stream.
    FReader = std::make_unique<RAProtocol::FrameReader>();
    FTCPClient = new QTcpSocket(this);
    FSender = new RemoteLink::TAudioSender(FTCPClient, FTCPClient);
    connect(FTCPClient, &QTcpSocket::connected, this, &TRAClientNetwork::DoSocketConnected);
    connect(FTCPClient, &QTcpSocket::disconnected, this, &TRAClientNetwork::DoSocketDisconnected);
    connect(FTCPClient, &QTcpSocket::errorOccurred, this, &TRAClientNetwork::DoSocketError);
    connect(FTCPClient, &QTcpSocket::readyRead, this, &TRAClientNetwork::DoReadyRead);
    // The connecting state is reported without being stored in FConnectionStatus.
    connect(FTCPClient, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::ConnectingState)
            Fire(OnConnectionStatus, cConnecting, ConnectionStatusText(cConnecting));
    });
    FTCPClient->connectToHost(FHost, FAudioPort);
}

void TRAClientNetwork::Disconnect(bool Abandon)
{
    FReady = false;
    // Setting this before the release ends a DoReadyRead loop that is running when a handler calls
    // Disconnect.
    FAskToStop = true;
    ReleaseSocket(Abandon);
    FReader->Clear();
    // FConnected is cleared only after the status fires, so status handlers still see the link as
    // it was.
    SetConnectionStatus(cDisconnected);
    FConnected = false;
}

void TRAClientNetwork::ReleaseSocket(bool abandon)
{
    if (!FTCPClient)
        return;
    QTcpSocket* socket = FTCPClient;
    FTCPClient = nullptr;
    // Detaching first keeps this socket's close notice from re-entering DoSocketDisconnected once
    // FTCPClient is null.
    socket->disconnect(this);
    // The sender goes with the socket, so its drop count is kept here and TakeDropped still
    // reports it.
    FDropped += FSender->TakeDropped();
    if (abandon) {
        RemoteLink::AbandonLinkSocket(socket);
        socket->deleteLater();
        FSender = nullptr;
        return;
    }
    // A last "P:0" still leaves; audio that waited does not.
    FSender->FlushControl();
    FSender = nullptr;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // What was written (a last "P:0") still leaves before the socket closes.
    socket->flush();
    // A peer that closes cleanly frees the socket through this connection; a close that completes
    // at once is caught by the check below.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // The timer belongs to the socket and dies with it; if the peer has not closed within
    // LingerMs, the socket is aborted.
    auto* linger = new vx::Timer(LingerMs, true, socket);
    linger->setSingleShot(true);
    linger->OnTimer = [socket] { socket->abort(); };
}

void TRAClientNetwork::DoSocketConnected()
{
    RemoteLink::PrepareLinkSocket(FTCPClient);
    QString command;
    // The owner fills in the login; an empty text sends nothing.
    Fire(OnConnectCommand, this, command);
    // Write checks only the socket's state, so the login leaves even though FConnected is still
    // false.
    if (!command.isEmpty())
        SendCommand(command);
    FConnected = true;
    SetConnectionStatus(cConnected);
    FReady = true;
}

void TRAClientNetwork::DoSocketDisconnected()
{
    if (!FConnected)
        return;
    ReleaseSocket();
    SetConnectionStatus(cDisconnected);
    FConnected = false;
    FReady = false;
}

void TRAClientNetwork::DoSocketError()
{
    // Only a failed connection attempt is handled here; once connected, an error leads to the
    // close notice and DoSocketDisconnected.
    if (!FTCPClient || FConnected)
        return; // a lost connection ends through its close notice
    if (FTCPClient->state() == QAbstractSocket::ConnectedState)
        return;
    // The error is read before ReleaseSocket clears FTCPClient.
    const bool refused = FTCPClient->error() == QAbstractSocket::ConnectionRefusedError;
    ReleaseSocket();
    SetConnectionStatus(refused ? cRefused : cNoRespone);
}

void TRAClientNetwork::DoReadyRead()
{
    QTcpSocket* socket = FTCPClient;
    if (!socket)
        return;
    FReader->Append(socket->readAll());
    QByteArray payload;
    // A handler may disconnect (or connect anew): then this socket's data is done with.
    while (socket == FTCPClient && !FAskToStop) {
        const auto r = FReader->Next(payload);
        if (r == RAProtocol::FrameReader::Result::None)
            break;
        // A bad length leaves the stream out of step, so no later frame can be trusted and the
        // link is ended.
        if (r == RAProtocol::FrameReader::Result::BadLength) {
            Fire(OnNetworkException,
                 QStringLiteral("Audio block length %1 from the server refused; connection closed").arg(FReader->BadLengthValue()));
            ReleaseSocket();
            SetConnectionStatus(cDisconnected);
            FConnected = false;
            FReady = false;
            break;
        }
        DoReceivedData(payload);
    }
}

void TRAClientNetwork::DoReceivedData(const QByteArray& MS)
{
    // Ready() reads false while a frame is being handled, and stays false if the handling released
    // the socket.
    FReady = false;
    // Only frames of exactly the control size are decoded as text; a control-sized frame that does
    // not decode is dropped, and frames of any other size are audio.
    if (MS.size() == RAProtocol::ControlFrameBytes) {
        if (const std::optional<QString> decoded = RAProtocol::DecodeControl(MS)) {
            QString text = *decoded;
            text.remove(RAProtocol::Prefix);
            if (text.startsWith(QLatin1String("I:"))) {
                text.remove(QStringLiteral("I:"));
                text.remove(RAProtocol::Separator);
                Fire(OnMessage, text);
            } else if (text.startsWith(QLatin1String("D:"))) {
                text.remove(QStringLiteral("D:"));
                text.remove(RAProtocol::Separator);
                // The server closes the link after its notice; nothing more is taken from it.
                ReleaseSocket();
                SetConnectionStatus(cDisconnected);
                // FConnected is false before OnMessage fires, so TRAClient::DoMessage takes the
                // text as the disconnect reason and shows it in place of "disconnected".
                FConnected = false;
                if (!text.isEmpty())
                    Fire(OnMessage, text);
            } else {
                bool valid = true;
                QString user;
                QString codecMessage;
                // Any other control text is the server's login or format reply; what the handler
                // writes into the out-parameters is not used here.
                Fire(OnLoginRequest, text, valid, user, codecMessage);
            }
        }
    } else {
        // data() on this copy detaches it, so the handler may change the bytes (the channel mixer
        // writes into them) without touching MS.
        QByteArray block = MS;
        Fire(OnAudioStream, static_cast<void*>(block.data()), uint32_t(block.size()));
    }
    if (FTCPClient)
        FReady = true;
}

bool TRAClientNetwork::Write(const QByteArray& message, bool audio)
{
    // False only when no socket is connected; a failed write shows up later as the close notice.
    if (!FTCPClient || FTCPClient->state() != QAbstractSocket::ConnectedState)
        return false;
    if (audio)
        FSender->SendAudio(message);
    else
        FSender->SendControl(message);
    // A failure shows as the socket's close notice, which ends the link.
    return true;
}

bool TRAClientNetwork::SendCommand(const QString& Command)
{
    return Write(RAProtocol::EncodeCommand(Command), false);
}

bool TRAClientNetwork::SendStream(const void* Data, uint32_t Size)
{
    return Write(RAProtocol::EncodeAudio(static_cast<const char*>(Data), qsizetype(Size)), true);
}

int TRAClientNetwork::TakeDropped()
{
    // Adds the drops of senders already let go to those of the current one, and resets the stored
    // count.
    return std::exchange(FDropped, 0) + (FSender ? FSender->TakeDropped() : 0);
}

int64_t TRAClientNetwork::PendingBytes() const
{
    return FSender ? FSender->Pending() : 0;
}

// --- TRAClient -----------------------------------------------------------------------------

TRAClient::TRAClient(QObject* parent)
    : QObject(parent)
    , FRAClientNetwork(nullptr)
    , FTrafficTimer(new vx::Timer(1000, false, this))
{
    // The volume control exists before the network, so device selection happens before any
    // callback can run.
    FAudioVolume = new TAudioVolume(this);
    InitializeAudioVolume();
    FRAClientNetwork = new TRAClientNetwork(this);
    FRAClientNetwork->SetHost(FHost);
    FRAClientNetwork->SetAudioPort(FAudioPort);
    FRAClientNetwork->OnConnectCommand = [this](QObject* Sender, QString& Command) { DoConnectCommand(Sender, Command); };
    FRAClientNetwork->OnLoginRequest = [this](const QString& Command, bool& Valid, QString& User, QString& Codec) {
        DoCodecReply(Command, Valid, User, Codec);
    };
    FRAClientNetwork->OnAudioStream = [this](void* Buffer, uint32_t Size) { DoAudioStream(Buffer, Size); };
    FRAClientNetwork->OnConnectionStatus = [this](TConnectionStatus Value, const QString& Text) { DoNetworkStatus(Value, Text); };
    FRAClientNetwork->OnMessage = [this](const QString& Msg) { DoMessage(Msg); };
    FTrafficTimer->OnTimer = [this] { TrafficReport(); };
}

TRAClient::~TRAClient()
{
    FTrafficTimer->stop();
    // Nothing is reported from a component that is going away.
    FRAClientNetwork->OnConnectionStatus = nullptr;
    FRAClientNetwork->OnMessage = nullptr;
    if (FAudioInput) {
        FAudioInput->OnAudioData = nullptr;
        FAudioInput->OnSoundServerBack = nullptr;
    }
    if (FAudioOutput)
        FAudioOutput->OnSoundServerBack = nullptr;
}

void TRAClient::InitializeAudioVolume()
{
    if (FAudioVolume->Ready() && FAudioVolume->AudioDeviceCount() > 0)
        FAudioVolume->SelectAudioDevice(FAudioVolume->WindowXPMode() ? 0 : FAudioVolume->AudioDeviceCount() - 1);
}

float TRAClient::GetAudioOutVolume() const
{
    return FAudioVolume->GetVolume();
}

void TRAClient::SetAudioOutVolume(float Value)
{
    FAudioVolume->SetVolume(Value);
}

void TRAClient::SetAudioInput(TRAAudio* Value)
{
    // The old device stops calling into this client; setting the same device again keeps its
    // callbacks and rebinds them below.
    if (FAudioInput && FAudioInput != Value) {
        FAudioInput->OnAudioData = nullptr;
        FAudioInput->OnSoundServerBack = nullptr;
    }
    FMicrophoneWaiting = false;
    FAudioInput = Value;
    if (!Value)
        return;
    Value->OnAudioData = [this](void* Buffer, uint32_t Size) { DoCapture(Buffer, Size); };
    // MOX held through a sound-server hiccup: the operator is still talking.
    Value->OnSoundServerBack = [this] {
        // This acts only when a wait was pending, and clears it; a transmission already running
        // needs nothing.
        if (!std::exchange(FMicrophoneWaiting, false) || FTransmit)
            return;
        if (Connected() && FTransmitEnabled)
            SetTransmit(true);
    };
}

void TRAClient::SetAudioOutput(TRAAudio* Value)
{
    if (FAudioOutput && FAudioOutput != Value)
        FAudioOutput->OnSoundServerBack = nullptr;
    FAudioOutput = Value;
    if (Value)
        Value->OnSoundServerBack = [this] {
            // Reopening needs the server's format reply, so audio is not played in a format the
            // server has not agreed.
            if (FOutputAgreed && Connected() && FAudioOutput && !FAudioOutput->Active())
                FAudioOutput->Open();
        };
}

bool TRAClient::Connected() const
{
    return FRAClientNetwork->Connected();
}

void TRAClient::SetConnectionStatus(TConnectionStatus Value)
{
    FConnectionStatus = Value;
    QString text = ConnectionStatusText(Value);
    // The server said why: that is what the operator needs to see.
    if (Value == cDisconnected && !FDisconnectReason.isEmpty())
        text = FDisconnectReason;
    Fire(OnConnectionStatus, Value, text);
}

void TRAClient::DoNetworkStatus(TConnectionStatus Value, const QString& Text)
{
    // A link that ended from the network's side (a dead path, the server's close) leaves
    // nothing to play or send: the devices close as for Disconnect, so none stays open to
    // report to owners that may go before a later Disconnect would have closed it.
    if (Value == cDisconnected) {
        // Clearing the agreement keeps the sound-server callback from reopening the output after
        // the link ended.
        FOutputAgreed = false;
        SetTransmit(false);
        if (FAudioInput)
            FAudioInput->Close();
        if (FAudioOutput)
            FAudioOutput->Close();
    }
    SetConnectionStatus(Value);
}

void TRAClient::DoMessage(const QString& Msg)
{
    Fire(OnMessage, Msg);
    // A notice that ended the link ("D:"): the disconnection shows its reason.
    if (!FRAClientNetwork->Connected()) {
        FDisconnectReason = Msg;
        SetConnectionStatus(cDisconnected);
        return;
    }
    // An "I:" notice on a live link is the server's word on it (audio it drops).
    SetLinkNotice(Msg);
}

void TRAClient::SetLinkNotice(const QString& Text)
{
    // A repeated notice with the same text keeps the notice alive without firing OnLinkNotice
    // again.
    FLinkNoticeAge = 0;
    if (Text == FLinkNotice)
        return;
    FLinkNotice = Text;
    Fire(OnLinkNotice, Text);
}

QString TRAClient::LoginText() const
{
    if (!FAudioOutput)
        return QString();
    const TRACodec& codec = FAudioOutput->Codec();
    return RAProtocol::LoginText(FUser, FPassword, CodecToString(codec.Codec()), codec.Channels(), codec.BitsPerSample());
}

void TRAClient::Connect()
{
    // Only the network's stored state is checked, so a call while still connecting starts a new
    // attempt and drops the pending socket.
    if (FRAClientNetwork->ConnectionStatus() == cConnected)
        return;
    FDisconnectReason.clear();
    FOutputAgreed = false;
    // Only 75 characters of the login travel: a longer one would arrive cut and be refused
    // (or lose its format) without the operator learning why.
    const QString login = LoginText();
    if (login.size() > RAProtocol::ControlFrameChars) {
        // Example: an 80-character login whose user and password take 60 characters has 20 fixed,
        // so the message offers at most 75 − 20 = 55 characters.
        const qsizetype fixed = login.size() - FUser.size() - FPassword.size();
        const QString message = QStringLiteral("User name and password are too long for the audio login: "
                                               "at most %1 characters together")
                                    .arg(RAProtocol::ControlFrameChars - fixed);
        FConnectionStatus = cInvalid;
        Fire(OnConnectionStatus, cInvalid, message);
        Fire(OnMessage, message);
        return;
    }
    FRAClientNetwork->SetHost(FHost);
    FRAClientNetwork->SetAudioPort(FAudioPort);
    FRAClientNetwork->Connect();
    // Traffic reports run only between Connect and EndLink.
    FTrafficTimer->setEnabled(true);
}

void TRAClient::Disconnect()
{
    EndLink(false);
}

void TRAClient::EndLink(bool abandon)
{
    FOutputAgreed = false;
    // Unkeying comes before the network disconnect, so with UsePTT the PTT-off command is still
    // written and flushed by ReleaseSocket.
    SetTransmit(false);
    FRAClientNetwork->Disconnect(abandon);
    if (FAudioInput)
        FAudioInput->Close();
    if (FAudioOutput)
        FAudioOutput->Close();
    FReceived = 0;
    FTransmitted = 0;
    // The counters are zeroed first, so the last report shows zero rates, and with the link down
    // it also clears any link notice.
    FTrafficTimer->stop();
    TrafficReport();
}

void TRAClient::Suspend()
{
    // The flag is taken before EndLink, because EndLink's SetTransmit(false) clears both FTransmit
    // and FTransmitResume.
    const bool resume = (FTransmit || FTransmitResume) && !FUsePTT;
    EndLink(true);
    FTransmitResume = resume;
}

void TRAClient::DoConnectCommand(QObject* Sender, QString& ConnectCommand)
{
    const QString login = LoginText();
    // The login is padded with spaces to RAProtocol::CommandLength; without an output nothing is
    // sent on connect.
    ConnectCommand = login.isEmpty() ? QString() : login.leftJustified(RAProtocol::CommandLength, QLatin1Char(' '));
}

void TRAClient::DoCodecReply(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage)
{
    if (FAudioOutput) {
        const QString codec = RAProtocol::CodecFields(Command);
        if (!codec.isEmpty())
            FAudioOutput->Codec().CodecRequest(codec);
        // Reopened in the agreed format; the device layer needs no wait for the close.
        FOutputAgreed = true;
        // Closing and opening again puts the output into the format just agreed.
        FAudioOutput->Close();
        FAudioOutput->Open();
    }
    Fire(OnCodecChange);
    // The resume flag is cleared whatever happens; transmission restarts only when still enabled
    // and PTT is off.
    if (std::exchange(FTransmitResume, false) && FTransmitEnabled && !FUsePTT)
        SetTransmit(true);
}

void TRAClient::DoAudioStream(void* Buffer, uint32_t Size)
{
    if (!FAudioOutput)
        return;
    // Audio plays unless muted, or unless PTT is on and this end is transmitting while
    // PlaybackOnTX is off.
    if (!FMute && (!FUsePTT || FPlaybackOnTX || !FTransmit)) {
        FAudioOutput->ChannelMixer(Buffer, Size, FChannelLeft, FChannelRight);
        Fire(OnDSPAudioData, Buffer, Size);
        FAudioOutput->Play(Buffer, int(Size));
        FReceived += Size;
        if (OnFFTAudioData) {
            OnFFTAudioData(Buffer, Size);
            return;
        }
    }
    // The first block to reach this point after the echo tone was sent gives the response time in
    // milliseconds from FEchoSentAt.
    if (FEchoPending) {
        FEchoPending = false;
        FResponseTime = int(vx::Clock::monotonicMs() - FEchoSentAt);
        Fire(OnResponseTime);
    }
}

void TRAClient::DoCapture(void* Buffer, uint32_t Size)
{
    if (!FTransmit)
        return;
    FRAClientNetwork->SendStream(Buffer, Size);
    // The count is taken before the sender, so audio the sender later drops is still counted as
    // transmitted.
    FTransmitted += Size;
}

void TRAClient::SetTransmit(bool Value)
{
    // Whatever is asked now replaces a transmission that waits for the sound server or the link.
    FMicrophoneWaiting = false;
    FTransmitResume = false;
    if (Value == FTransmit)
        return;
    bool value = Value;
    // Without a link the request becomes an unkey.
    if (!FRAClientNetwork->Connected())
        value = false;
    bool keyed = true;
    if (FAudioInput && FAudioInput->Enabled()) {
        FAudioInput->SetActive(value);
        FTransmit = value;
        // Capture that did not start sends nothing: the transmitter is not keyed for it.
        if (value && !FAudioInput->Active()) {
            FTransmit = false;
            // A transmission that never started sends no PTT command, so the server's transmitter
            // is not keyed without audio.
            keyed = false;
            // The next transmission tries the microphone again, and so does the sound server's
            // answer when that is what it lacked.
            FMicrophoneWaiting = FAudioInput->WaitingForSoundServer();
            FAudioInput->SetActive(false);
        }
    } else {
        // Without an enabled input nothing can be sent; keyed stays true, so with UsePTT a PTT-off
        // command is still sent.
        FTransmit = false;
    }
    if (FUsePTT && keyed) {
        // A command that cannot be written leaves the client unkeyed.
        if (!FRAClientNetwork->SendCommand(FTransmit ? RAProtocol::PTTOn : RAProtocol::PTTOff))
            FTransmit = false;
    }
    Fire(OnTransmitting, FTransmit);
}

void TRAClient::SetTransmitEnabled(bool Value)
{
    if (Value == FTransmitEnabled)
        return;
    FTransmitEnabled = Value;
    if (!Value)
        SetTransmit(false);
    // Fires whenever the value changes, including when enabling, so the display can follow the
    // enabled state.
    Fire(OnTransmitting, FTransmit);
}

void TRAClient::SetChannelLeft(bool Value)
{
    if (!FAudioOutput)
        return;
    // A mono codec forces the channel on; with stereo a channel goes off only while the other is
    // on. Example: left on, right off, SetChannelLeft(false) leaves left on.
    if (FAudioOutput->Codec().Channels() == 1)
        FChannelLeft = true;
    else if (Value || FChannelRight)
        FChannelLeft = Value;
    Fire(OnChannelChange);
}

void TRAClient::SetChannelRight(bool Value)
{
    if (!FAudioOutput)
        return;
    if (FAudioOutput->Codec().Channels() == 1)
        FChannelRight = true;
    else if (Value || FChannelLeft)
        FChannelRight = Value;
    Fire(OnChannelChange);
}

void TRAClient::CodecRequest()
{
    if (FAudioOutput)
        FRAClientNetwork->SendCommand(FAudioOutput->Codec().GetNewCodecMessage());
}

QByteArray TRAClient::EchoTone() const
{
    if (!FAudioOutput)
        return {};
    const TRACodec& codec = FAudioOutput->Codec();
    const uint32_t rate = codec.SamplesPerSec();
    const bool gsm = IsGSMCodec(codec.Codec());
    const uint32_t channels = gsm ? 1 : codec.Channels();
    const bool eightBit = !gsm && codec.BitsPerSample() == 8;
    // Example: at 8000 samples per second with one channel, 100 * 8000 / 1000 * 1 = 800 samples,
    // which is 1600 bytes at 16 bits.
    const uint32_t n = EchoToneMs * rate / 1000 * channels;
    QByteArray tone;
    tone.reserve(qsizetype(n) * 2);
    for (uint32_t k = 0; k < n; ++k) {
        const double s = std::sin(double(k) * 2.0 * M_PI * EchoToneHz / double(rate));
        if (eightBit) {
            // Eight-bit samples are unsigned: s = 1 gives 254, s = 0 gives 127, and s = −1 gives
            // 0.
            tone.append(char(uint8_t(int(std::trunc(s * 127)) + 127)));
        } else {
            const auto v = int16_t(std::trunc(s * 32767));
            // Sixteen-bit samples are written little-endian, low byte first.
            tone.append(char(v & 0xFF));
            tone.append(char((v >> 8) & 0xFF));
        }
    }
    if (!gsm)
        return tone;
    // A GSM link carries GSM blocks: the tone is encoded, its last block filled with silence.
    const qsizetype blockBytes = qsizetype(vx::GsmSamplesPerBlock) * 2;
    // The GSM encoder takes 16-bit mono PCM in whole blocks, so the tone is padded with zero
    // samples to a whole number of blocks.
    if (tone.size() % blockBytes)
        tone.append(QByteArray(blockBytes - tone.size() % blockBytes, '\0'));
    vx::GsmEncoder encoder;
    return encoder.feed(tone.constData(), size_t(tone.size()));
}

void TRAClient::EchoTest()
{
    const bool wasTransmitting = FTransmit;
    // The tone is sent between the echo-on and echo-off commands while keyed, and then the earlier
    // transmit state is restored.
    if (!wasTransmitting)
        SetTransmit(true);
    FRAClientNetwork->SendCommand(RAProtocol::EchoOn);
    const QByteArray tone = EchoTone();
    FEchoPending = true;
    FResponseTime = 0;
    FEchoSentAt = vx::Clock::monotonicMs();
    FRAClientNetwork->SendStream(tone.constData(), uint32_t(tone.size()));
    if (FAudioOutput)
        FAudioOutput->Play(tone.constData(), int(tone.size()));
    FRAClientNetwork->SendCommand(RAProtocol::EchoOff);
    if (!wasTransmitting)
        SetTransmit(false);
}

void TRAClient::TrafficReport()
{
    // TakeDropped runs on every report, so drops that happen while disconnected are discarded
    // rather than reported later.
    if (FRAClientNetwork->TakeDropped() > 0 && FAudioInput && Connected()) {
        SetLinkNotice(QStringLiteral("Link too thin for %1: audio dropped").arg(FAudioInput->Codec().CodecText()));
    } else if (!FLinkNotice.isEmpty() && (++FLinkNoticeAge >= LinkNoticeHoldS || !Connected())) {
        FLinkNotice.clear();
        Fire(OnLinkNotice, FLinkNotice);
    }
    if (OnNetworkTraffic)
        OnNetworkTraffic(TrafficRateText(FReceived), TrafficRateText(FTransmitted));
    FReceived = 0;
    FTransmitted = 0;
    if (OnBufferCount) {
        const bool waveOut = FAudioOutput && FAudioOutput->RAWaveOut();
        // The buffer count is shown only for the RAWaveOut output; otherwise an empty text is
        // sent.
        OnBufferCount(waveOut ? QString::number(FAudioOutput->BufferCount()) : QString());
    }
}
