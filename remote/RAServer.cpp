/*
 * Serves the remote audio link on the GUI thread. TRAServerNetwork wraps each accepted socket in a
 * TRAConnection, cuts its bytes into frames, and sends control frames to login, PTT, echo and
 * codec handling and audio frames to OnAudioStream or back to their sender. Connections leave only
 * through DropConnection, which releases their PTT and lowers the user count; a once-a-second
 * watch releases PTT on dead links and reports thin ones. TRAServer answers the callbacks: it
 * checks logins, lets the first or only user set the capture format, opens capture for the first
 * login, closes it at zero users and counts traffic.
 */
#include "remote/RAServer.h"

#include "core/RCTypes.h"
#include "remote/RAAudio.h"
#include "remote/RAProtocol.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace {
// How long a socket the server has let go may take to deliver its last frame.
constexpr int LingerMs = 5000;
} // namespace

// One open connection: its record, receive buffer, time-outs and per-connection state.
class TRAConnection : public QObject {
public:
    // Both timers are single-shot; Accept sets their handlers and starts the login timer, and
    // HandleLogin starts the refusal timer.
    explicit TRAConnection(QObject* parent)
        : QObject(parent)
        , LoginTimer(new vx::Timer(TRAServerNetwork::LoginTimeoutMs, false, this))
        , RefusalTimer(new vx::Timer(TRAServerNetwork::RefusalDelayMs, false, this))
    {
        LoginTimer->setSingleShot(true);
        RefusalTimer->setSingleShot(true);
    }

    TClientInfo Info;
    // Collects the bytes of successive reads; Next hands out one whole frame at a time.
    RAProtocol::FrameReader Reader;
    // A child of the connection; control messages go through SendControl and audio through
    // SendAudio, whose drops TakeDropped reports.
    RemoteLink::TAudioSender* Sender = nullptr;
    RemoteLink::TLinkWatch Watch;
    // Monotonic time of the last "I:" notice to the client; 0 means the next drop notifies at
    // once.
    int64_t LastThinNoticeMs = 0;
    int ThinQuietS = -1; // seconds since the last drop while thin; -1 while not thin
    vx::Timer* LoginTimer;   // closes a connection that has not logged in
    vx::Timer* RefusalTimer; // the pause before a refused login is answered
    bool Echo = false;       // this connection's audio comes back to it
    bool PTT = false;        // this connection keys the transmitter
    bool Refusing = false;   // refused; nothing more is handled
    bool Dropped = false;
};

// --- TRAServerNetwork ----------------------------------------------------------------------

TRAServerNetwork::TRAServerNetwork(QObject* parent)
    : QObject(parent)
    , FTCPServer(new QTcpServer(this))
    , FWatchTimer(new vx::Timer(WatchMs, false, this))
{
    // Started by Accept and stopped by WatchLinks once no connection is left.
    connect(FTCPServer, &QTcpServer::newConnection, this, &TRAServerNetwork::DoNewConnection);
    FWatchTimer->OnTimer = [this] { WatchLinks(); };
}

TRAServerNetwork::~TRAServerNetwork()
{
    // Nothing is reported from a component that is going away.
    for (TRAConnection* c : std::as_const(FClients)) {
        // Signals are cut first, so whatever abort raises no longer reaches this object while it
        // is being destroyed.
        c->Info.PeerThread->disconnect(this);
        c->Info.PeerThread->abort();
    }
    FClients.clear();
}

void TRAServerNetwork::SetPort(uint16_t Value)
{
    // A port change while listening is ignored; the clamp keeps the port at MaxPort or below.
    if (FTCPServer->isListening())
        return;
    FPort = std::min(Value, MaxPort);
}

void TRAServerNetwork::SetActive(bool Value)
{
    if (!Value) {
        // StopSequence leaves FShutdown set. It is cleared afterwards so that later drops count
        // users normally and the reset below is reported.
        StopSequence();
        FActive = false;
        FShutdown = false;
        Fire(OnActive, false);
        SetConnectedUsersCount(0);
        return;
    }
    if (FTCPServer->isListening())
        return;
    // Only npTCP listens; with npUDP the listener stays closed and OnActive reports false.
    if (FNetworkProtocol == npTCP) {
        if (!FTCPServer->listen(QHostAddress::Any, FPort))
            Fire(OnException, FTCPServer->errorString());
    }
    FActive = FTCPServer->isListening();
    Fire(OnActive, FActive);
}

void TRAServerNetwork::Shutdown()
{
    StopSequence();
}

void TRAServerNetwork::StopSequence()
{
    // Set first: while it holds, DropConnection neither lowers the user count nor raises OnPTT per
    // connection, and SetConnectedUsersCount reports no user list.
    FShutdown = true;
    Fire(OnPTT, false);
    const QByteArray notice = RAProtocol::EncodeCommand(RAProtocol::ServerShutdown);
    // A copy, because DropConnection removes each connection from FClients.
    const QList<TRAConnection*> clients = FClients;
    for (TRAConnection* c : clients) {
        // The shutdown notice goes out only while the listener is up.
        if (!FTCPServer->isListening())
            break;
        Write(c, notice);
        DropConnection(c);
    }
    // Connections of a listener that had already gone are closed all the same.
    for (TRAConnection* c : std::as_const(FClients))
        DropConnection(c);
    FTCPServer->close();
}

void TRAServerNetwork::SetConnectedUsersCount(int Value)
{
    // A count never goes below zero, so an extra decrement leaves 0.
    FConnectedUsersCount = std::max(0, Value);
    if (!FShutdown)
        Fire(OnConnectedUsers, FConnectedUsersCount, ConnectedUsers());
    // The transmitter is released when the last user leaves.
    if (FConnectedUsersCount == 0)
        Fire(OnPTT, false);
}

QString TRAServerNetwork::ConnectedUsers() const
{
    // Every open connection is listed, so one not yet logged in contributes an empty name.
    if (FClients.isEmpty())
        return QStringLiteral("no users connected");
    QString text = QStringLiteral("Users: ");
    for (const TRAConnection* c : FClients)
        text += c->Info.User + QLatin1Char(' ');
    return text.trimmed();
}

int64_t TRAServerNetwork::PendingBytes(const TClientInfo* Client) const
{
    // Finds the connection by the address of its record; a record no longer in the list gives 0.
    for (const TRAConnection* c : FClients)
        if (&c->Info == Client)
            return c->Sender->Pending();
    return 0;
}

QList<const TClientInfo*> TRAServerNetwork::Clients() const
{
    QList<const TClientInfo*> records;
    for (const TRAConnection* c : FClients)
        records << &c->Info;
    return records;
}

void TRAServerNetwork::DoNewConnection()
{
    // Takes every pending socket, since one signal may stand for several connections.
    while (QTcpSocket* socket = FTCPServer->nextPendingConnection())
        Accept(socket);
}

void TRAServerNetwork::Accept(QTcpSocket* socket)
{
    auto* c = new TRAConnection(this);
    c->Info.PeerThread = socket;
    // A child of its record; DropConnection hands it back to the server before the record is
    // deleted.
    socket->setParent(c);
    RemoteLink::PrepareLinkSocket(socket, RemoteLink::TLinkSide::Server);
    c->Sender = new RemoteLink::TAudioSender(socket, c);
    c->Watch.Start(socket);
    FClients << c;
    FWatchTimer->setEnabled(true);
    // Both handlers capture the record; DropConnection stops both timers, so neither fires for a
    // dropped connection.
    c->LoginTimer->OnTimer = [this, c] {
        if (!c->Info.IsAuthenticated)
            DropConnection(c);
    };
    c->RefusalTimer->OnTimer = [this, c] {
        Write(c, RAProtocol::EncodeCommand(RAProtocol::InvalidLogin));
        DropConnection(c);
    };
    c->LoginTimer->start();
    // Handlers are connected before the state check. Data that arrived earlier is read at once
    // rather than left until more comes.
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { ReadBlocks(c); });
    connect(socket, &QTcpSocket::disconnected, this, [this, c] { DropConnection(c); });
    if (socket->state() != QAbstractSocket::ConnectedState)
        DropConnection(c);
    else if (socket->bytesAvailable() > 0)
        ReadBlocks(c);
}

void TRAServerNetwork::ReadBlocks(TRAConnection* c)
{
    // A dropped connection reads nothing more.
    if (c->Dropped)
        return;
    c->Watch.NoteReceived();
    c->Reader.Append(c->Info.PeerThread->readAll());
    QByteArray payload;
    // Checked again each round, because handling a block, a login callback for instance, can drop
    // the connection.
    while (!c->Dropped) {
        const auto r = c->Reader.Next(payload);
        if (r == RAProtocol::FrameReader::Result::None)
            break;
        // A frame length the reader refuses ends the connection, and the rest of the buffer is not
        // read.
        if (r == RAProtocol::FrameReader::Result::BadLength) {
            Fire(OnException, QStringLiteral("Audio block length %1 from %2 refused; connection closed")
                                  .arg(c->Reader.BadLengthValue())
                                  .arg(c->Info.PeerThread->peerAddress().toString()));
            DropConnection(c);
            break;
        }
        HandleBlock(c, payload);
    }
}

void TRAServerNetwork::HandleBlock(TRAConnection* c, const QByteArray& payload)
{
    if (c->Refusing)
        return;
    // Size alone tells control from audio: a payload of exactly ControlFrameBytes is a control
    // frame, any other size is audio.
    if (payload.size() == RAProtocol::ControlFrameBytes) {
        const std::optional<QString> text = RAProtocol::DecodeControl(payload);
        // Control frames that do not decode, and all control frames while no login handler is set,
        // are ignored.
        if (!text || !OnLoginRequest)
            return;
        HandleControl(c, RAProtocol::StripPrefix(*text));
        return;
    }
    // Audio of a connection that has not logged in is ignored.
    if (!c->Info.IsAuthenticated)
        return;
    // With echo on, audio goes back to its sender only and is not played.
    if (c->Echo)
        WriteAudio(c, RAProtocol::EncodeBlock(payload));
    else
        Fire(OnAudioStream, const_cast<char*>(payload.constData()), uint32_t(payload.size()));
}

void TRAServerNetwork::HandleControl(TRAConnection* c, const QString& text)
{
    // These four prefixes are commands; any other text is taken as a login.
    const bool command = text.startsWith(QLatin1String("E:1")) || text.startsWith(QLatin1String("E:0"))
                      || text.startsWith(QLatin1String("P:")) || text.startsWith(QLatin1String("C:"));
    // Before login only a login is handled; commands are dropped silently.
    if (!c->Info.IsAuthenticated) {
        if (!command)
            HandleLogin(c, text);
        return;
    }
    if (text.startsWith(QLatin1String("E:1"))) {
        c->Echo = true;
    } else if (text.startsWith(QLatin1String("E:0"))) {
        c->Echo = false;
    } else if (text.startsWith(QLatin1String("P:"))) {
        // Only a '1' right after "P:" keys; "P:" alone or any other character releases.
        HandlePTT(c, text.size() > 2 && text[2] == QLatin1Char('1'));
    } else if (text.startsWith(QLatin1String("C:"))) {
        if (!OnCodecRequest)
            return;
        bool valid = true;
        QString user = c->Info.User;
        QString codecMessage;
        // Only codecMessage is used from the callback; valid and user are ignored here.
        OnCodecRequest(text, valid, user, codecMessage);
        // The callback may have dropped the connection, and then nothing is written to it.
        if (!c->Dropped && !codecMessage.isEmpty())
            Write(c, RAProtocol::EncodeCommand(codecMessage));
    }
    // A second login on a logged-in connection changes nothing.
}

void TRAServerNetwork::HandleLogin(TRAConnection* c, const QString& text)
{
    bool valid = false;
    QString user;
    QString codecMessage;
    OnLoginRequest(text, valid, user, codecMessage);
    // The callback may have dropped the connection; nothing more is done for it then.
    if (c->Dropped)
        return;
    if (!valid) {
        // Answered after a pause, so that passwords cannot be tried at speed.
        c->Refusing = true;
        // The login time-out stops, so only the refusal timer ends the connection, after
        // RefusalDelayMs (1000 ms).
        c->LoginTimer->stop();
        c->RefusalTimer->start();
        return;
    }
    c->Info.IsAuthenticated = true;
    c->Info.User = user;
    c->LoginTimer->stop();
    if (!codecMessage.isEmpty())
        Write(c, RAProtocol::EncodeCommand(codecMessage));
    SetConnectedUsersCount(FConnectedUsersCount + 1);
    // Counted first: the stale session it replaces is not the last user, so the capture its
    // login found running is not closed under the new one.
    ReplaceStaleSessions(c);
}

bool TRAServerNetwork::AnyPTT() const
{
    return std::any_of(FClients.begin(), FClients.end(), [](const TRAConnection* c) { return c->PTT; });
}

void TRAServerNetwork::HandlePTT(TRAConnection* c, bool on)
{
    // With A and B keyed, A's release leaves AnyPTT true and nothing fires; B's later release
    // raises OnPTT(false).
    c->PTT = on;
    // A release from one client leaves another client's keying alone.
    if (on || !AnyPTT())
        Fire(OnPTT, on);
}

void TRAServerNetwork::Broadcast(const void* Data, uint32_t Size)
{
    // Nothing is sent while the listener is not active.
    if (!FActive)
        return;
    // Encoded once; the same message is queued for each connection.
    const QByteArray message = RAProtocol::EncodeAudio(static_cast<const char*>(Data), qsizetype(Size));
    // A copy, so changes to FClients during sending do not disturb the loop.
    const QList<TRAConnection*> clients = FClients;
    for (TRAConnection* c : clients) {
        // Connections that are refused, dropped or not logged in get no audio.
        if (!c->Info.IsAuthenticated || c->Refusing || c->Dropped)
            continue;
        WriteAudio(c, message);
    }
}

void TRAServerNetwork::Write(TRAConnection* c, const QByteArray& message)
{
    if (c->Dropped)
        return;
    // Writes to a socket that is not connected are skipped.
    if (c->Info.PeerThread->state() != QAbstractSocket::ConnectedState)
        return;
    // Failures are ignored: the connection's own close notice ends it.
    c->Sender->SendControl(message);
}

void TRAServerNetwork::WriteAudio(TRAConnection* c, const QByteArray& message)
{
    if (c->Dropped || c->Info.PeerThread->state() != QAbstractSocket::ConnectedState)
        return;
    c->Sender->SendAudio(message);
}

void TRAServerNetwork::WatchLinks()
{
    // The timer stops itself when no connection is left; Accept enables it again.
    if (FClients.isEmpty()) {
        FWatchTimer->stop();
        return;
    }
    const QList<TRAConnection*> clients = FClients;
    for (TRAConnection* c : clients) {
        if (c->Dropped)
            continue;
        const QString who = c->Info.User.isEmpty() ? c->Info.PeerThread->peerAddress().toString() : c->Info.User;
        // A transmitter must not stay on the air for an operator who can no longer stop it; a
        // client that merely sends nothing (listening to its monitor, its microphone muted)
        // still answers, and keeps it.
        if (c->PTT && c->Watch.Dead()) {
            HandlePTT(c, false);
            Fire(OnLinkEvent, QStringLiteral("PTT of %1 released: the audio link carried nothing for %2 s")
                                  .arg(who)
                                  .arg(c->Watch.QuietMs() / 1000));
        }
        // TakeDropped gives the drops since its last call, so each tick sees only those of the
        // last interval.
        const int dropped = c->Sender->TakeDropped();
        if (dropped > 0) {
            const QString codec = OnDescribeCodec ? OnDescribeCodec() : QString();
            const QString text = QStringLiteral("Link too thin for %1: audio dropped").arg(codec.isEmpty() ? QStringLiteral("the codec") : codec);
            // A ThinQuietS of -1 means the link was not thin, so OnLinkEvent reports only the
            // start of a thin spell.
            if (c->ThinQuietS < 0)
                Fire(OnLinkEvent, QStringLiteral("Audio link to %1 too thin for %2: audio dropped to keep the delay short")
                                      .arg(who, codec.isEmpty() ? QStringLiteral("the codec") : codec));
            c->ThinQuietS = 0;
            const int64_t now = vx::Clock::monotonicMs();
            // One client notice per ThinNoticeMs at most: with drops every second, notices go out
            // at the first drop and then about every 5 s.
            if (c->LastThinNoticeMs == 0 || now - c->LastThinNoticeMs >= ThinNoticeMs) {
                c->LastThinNoticeMs = now;
                Write(c, RAProtocol::EncodeCommand(RAProtocol::Prefix + QStringLiteral("I:") + text + RAProtocol::Separator));
            }
        } else if (c->ThinQuietS >= 0 && ++c->ThinQuietS >= ThinRecoverS) {
            c->ThinQuietS = -1;
            c->LastThinNoticeMs = 0;
            Fire(OnLinkEvent, QStringLiteral("Audio link to %1 carries the codec again").arg(who));
        }
    }
}

void TRAServerNetwork::ReplaceStaleSessions(TRAConnection* c)
{
    const QList<TRAConnection*> clients = FClients;
    for (TRAConnection* old : clients) {
        // Only other live, logged-in connections of the same user are candidates.
        if (old == c || old->Dropped || !old->Info.IsAuthenticated || old->Info.User != c->Info.User)
            continue;
        // The old connection's TLinkWatch judges, beside the new socket, whether its link is dead;
        // a live one stays.
        if (!old->Watch.DeadBeside(c->Info.PeerThread))
            continue;
        Fire(OnLinkEvent, QStringLiteral("Audio session of %1 replaced by its new login").arg(old->Info.User));
        // What waited for the old link is stale: nothing of it is sent.
        old->Sender->Clear();
        // Kept before the drop; once DropConnection has handed the socket to the server, it is
        // aborted rather than left to linger.
        QTcpSocket* socket = old->Info.PeerThread;
        DropConnection(old);
        socket->abort();
    }
}

void TRAServerNetwork::DropConnection(TRAConnection* c)
{
    // Signals, timers and StopSequence may each drop the same connection; only the first call
    // acts.
    if (c->Dropped)
        return;
    c->Dropped = true;
    // Stopped so their handlers, which capture the record, cannot act after the drop.
    c->LoginTimer->stop();
    c->RefusalTimer->stop();
    FClients.removeOne(c);

    QTcpSocket* socket = c->Info.PeerThread;
    // From here on its signals no longer reach this server, so its disconnected signal cannot call
    // DropConnection again.
    socket->disconnect(this);
    // A last notice still leaves; audio that waited does not.
    c->Sender->FlushControl();
    // The socket outlives its record until what was written has left.
    socket->setParent(this);
    socket->flush();
    // A socket already closed is deleted now; otherwise it is deleted on its disconnected signal.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
    } else {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            socket->deleteLater();
        } else {
            // A peer that never reads would keep it open for ever.
            auto* linger = new vx::Timer(LingerMs, true, socket);
            // A child of the socket, so it goes with the socket; after LingerMs (5000 ms) abort
            // ends the socket at once.
            linger->setSingleShot(true);
            linger->OnTimer = [socket] { socket->abort(); };
        }
    }
    // Deleted later, so callers further up the stack can still read the record after this returns.
    c->deleteLater();

    // A keying connection releases PTT unless another connection still keys or the server is
    // shutting down.
    if (c->PTT) {
        c->PTT = false;
        if (!FShutdown && !AnyPTT())
            Fire(OnPTT, false);
    }
    // While shutting down the count is reset once at the end.
    if (c->Info.IsAuthenticated && !FShutdown)
        SetConnectedUsersCount(FConnectedUsersCount - 1);
}

// --- TRAAuthentication ---------------------------------------------------------------------

bool TRAAuthentication::CheckLogin(const QString& Command, QString& User) const
{
    // Cleared first, so User is empty on every false return.
    User.clear();
    const auto fields = RAProtocol::Fields(Command);
    const QString user = RAProtocol::Field(fields, QStringLiteral("U")).value_or(QString());
    const QString password = RAProtocol::Field(fields, QStringLiteral("P")).value_or(QString());
    // No password set means no login at all.
    if (FPassword.isEmpty() || user.isEmpty() || password != FPassword)
        return false;
    // The name must match one entry exactly, case included.
    if (!FUsers.contains(user, Qt::CaseSensitive))
        return false;
    User = user;
    return true;
}

// --- TRAServer -----------------------------------------------------------------------------

TRAServer::TRAServer(QObject* parent)
    : QObject(parent)
    , FServerSocket(new TRAServerNetwork(this))
    , FTrafficTimer(new vx::Timer(1000, false, this))
{
    // The timer ticks every 1000 ms, so each report covers about one second.
    FTrafficTimer->OnTimer = [this] { TrafficReport(); };
    FServerSocket->OnActive = [this](bool Active) { Fire(OnServerActive, Active); };
    FServerSocket->OnLoginRequest = [this](const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage) {
        DoLoginRequest(Command, ValidLogin, User, CodecMessage);
    };
    FServerSocket->OnCodecRequest = [this](const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage) {
        DoCodecRequest(Command, ValidLogin, User, CodecMessage);
    };
    FServerSocket->OnConnectedUsers = [this](int Count, const QString& Text) { DoConnectedUsers(Count, Text); };
    // FTransmitting follows every PTT change and decides in DoBroadcast whether capture is sent.
    FServerSocket->OnPTT = [this](bool Active) {
        Fire(OnPTT, Active);
        FTransmitting = Active;
    };
    FServerSocket->OnAudioStream = [this](void* Buffer, uint32_t Size) { DoPlayback(Buffer, Size); };
    FServerSocket->OnException = [this](const QString& Message) { Fire(OnNetworkException, Message); };
    FServerSocket->OnLinkEvent = [this](const QString& Message) { Fire(OnLinkEvent, Message); };
    // The thin-link notice names the capture codec; without a capture there is no text.
    FServerSocket->OnDescribeCodec = [this] { return FAudioInput ? FAudioInput->Codec().CodecText() : QString(); };
}

TRAServer::~TRAServer()
{
    FTrafficTimer->stop();
    // Nothing is reported from a component that is going away.
    FServerSocket->OnActive = nullptr;
    FServerSocket->OnConnectedUsers = nullptr;
    FServerSocket->OnPTT = nullptr;
    FServerSocket->OnLinkEvent = nullptr;
    FServerSocket->OnDescribeCodec = nullptr;
    // The audio components may outlive this server, so their callbacks to it are cleared.
    if (FAudioInput) {
        FAudioInput->OnAudioData = nullptr;
        FAudioInput->OnException = nullptr;
        FAudioInput->OnSoundServerBack = nullptr;
    }
}

void TRAServer::SetAudioInput(TRAAudio* Value)
{
    FAudioInput = Value;
    if (!Value)
        return;
    Value->OnAudioData = [this](void* Buffer, uint32_t Size) { DoBroadcast(Buffer, Size); };
    Value->OnException = [this](const QString& Message) { Fire(OnException, Message); };
    // Capture that failed for want of the sound server opens once it answers, while users are
    // logged in to hear it.
    Value->OnSoundServerBack = [this] {
        // Capture opens only while the server is active, someone is logged in and capture is not
        // running.
        if (FActive && FServerSocket->ConnectedUsersCount() > 0 && !FAudioActive)
            OpenCapture();
    };
}

void TRAServer::SetAudioActive(bool Value)
{
    // OnAudioActive fires only on a change.
    if (Value == FAudioActive)
        return;
    FAudioActive = Value;
    Fire(OnAudioActive, Value);
}

void TRAServer::SetActive(bool Value)
{
    // The port is passed down only while the listener is inactive; TRAServerNetwork ignores it
    // otherwise as well.
    if (!FServerSocket->Active())
        FServerSocket->SetPort(FAudioPort);
    FServerSocket->SetActive(Value);
    if (!Value) {
        if (FAudioInput)
            FAudioInput->Close();
        if (FAudioOutput)
            FAudioOutput->Close();
        // Counters are zeroed and reported at once, so no traffic is shown after the stop.
        FReceived = 0;
        FTransmitted = 0;
        TrafficReport();
    }
    FActive = Value;
    // The traffic timer runs only if OnNetworkTraffic is set at the time of this call.
    if (OnNetworkTraffic)
        FTrafficTimer->setEnabled(Value);
}

void TRAServer::Shutdown()
{
    FServerSocket->Shutdown();
    if (FAudioInput)
        FAudioInput->Close();
    if (FAudioOutput)
        FAudioOutput->Close();
}

void TRAServer::OpenCapture()
{
    // Without a capture component, audio is reported inactive.
    if (!FAudioInput) {
        SetAudioActive(false);
        return;
    }
    FAudioInput->Open();
    // AudioActive mirrors whether Open left the capture running.
    SetAudioActive(FAudioInput->Active());
}

void TRAServer::DoLoginRequest(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage)
{
    ValidLogin = FAuthentication.CheckLogin(Command, User);
    // A count of 0 means the first login, since HandleLogin raises the count only after this
    // returns. Only that user may set the format and open capture; later users get the format
    // already in use.
    if (ValidLogin && FServerSocket->ConnectedUsersCount() == 0) {
        if (FAudioInput) {
            // Only the login's own codec fields: a password cannot carry a codec.
            const QString codec = RAProtocol::CodecFields(Command);
            if (!codec.isEmpty())
                FAudioInput->Codec().CodecRequest(codec);
        }
        OpenCapture();
        Fire(OnCodecChange);
    }
    // A refused login, or one without capture, gets no codec message.
    CodecMessage = ValidLogin && FAudioInput ? FAudioInput->Codec().CodecMessage() : QString();
}

void TRAServer::DoCodecRequest(const QString& Command, bool& ValidLogin, QString& User, QString& CodecMessage)
{
    CodecMessage.clear();
    // With several users the format is shared: nobody may change it.
    if (FServerSocket->ConnectedUsersCount() != 1 || !FAudioInput)
        return;
    // Capture and playback close so both reopen with the new format; playback reopens with the
    // next block DoPlayback receives.
    FAudioInput->Close();
    if (FAudioOutput)
        FAudioOutput->Close();
    const QString codec = RAProtocol::CodecFields(Command);
    if (!codec.isEmpty())
        FAudioInput->Codec().CodecRequest(codec);
    OpenCapture();
    Fire(OnCodecChange);
    // The client gets the format in use, whether or not its request changed anything.
    CodecMessage = FAudioInput->Codec().CodecMessage();
}

void TRAServer::DoConnectedUsers(int Count, const QString& Text)
{
    // With no users left, capture closes and audio is reported inactive.
    if (Count == 0) {
        if (FAudioInput)
            FAudioInput->Close();
        SetAudioActive(false);
    }
    Fire(OnConnectedUsers, Count, Text);
}

void TRAServer::DoBroadcast(void* Buffer, uint32_t Size)
{
    if (!Buffer || Size == 0)
        return;
    // While a client keys, capture is held back unless BroadcastAudioOnTX is set; FTransmitted
    // counts the captured bytes as given, before encoding.
    if (FBroadcastAudioOnTX || !FTransmitting) {
        FServerSocket->Broadcast(Buffer, Size);
        FTransmitted += Size;
    }
}

void TRAServer::DoPlayback(void* Buffer, uint32_t Size)
{
    if (!FAudioOutput)
        return;
    // Playback opens lazily on the first block after it was closed.
    if (!FAudioOutput->Active())
        FAudioOutput->Open();
    FAudioOutput->Play(Buffer, int(Size));
    FReceived += Size;
}

void TRAServer::TrafficReport()
{
    if (OnNetworkTraffic)
        OnNetworkTraffic(TrafficRateText(FReceived.load()), TrafficRateText(FTransmitted.load()));
    // Counters restart after every report, so each report covers only the time since the last one.
    FReceived = 0;
    FTransmitted = 0;
}
