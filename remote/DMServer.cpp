/*
 * Runs the server end of the remote control link: it listens on a TCP port, accepts connections,
 * leads each through a login dialogue and then passes its command lines to the radio, keyer, RTTY,
 * router and message modules. Each TServerConnection holds one client's record, socket, line
 * reader, link watch and keying claims, and the server keeps them in FClients until EndConnection
 * removes and deletes them. Bytes flow from readyRead through ReadLines and ProcessLines into
 * HandleLine, which hands each line on by its prefix. The keying claims and the watch timer let
 * the server unkey a transmitter that a client keyed over a link that has since gone silent. The
 * settings, including the user list and the desktop autostart entry, are read and written through
 * the application's ini store.
 */
#include "remote/DMServer.h"

#include "platform/SaveFile.h"

#include "core/CATCommandWriter.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/KeyingLinks.h"
#include "core/MicroHamInterface.h"
#include "core/cat/FTCATInterface.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "remote/LinkSocket.h"
#include "remote/RemoteLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

// Set by the constructor; the destructor clears it only while it still points at that server.
TDMServer* DMServer = nullptr;

namespace {

const QString SectionApplication = QStringLiteral("Server\\Application");
const QString SectionRemoteServer = QStringLiteral("Server\\RemoteServer");
const QString SectionWSJT = QStringLiteral("Server\\WSJT-X");
const QString SectionUsers = QStringLiteral("Server\\Users");
// Upper bound of the user numbers IniRead tries; reading also stops earlier at the first missing
// number.
constexpr int MaxUsers = 100;

// Time stamps for a connection record: the program clock's UTC time shown in local time.
QDateTime Now()
{
    return vx::Clock::nowUtc().toLocalTime();
}

// A program path as one quoted argument of a desktop entry's Exec key.
QString DesktopExecArgument(const QString& path)
{
    QString arg;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            arg += QLatin1Char('\\');
        arg += c;
    }
    arg = QLatin1Char('"') + arg + QLatin1Char('"');
    // The key's own escapes: a backslash is written twice, a percent sign twice.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A doubled percent sign is a literal percent, so the path is not read as a field code.
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return arg;
}

} // namespace

// One open connection: its record, socket, line reader and time-outs.
class TServerConnection : public QObject {
public:
    // The two timers are children of the connection, so they go with it; their time-outs come from
    // the server's constants.
    explicit TServerConnection(QObject* parent)
        : QObject(parent)
        , LoginTimer(new vx::Timer(TDMServer::LoginTimeoutMs, false, this))
        , RefusalTimer(new vx::Timer(TDMServer::RefusalDelayMs, false, this))
    {
        LoginTimer->setSingleShot(true);
        RefusalTimer->setSingleShot(true);
    }

    // The record that the client lists show; Clients hands out pointers into it.
    TSimpleClient Record;
    // Becomes a child of the connection in Accept, so it is deleted together with the connection.
    QTcpSocket* Socket = nullptr;
    // Collects bytes across reads and gives them back one line at a time, refusing lines longer
    // than RemoteLine::MaxLength.
    RemoteLine::Reader Reader;
    // Started on the socket in Accept and told of each read; WatchLinks and ReplaceStaleSessions
    // ask it whether the link is dead.
    RemoteLink::TLinkWatch Watch;
    RemoteLine::KeyingClaim MOX; // by "MX1;"
    RemoteLine::KeyingClaim TX;  // by "TX1;" or "TX2;"
    vx::Timer* LoginTimer;   // closes a connection that has not logged in
    vx::Timer* RefusalTimer; // the pause before a refused password is answered
    bool Paused = false;     // no line is carried out during the pause
    bool Closing = false;    // the server closes the connection: nothing more is carried out or sent
    // Set once by EndConnection; from then on Write drops every line and a second EndConnection
    // does nothing.
    bool Ended = false;
};

// The watch timer runs WatchLinks; Accept switches it on and WatchLinks stops it again once no
// connection is left.
TDMServer::TDMServer(QObject* parent)
    : QObject(parent)
    , FRemoteServer(new QTcpServer(this))
    , FWatchTimer(new vx::Timer(WatchMs, false, this))
{
    DMServer = this;
    connect(FRemoteServer, &QTcpServer::newConnection, this, &TDMServer::DoNewConnection);
    FWatchTimer->OnTimer = [this] { WatchLinks(); };
}

TDMServer::~TDMServer()
{
    // Nothing is reported from a module that is going away.
    for (TServerConnection* c : std::as_const(FClients)) {
        // Cutting the socket's signals first keeps the abort from reaching EndConnection, so no
        // event fires for a connection that is being torn down.
        c->Socket->disconnect(this);
        c->Socket->abort();
    }
    // The connection objects are children of the server and are deleted with it.
    FClients.clear();
    if (DMServer == this)
        DMServer = nullptr;
}

// --- Settings -----------------------------------------------------------------------------

void TDMServer::IniRead()
{
    // Without the application there is no store, and every setting keeps its current value.
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    // Each read takes the current value as its default, so a missing key leaves the member as it
    // was.
    FLogFile = ini.ReadBool(SectionApplication, QStringLiteral("LogFile"), FLogFile);
    FSystemTray = ini.ReadBool(SectionApplication, QStringLiteral("SystemTray"), FSystemTray);
    FStartMinimized = ini.ReadBool(SectionApplication, QStringLiteral("StartMinimized"), FStartMinimized);
    FAutoRunRegistry = ini.ReadBool(SectionApplication, QStringLiteral("AutoRunRegistry"), FAutoRunRegistry);
    FShutdownRadio = ini.ReadBool(SectionApplication, QStringLiteral("ShutdownRadio"), FShutdownRadio);
    FHostname = ini.ReadString(SectionRemoteServer, QStringLiteral("Hostname"), FHostname);
    FPort = ini.ReadInteger(SectionRemoteServer, QStringLiteral("Port"), FPort);
    FPassword = ini.ReadString(SectionRemoteServer, QStringLiteral("Pwd"), FPassword);
    FWSJTEnabled = ini.ReadBool(SectionWSJT, QStringLiteral("Enabled"), FWSJTEnabled);
    FWSJTPort = ini.ReadInteger(SectionWSJT, QStringLiteral("Port"), FWSJTPort);
    FWSJTLogBand = ini.ReadBool(SectionWSJT, QStringLiteral("LogBand"), FWSJTLogBand);
    FWSJTLogFreq = ini.ReadBool(SectionWSJT, QStringLiteral("LogFreq"), FWSJTLogFreq);

    // The list ends at the first missing number.
    FUsers.clear();
    // Reads User0, User1, … and stops at the first number that has no key. A key that is present
    // but empty is skipped without ending the list.
    for (int n = 0; n <= MaxUsers; ++n) {
        const QString key = QStringLiteral("User%1").arg(n);
        if (!ini.ValueExists(SectionUsers, key))
            break;
        const QString user = ini.ReadString(SectionUsers, key, QString());
        if (!user.isEmpty())
            FUsers << user;
    }
}

void TDMServer::IniWrite()
{
    if (DMApplication) {
        TIniStore& ini = *DMApplication->IniRegistry();
        ini.WriteBool(SectionApplication, QStringLiteral("LogFile"), FLogFile);
        ini.WriteBool(SectionApplication, QStringLiteral("SystemTray"), FSystemTray);
        ini.WriteBool(SectionApplication, QStringLiteral("StartMinimized"), FStartMinimized);
        ini.WriteBool(SectionApplication, QStringLiteral("AutoRunRegistry"), FAutoRunRegistry);
        ini.WriteBool(SectionApplication, QStringLiteral("ShutdownRadio"), FShutdownRadio);
        ini.WriteString(SectionRemoteServer, QStringLiteral("Hostname"), FHostname);
        ini.WriteInteger(SectionRemoteServer, QStringLiteral("Port"), FPort);
        ini.WriteString(SectionRemoteServer, QStringLiteral("Pwd"), FPassword);
        ini.WriteBool(SectionWSJT, QStringLiteral("Enabled"), FWSJTEnabled);
        ini.WriteInteger(SectionWSJT, QStringLiteral("Port"), FWSJTPort);
        ini.WriteBool(SectionWSJT, QStringLiteral("LogBand"), FWSJTLogBand);
        ini.WriteBool(SectionWSJT, QStringLiteral("LogFreq"), FWSJTLogFreq);
        // Erased first, so a shorter list leaves no old numbers behind. Writing 0..size-1 without
        // gaps matches IniRead, which stops at the first gap.
        ini.EraseSection(SectionUsers);
        for (int n = 0; n < FUsers.size(); ++n)
            ini.WriteString(SectionUsers, QStringLiteral("User%1").arg(n), FUsers[n]);
    }
    // Runs even without the application, so the autostart entry always follows FAutoRunRegistry.
    UpdateAutoRun();
}

QString TDMServer::AutoRunFileName()
{
    // The entry goes in the autostart folder under the user's configuration location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
         + QStringLiteral("/autostart/VornixServer.desktop");
}

void TDMServer::UpdateAutoRun()
{
    const QString fileName = AutoRunFileName();
    // When autostart is switched off, an existing entry is removed; a failed removal is only
    // warned about.
    if (!FAutoRunRegistry) {
        if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
            qWarning("Autostart entry %s cannot be removed", qPrintable(fileName));
        return;
    }
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=VornixServer\n"
                                        "Exec=%1\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(DesktopExecArgument(QCoreApplication::applicationFilePath()));
    // SaveFileAtomically returns an error text, and an empty text means the file was written.
    if (const QString error = vx::SaveFileAtomically(fileName, text.toUtf8()); !error.isEmpty())
        qWarning("Autostart entry %s cannot be written: %s", qPrintable(fileName), qPrintable(error));
}

// --- Listening ----------------------------------------------------------------------------

void TDMServer::Open()
{
    // Without the role module the role counts as isLocal, so the server does not listen.
    const TApplicationType role = FDM ? FDM->ApplicationType() : isLocal;
    if (role != isLocalAndRemoteServer && role != isRemoteServer)
        return;
    // A port past 16 bits would be a different port once cut down to one.
    if (FHostname.isEmpty() || FPort <= 0 || FPort > 65535)
        return;
    // Closing first lets a second Open bind a new port.
    if (FRemoteServer->isListening())
        FRemoteServer->close();
    // Listens on every IPv4 address. FHostname is only checked for being non-empty here; it is the
    // name sent in the welcome and shutdown lines.
    if (!FRemoteServer->listen(QHostAddress::AnyIPv4, quint16(FPort)))
        qWarning("Remote control server cannot listen on port %d: %s", FPort, qPrintable(FRemoteServer->errorString()));
}

void TDMServer::Close()
{
    // Clients are told and closed before listening stops.
    ShutdownClients();
    if (FRemoteServer->isListening())
        FRemoteServer->close();
}

bool TDMServer::Active() const
{
    return FRemoteServer->isListening();
}

void TDMServer::ServerBroadcastMessage(const QString& Msg)
{
    // A radio answer updates the keying state even while the server is not listening, then goes
    // only to logged-in clients.
    if (Msg.startsWith(RemoteLine::A0))
        NoteRadioAnswer(Msg.mid(RemoteLine::A0.size()));
    if (!Active())
        return;
    // A copy: a failed write may end a connection and change the list.
    const QList<TServerConnection*> clients = FClients;
    for (TServerConnection* c : clients)
        if (c->Record.LoginOK)
            Write(c, Msg);
}

void TDMServer::ShutdownClients()
{
    // All notices are written before any connection is closed, and CloseConnection flushes them
    // out. Connections that have not logged in get no notice.
    const QString notice = RemoteLine::ShuttingDown(FHostname);
    const QList<TServerConnection*> clients = FClients;
    for (TServerConnection* c : clients)
        if (c->Record.LoginOK)
            Write(c, notice);
    for (TServerConnection* c : clients)
        CloseConnection(c);
    UpdateClientList();
}

void TDMServer::UpdateClientList()
{
    // For two connections, one logged in as AB1 and one not yet logged in, status becomes "
    // Connected to AB1 ", because each connection adds a space and its callsign, which is empty
    // before login.
    QString status;
    QStringList list;
    for (const TServerConnection* c : std::as_const(FClients)) {
        const QString call = c->Record.LoginOK ? c->Record.Callsign : QString();
        status += QLatin1Char(' ') + call;
        list << c->Record.Connected.toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QLatin1Char(' ') + call;
    }
    if (!FClients.isEmpty())
        status = QStringLiteral(" Connected to") + status;
    // Each list entry is "yyyy-MM-dd hh:mm CALL", and the entries are joined by carriage returns.
    const QString listText = list.join(QLatin1Char('\r'));
    Fire(OnClientList, true, QString(), Active(), listText);
    Fire(ClientStatusEvent, true, QString(), Active(), status);
    // The flag tells whether any connection, logged in or not, exists.
    Fire(OnUserList, !FClients.isEmpty(), status);
}

bool TDMServer::CheckUser(const QString& Name) const
{
    // The settings keep one spelling of each name, whatever case it was typed in.
    return FUsers.contains(Name, Qt::CaseInsensitive);
}

QList<const TSimpleClient*> TDMServer::Clients() const
{
    QList<const TSimpleClient*> records;
    // The pointers stay valid only until EndConnection's deleteLater removes the connection.
    for (const TServerConnection* c : FClients)
        records << &c->Record;
    return records;
}

// --- Connections --------------------------------------------------------------------------

void TDMServer::DoNewConnection()
{
    // One signal can stand for several pending sockets, so all of them are taken.
    while (QTcpSocket* socket = FRemoteServer->nextPendingConnection())
        Accept(socket);
}

void TDMServer::Accept(QTcpSocket* socket)
{
    // The socket becomes the connection's child. The welcome and the callsign prompt go out before
    // the record is filled in.
    auto* c = new TServerConnection(this);
    c->Socket = socket;
    socket->setParent(c);
    RemoteLink::PrepareLinkSocket(socket, RemoteLink::TLinkSide::Server);
    c->Watch.Start(socket);
    FWatchTimer->setEnabled(true);
    Write(c, RemoteLine::Welcome(FHostname));
    Write(c, RemoteLine::YourCallsign);

    const QDateTime now = Now();
    c->Record.Connected = now;
    c->Record.LastAction = now;
    // The connection's position in the list at the moment it was accepted.
    c->Record.ListLink = int32_t(FClients.size());
    FClients << c;

    // When the login time-out expires, a connection that is still not logged in is closed.
    c->LoginTimer->OnTimer = [this, c] {
        if (!c->Record.LoginOK)
            CloseConnection(c);
    };
    // After the refusal pause the password is asked for again, and the lines held back during the
    // pause are carried out.
    c->RefusalTimer->OnTimer = [this, c] {
        c->Paused = false;
        Write(c, RemoteLine::YourPassword);
        ProcessLines(c);
    };
    c->LoginTimer->start();
    // The lambdas capture c. They are tied to the socket, which is deleted with c, so they cannot
    // outlive it.
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { ReadLines(c); });
    connect(socket, &QTcpSocket::disconnected, this, [this, c] { EndConnection(c); });

    Fire(RemoteMessageEvent, QStringLiteral("Connect Request"));
    Fire(RemoteServerEvent, Active(), QString());
    Fire(OnRemoteConnect, QStringLiteral("Connect Request"), QString(), QString());

    // A client that came and went before it was taken.
    if (socket->state() != QAbstractSocket::ConnectedState)
        EndConnection(c);
    else if (socket->bytesAvailable() > 0)
        ReadLines(c);
}

void TDMServer::ReadLines(TServerConnection* c)
{
    // Once the server is closing the connection, incoming bytes are no longer read.
    if (c->Closing)
        return;
    c->Watch.NoteReceived();
    c->Reader.Append(c->Socket->readAll());
    ProcessLines(c);
}

void TDMServer::ProcessLines(TServerConnection* c)
{
    QString line;
    // While paused the loop stops, and the remaining lines wait in the Reader until RefusalTimer
    // calls ProcessLines again.
    while (!c->Paused && !c->Closing) {
        const RemoteLine::Reader::Result r = c->Reader.Next(line);
        if (r == RemoteLine::Reader::Result::None)
            break;
        // A line that is too long ends the connection rather than being cut down.
        if (r == RemoteLine::Reader::Result::TooLong) {
            qWarning("Remote control server: a line longer than %d bytes from %s; connection closed", RemoteLine::MaxLength,
                     qPrintable(c->Socket->peerAddress().toString()));
            CloseConnection(c);
            break;
        }
        HandleLine(c, line);
    }
}

void TDMServer::HandleLine(TServerConnection* c, const QString& line)
{
    TSimpleClient& rec = c->Record;
    // Every line, even one that is ignored, counts as activity.
    rec.LastAction = Now();
    if (!rec.LoginOK) {
        // Counts lines before login; the first line past MaxLoginLines is answered with WrongLogin
        // and closes the connection.
        ++rec.LoginSequence;
        if (rec.LoginSequence > MaxLoginLines) {
            Write(c, RemoteLine::WrongLogin);
            CloseConnection(c);
            return;
        }
        // Before login nothing but the dialogue is carried out.
        if (line.startsWith(RemoteLine::MG))
            HandleDialogue(c, line);
        return;
    }

    // Everything after the first three characters of the line.
    const QString payload = line.mid(3);
    // Removes one trailing ";" if it is there.
    auto withoutSemicolon = [&payload] { return payload.endsWith(QLatin1Char(';')) ? payload.chopped(1) : payload; };
    if (line.startsWith(RemoteLine::A0)) {
        // The keying is recorded before the payload reaches the radio.
        NoteKeying(c, payload);
        WriteRadio(payload);
    } else if (line.startsWith(RemoteLine::SM)) {
        if (FRadio)
            FRadio->FTCATInterface()->SetShowMeter(!payload.startsWith(QLatin1Char('0')));
    } else if (line.startsWith(RemoteLine::WC)) {
        if (FMessages)
            FMessages->ClearActionExecute();
    } else if (line.startsWith(RemoteLine::WK)) {
        if (FCW)
            FCW->CWSendText(withoutSemicolon());
    } else if (line.startsWith(RemoteLine::WS)) {
        // For WS the speed is the second field, for WT the first.
        HandleKeyerSpeed(payload, 1); // min|speed|max|pot|active
    } else if (line.startsWith(RemoteLine::WT)) {
        HandleKeyerSpeed(payload, 0); // speed|pot
    } else if (line.startsWith(RemoteLine::DV)) {
        if (FMicroHam)
            FMicroHam->HandleCommandRcvdFromClient(payload);
    } else if (line.startsWith(RemoteLine::MG)) {
        HandleDialogue(c, line);
    } else if (line.startsWith(RemoteLine::PI)) {
        // A PI line is sent back to the client unchanged.
        Write(c, line);
    } else if (RemoteLine::IsRTTYCommand(line)) {
        HandleRTTY(line);
    }
}

void TDMServer::HandleKeyerSpeed(const QString& payload, int index)
{
    // The fields run to the first ";".  A line with a field that is not a number of 0..255
    // is dropped whole; the connection stays.
    const qsizetype end = payload.indexOf(QLatin1Char(';'));
    // With "10|25|40|0|1;" and index 1 the fields are 10, 25, 40, 0 and 1, and the speed is 25.
    // "12|300" is dropped whole because 300 is above 255.
    const QStringList fields = (end < 0 ? payload : payload.left(end)).split(QLatin1Char('|'));
    // Too few fields for the index, or no CW module: nothing is done.
    if (fields.size() <= index || !FCW)
        return;
    for (const QString& field : fields) {
        const std::optional<int32_t> v = RemoteLine::Number(field);
        if (!v || *v > 255)
            return;
    }
    // This read cannot fail, because the loop above has checked every field.
    const uint8_t speed = uint8_t(*RemoteLine::Number(fields[index]));
    TWinKeyerLink* keyer = FCW->WinKey();
    if (keyer) {
        keyer->PrepareTX();
        keyer->SetSpeed(speed);
    }
    // The sidetone keys at the speed the keyer took (within its range).
    if (TCWSidetoneLink* sidetone = FCW->CWSidetone())
        sidetone->SetSpeed(keyer ? keyer->Speed() : speed);
}

void TDMServer::HandleRTTY(const QString& line)
{
    if (!FRTTY)
        return;
    QString payload = line.mid(3);
    if (payload.endsWith(QLatin1Char(';')))
        payload.chop(1);
    // The second character of the line picks the action, and each action calls PrepareTX before it
    // runs. Band pass and squelch are switched on only by exactly "1". A squelch level that cannot
    // be read as a number is ignored, and so is an unknown letter.
    switch (line[1].unicode()) {
    case 'A': FRTTY->PrepareTX(); FRTTY->Open(); break;
    case 'B': FRTTY->PrepareTX(); FRTTY->SetBandPassFilter(payload == QLatin1String("1")); break;
    case 'C': FRTTY->PrepareTX(); FRTTY->Clear(); break;
    case 'M': FRTTY->PrepareTX(); FRTTY->SendMessage(payload); break;
    case 'Q': FRTTY->PrepareTX(); FRTTY->SetSquelch(payload == QLatin1String("1")); break;
    case 'R':
        if (const std::optional<int32_t> level = RemoteLine::Number(payload)) {
            FRTTY->PrepareTX();
            FRTTY->SetSquelchLevel(*level);
        }
        break;
    case 'S': FRTTY->PrepareTX(); FRTTY->Send(payload); break;
    case 'X': FRTTY->PrepareTX(); FRTTY->TX(); break;
    case 'Z': FRTTY->PrepareTX(); FRTTY->Close(); break;
    default: break;
    }
}

void TDMServer::HandleDialogue(TServerConnection* c, const QString& line)
{
    QString text = line.mid(3);
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    const bool password = text.startsWith(RemoteLine::PasswordAnswer);
    // Passwords never reach logs or status texts.
    Fire(RemoteMessageEvent, password && text.size() > RemoteLine::PasswordAnswer.size()
                                 ? RemoteLine::MG + RemoteLine::PasswordAnswer + QStringLiteral("********")
                                 : line);
    // A logged-in client has no dialogue left: it cannot take another user's name.
    if (c->Record.LoginOK)
        return;

    // A callsign answer may be sent again before login, and each one overwrites the name and the
    // expected password.
    if (text.startsWith(RemoteLine::CallsignAnswer)) {
        const QString name = text.mid(RemoteLine::CallsignAnswer.size());
        if (name.isEmpty())
            return;
        c->Record.Callsign = name;
        // An unknown user is asked for a password that nothing can match.
        c->Record.Password = CheckUser(name) ? FPassword : QString();
        Write(c, RemoteLine::YourPassword);
    } else if (password) {
        const QString given = text.mid(RemoteLine::PasswordAnswer.size());
        // An empty answer is ignored without the refusal pause.
        if (given.isEmpty())
            return;
        // An empty password refuses every login.
        if (!c->Record.Password.isEmpty() && given == c->Record.Password)
            Login(c);
        else
            Refuse(c);
    }
}

void TDMServer::Refuse(TServerConnection* c)
{
    // The login timer keeps running during the pause, so a refused client is still bounded by the
    // login time-out.
    c->Paused = true;
    c->RefusalTimer->start();
}

void TDMServer::Login(TServerConnection* c)
{
    TSimpleClient& rec = c->Record;
    rec.LoginOK = true;
    // Stopping the timer keeps the closing lambda from running after a successful login.
    c->LoginTimer->stop();

    // Earlier sessions of the same callsign whose links are dead are ended before the new one is
    // told it is in.
    ReplaceStaleSessions(c);
    // After LoginOK the client gets the current state: radio ID, keyer speed and settings, router
    // banks, RTTY state and meter.
    Write(c, RemoteLine::LoginOK);
    const TFTCATInterface* cat = FRadio ? FRadio->FTCATInterface() : nullptr;
    if (cat)
        Write(c, RemoteLine::ID + cat->Identification() + QLatin1Char(';'));
    if (const TWinKeyerLink* keyer = FCW ? FCW->WinKey() : nullptr) {
        Write(c, RemoteLine::KeyerSpeedLine(keyer->MinWPM(), keyer->Speed(), keyer->MaxWPM(), keyer->SpeedPot(),
                                            keyer->Active()));
        Write(c, RemoteLine::KeyerSettingsLine(keyer->Status(), keyer->SynchronizeSpeed(), keyer->MinWPM(),
                                               keyer->MaxWPM(), keyer->Speed(), keyer->SpeedPot()));
    }
    // Without a router interface the router is not active.
    Write(c, RemoteLine::DV + (FMicroHam ? FMicroHam->GetMessageBankInfosForClient() : QStringLiteral("ZA0;")));
    UpdateClientList();
    if (FRTTY)
        Write(c, RemoteLine::RTTYStateLine(FRTTY->IsConnected(), FRTTY->BandPassFilter(), FRTTY->Squelch(),
                                           FRTTY->SquelchLevel()));
    if (cat)
        Write(c, RemoteLine::SM + QLatin1Char(cat->ShowMeter() ? '1' : '0') + QLatin1Char(';'));
    Fire(OnRemoteConnect, QStringLiteral("Connected"), rec.Callsign, QStringLiteral("Login OK"));
}

void TDMServer::Write(TServerConnection* c, const QString& line)
{
    // Lines for an ended or no longer connected socket are dropped silently.
    if (c->Ended || c->Socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (line.size() > RemoteLine::MaxLength) {
        // The client would take it for an error and drop it.
        qWarning("Remote control server: a line of %lld characters not sent", qlonglong(line.size()));
        return;
    }
    c->Socket->write(RemoteLine::Encode(line)); // a failed write is ignored for this connection
}

void TDMServer::CloseConnection(TServerConnection* c)
{
    // Once Closing is set, reads are ignored and a second call does nothing.
    if (c->Closing)
        return;
    c->Closing = true;
    c->LoginTimer->stop();
    c->RefusalTimer->stop();
    // What was written (the last notice) leaves before the connection closes.
    c->Socket->flush();
    // With nothing pending, Qt closes the socket at once and emits disconnected here, so
    // EndConnection may already have run; c stays valid because its deletion is deferred.
    c->Socket->disconnectFromHost();
    if (c->Socket->state() != QAbstractSocket::UnconnectedState) {
        // A peer that no longer acknowledges would keep it closing for ever.
        auto* linger = new vx::Timer(LingerMs, true, c);
        linger->setSingleShot(true);
        QTcpSocket* socket = c->Socket;
        linger->OnTimer = [socket] { socket->abort(); };
    }
}

void TDMServer::EndConnection(TServerConnection* c)
{
    if (c->Ended)
        return;
    c->Ended = true;
    c->Closing = true;
    c->LoginTimer->stop();
    c->RefusalTimer->stop();
    const QString call = c->Record.Callsign;
    // Keying is released while the connection is still in the list, before the events fire and the
    // connection is removed.
    ReleaseKeying(c, QStringLiteral("connection ended"));
    Fire(RemoteMessageEvent, QStringLiteral("Disconnect: ") + call);
    Fire(OnRemoteConnect, QStringLiteral("Disconnect"), call, QStringLiteral("Disconnect"));
    FClients.removeOne(c);
    UpdateClientList();
    // Not at once: the connection's own handler may be running.
    c->deleteLater();
}

// --- Keying across the link ---------------------------------------------------------------

void TDMServer::WriteRadio(const QString& payload)
{
    // The CAT command writer is used when there is one. Otherwise the payload goes straight to the
    // serial port, and nothing is sent while the port is not connected.
    if (FCATCommandWriter) {
        FCATCommandWriter->WriteClientCommand(payload);
        return;
    }
    if (!FRadio)
        return;
    vx::SerialPort* port = FRadio->RadioComPort();
    // One write under the lock the CAT command writer takes too, so commands of clients and
    // of this program meet only at command boundaries.
    QMutexLocker lock(&FRadio->RadioComPortLock());
    if (port->connected())
        port->writeStr(payload);
}

void TDMServer::NoteKeying(TServerConnection* c, const QString& payload)
{
    // The member pointer picks the MOX or the TX claim. For example, if A keyed with "MX1;" and B
    // then sends "MX0;", A's MOX claim is cleared and B's claim records an unkey.
    for (const RemoteLine::KeyingCommand& k : RemoteLine::KeyingCommands(payload)) {
        RemoteLine::KeyingClaim TServerConnection::*claim = k.MOX ? &TServerConnection::MOX : &TServerConnection::TX;
        // The last client to key is the one whose link may leave it keyed; an unkey from
        // anyone ends everyone's keying.
        for (TServerConnection* other : std::as_const(FClients))
            (other->*claim).Clear();
        (c->*claim).Sent(k.Keyed, FRadioKeying);
    }
}

void TDMServer::NoteRadioAnswer(const QString& answer)
{
    // The claims are updated only when Note returns true for the answer.
    if (!FRadioKeying.Note(answer))
        return;
    for (TServerConnection* c : std::as_const(FClients)) {
        c->MOX.RadioReported(FRadioKeying);
        c->TX.RadioReported(FRadioKeying);
    }
}

void TDMServer::ReleaseKeying(TServerConnection* c, const QString& reason)
{
    // With both claims held the radio gets "MX0;TX0;" as one payload. Both claims are cleared
    // either way.
    QString unkey;
    if (c->MOX.Held())
        unkey += QStringLiteral("MX0;");
    if (c->TX.Held())
        unkey += QStringLiteral("TX0;");
    c->MOX.Clear();
    c->TX.Clear();
    if (unkey.isEmpty())
        return;
    WriteRadio(unkey);
    Fire(OnRemoteConnect, QStringLiteral("Transmitter Released"), c->Record.Callsign,
         QStringLiteral("%1 sent: %2").arg(unkey, reason));
}

void TDMServer::WatchLinks()
{
    // The timer stops itself when no connection is left; Accept switches it on again.
    if (FClients.isEmpty()) {
        FWatchTimer->stop();
        return;
    }
    const QList<TServerConnection*> clients = FClients;
    for (TServerConnection* c : clients) {
        // Only connections that hold a claim are checked. A dead link loses its keying here, but
        // the connection is not closed here.
        if (c->Ended || (!c->MOX.Held() && !c->TX.Held()))
            continue;
        // A transmitter must not stay on the air for an operator who can no longer stop it.
        if (c->Watch.Dead())
            ReleaseKeying(c, QStringLiteral("the link carried nothing for %1 s").arg(c->Watch.QuietMs() / 1000));
    }
}

void TDMServer::ReplaceStaleSessions(TServerConnection* c)
{
    const QList<TServerConnection*> clients = FClients;
    for (TServerConnection* old : clients) {
        // Only other, still open, logged-in sessions of the same callsign are candidates, and only
        // when their watch finds them dead beside the new socket.
        if (old == c || old->Ended || !old->Record.LoginOK || old->Record.Callsign != c->Record.Callsign)
            continue;
        if (!old->Watch.DeadBeside(c->Socket))
            continue;
        // Nothing queued for the old link is sent: it is stale.
        QTcpSocket* socket = old->Socket;
        // Signals are cut before EndConnection so the abort does not run it a second time.
        // EndConnection releases the old session's keying, and the abort then drops whatever was
        // still queued.
        socket->disconnect(this);
        EndConnection(old);
        socket->abort();
    }
}
