/*
 * Runs the remote-client control link: a TRemoteClientInterface connected to the active one of
 * RemoteBaseCount stored stations, the actions that choose and connect stations, and the handling
 * of lines the server sends back. Connection changes arrive in DoRemoteClientConnection, which
 * refreshes the actions, notes whether this client had the transmitter keyed when the link was
 * lost, and passes the change to the audio client so audio follows control. Received lines go
 * through RemoteClientHandleInput to the CAT interface, keyer, sidetone, RTTY, messages and DX
 * modules, each of which may be absent. The current link notice is kept in FLinkNotice and
 * reported through OnLinkNotice; ReleasedText clears itself after NoticeHoldMs.
 */
#include "remote/DMClient.h"

#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/DXLink.h"
#include "core/KeyingLinks.h"
#include "core/MicroHamInterface.h"
#include "core/cat/FTCATInterface.h"
#include "platform/Clock.h"
#include "remote/DMAudioClient.h"
#include "remote/RemoteClientInterface.h"
#include "remote/RemoteLine.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <utility>

TDMClient* DMClient = nullptr;

namespace {

QString BaseSection(int n)
{
    // Section names are numbered from 0, matching the slot index.
    return QStringLiteral("Client\\RemoteBases\\Base%1").arg(n);
}

// Fields of a keyer line, read as bytes; nothing when one cannot be read.
std::optional<uint8_t> Byte(const QString& text)
{
    // A result above 255 is rejected: "300" gives nothing and "42" gives 42.
    const std::optional<int32_t> v = RemoteLine::Number(text);
    if (!v || *v > 255)
        return std::nullopt;
    return uint8_t(*v);
}

// The value of the first character of a field when it is a digit up to `last`.
std::optional<uint8_t> Digit(const QString& text, char last)
{
    // Only the first character is looked at. With last '2', "1x" gives 1, while "3" and an empty
    // field give nothing.
    if (text.isEmpty() || text[0] < QLatin1Char('0') || text[0] > QLatin1Char(last))
        return std::nullopt;
    return uint8_t(text[0].unicode() - '0');
}

// The text before the first ";" (all of it without one).
QString UpToSemicolon(const QString& text)
{
    // "abc;def" gives "abc", and "abc" stays "abc".
    const qsizetype end = text.indexOf(QLatin1Char(';'));
    return end < 0 ? text : text.left(end);
}

} // namespace

TDMClient::TDMClient(QObject* parent)
    : QObject(parent)
    , FRemoteClient(new TRemoteClientInterface(this))
{
    DMClient = this;
    // This is the default host until a station is chosen.
    FRemoteClient->SetHost(QStringLiteral("localhost"));
    FRemoteClient->OnConnection = [this](TConnection c, const QString& msg) { DoRemoteClientConnection(c, msg); };
    FRemoteClient->OnLogin = [this](bool v) { DoRemoteClientLogin(v); };
    FRemoteClient->OnRCMAverage = [this](int32_t v) { DoRemoteClientRCMAverage(v); };
    FRemoteClient->OnRXCommand = [this](const QString& line) { DoRemoteClientRXCommand(line); };
    FRemoteClient->OnErrorMessage = [this](const QString& text) { Fire(OnErrorMessage, text); };
    // The timer is started only when SetLinkNotice shows ReleasedText. When it fires, the notice
    // is cleared.
    FNoticeTimer = new vx::Timer(NoticeHoldMs, false, this);
    FNoticeTimer->setSingleShot(true);
    FNoticeTimer->OnTimer = [this] { SetLinkNotice(QString()); };

    // Every action made here is also collected in FActions.
    auto newAction = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        FActions << a;
        return a;
    };
    ClientChooseAction = newAction("ClientChooseAction", QStringLiteral("&Choose Remote Server..."));
    ClientChooseAction->setToolTip(QStringLiteral("Choose a Vornix Remote Server"));
    ClientConnectAction = newAction("ClientConnectAction", QStringLiteral("&Connect"));
    ClientConnectAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    // A link being got back after a loss is stopped the way a connected one is.
    connect(ClientConnectAction, &QAction::triggered, this, [this] {
        // ClientConnectAction toggles between Disconnect and Connect, while the button toggles
        // between Close and Open. Close also fires conDisconnected itself and refreshes the
        // actions.
        if (FRemoteClient->Connected() || FRemoteClient->Reconnecting())
            Disconnect();
        else
            Connect();
    });
    ClientConnectButtonAction = newAction("ClientConnectButtonAction", QStringLiteral("Connect"));
    connect(ClientConnectButtonAction, &QAction::triggered, this, [this] {
        if (FRemoteClient->Connected() || FRemoteClient->Reconnecting())
            Close();
        else
            Open();
    });
    auto* group = new QActionGroup(this);
    group->setObjectName(QStringLiteral("55"));
    // ExclusiveOptional allows at most one station to be checked, or none.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < RemoteBaseCount; ++i) {
        QAction* a = newAction(QStringLiteral("RemoteBaseConnectAction%1").arg(i + 1).toLatin1().constData(),
                               QStringLiteral("Remote Base %1").arg(i + 1));
        // The slot index stored as data is read back by RemoteBaseConnectActionExecute.
        // UpdateActions sets it again.
        a->setData(i);
        a->setCheckable(true);
        a->setActionGroup(group);
        connect(a, &QAction::triggered, this, [this, a] { RemoteBaseConnectActionExecute(a); });
        RemoteBaseConnectActions[i] = a;
    }
}

TDMClient::~TDMClient()
{
    // Nothing is reported from a module that is going away.
    FRemoteClient->OnConnection = nullptr;
    FRemoteClient->OnLogin = nullptr;
    FRemoteClient->OnRCMAverage = nullptr;
    FRemoteClient->OnRXCommand = nullptr;
    FRemoteClient->OnErrorMessage = nullptr;
    if (DMClient == this)
        DMClient = nullptr;
}

// --- Stations -----------------------------------------------------------------------------

TRemoteBaseParameter TDMClient::RemoteBaseParameter(int index) const
{
    // An out-of-range index, such as -1 when no station is active, gives a default-constructed
    // parameter.
    return index >= 0 && index < RemoteBaseCount ? FRemoteBases[index] : TRemoteBaseParameter{};
}

void TDMClient::SetRemoteBaseParameter(int index, const TRemoteBaseParameter& value)
{
    if (index >= 0 && index < RemoteBaseCount)
        FRemoteBases[index] = value;
}

void TDMClient::SetActiveRemoteBase(int32_t value)
{
    // Setting the same value again skips the action refresh.
    if (value == FActiveRemoteBase)
        return;
    FActiveRemoteBase = value;
    UpdateActions();
}

bool TDMClient::IsComplete(const TRemoteBaseParameter& base)
{
    // A station is complete when all its text fields are set and its port is positive; AudioPort
    // is not required. Incomplete stations get no visible action and cannot become active in
    // IniRead.
    return !base.Hostname.isEmpty() && !base.Host.isEmpty() && !base.Username.isEmpty() && !base.Password.isEmpty()
        && base.Port > 0;
}

TRemoteBaseParameter TDMClient::GetActiveRemoteBase() const
{
    return RemoteBaseParameter(FActiveRemoteBase);
}

void TDMClient::IniRead()
{
    if (DMApplication) {
        TIniStore& ini = *DMApplication->IniRegistry();
        // Stations are packed from slot 0 in the order of their sections.
        int slot = -1;
        // Sections without a Hostname are skipped, so gaps close up: filled Base0 and Base2 land
        // in slots 0 and 1. Each field defaults to the slot's current value. If several complete
        // stations are marked Active, the last one wins.
        for (int n = 0; n < RemoteBaseCount; ++n) {
            const QString section = BaseSection(n);
            if (ini.ReadString(section, QStringLiteral("Hostname"), QString()).isEmpty())
                continue;
            ++slot;
            TRemoteBaseParameter& b = FRemoteBases[slot];
            b.Hostname = ini.ReadString(section, QStringLiteral("Hostname"), b.Hostname);
            b.Host = ini.ReadString(section, QStringLiteral("IP"), b.Host);
            b.Port = uint32_t(std::max(0, ini.ReadInteger(section, QStringLiteral("Port"), int32_t(b.Port))));
            b.Username = ini.ReadString(section, QStringLiteral("Username"), b.Username);
            b.Password = ini.ReadString(section, QStringLiteral("Password"), b.Password);
            b.AudioPort = uint32_t(std::max(0, ini.ReadInteger(section, QStringLiteral("AudioPort"), int32_t(b.AudioPort))));
            b.Active = ini.ReadBool(section, QStringLiteral("Active"), b.Active);
            if (IsComplete(b) && b.Active)
                FActiveRemoteBase = slot;
        }
    }
    // UpdateActions runs even without DMApplication. It rewrites every slot's Active flag from
    // FActiveRemoteBase, so at most one stays marked.
    UpdateActions();
}

void TDMClient::IniWrite()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    // Every section is erased first so that removed stations do not linger. Stations are then
    // written packed from Base0, skipping only those without a Hostname, so incomplete stations
    // that have a name are kept.
    for (int i = 0; i < RemoteBaseCount; ++i)
        ini.EraseSection(BaseSection(i));
    int n = 0;
    for (const TRemoteBaseParameter& b : FRemoteBases) {
        if (b.Hostname.isEmpty())
            continue;
        const QString section = BaseSection(n++);
        ini.WriteString(section, QStringLiteral("Hostname"), b.Hostname);
        ini.WriteString(section, QStringLiteral("IP"), b.Host);
        ini.WriteInteger(section, QStringLiteral("Port"), int32_t(b.Port));
        ini.WriteString(section, QStringLiteral("Username"), b.Username);
        ini.WriteString(section, QStringLiteral("Password"), b.Password);
        ini.WriteInteger(section, QStringLiteral("AudioPort"), int32_t(b.AudioPort));
        ini.WriteBool(section, QStringLiteral("Active"), b.Active);
    }
}

void TDMClient::Update()
{
    // FHostname comes from the first Active station, which in the client role also becomes active.
    // Outside that role the loop does not break, so FHostname ends at the last Active station.
    for (int i = 0; i < RemoteBaseCount; ++i) {
        if (!FRemoteBases[i].Active)
            continue;
        FHostname = FRemoteBases[i].Hostname;
        if (IsRemoteClientRole()) {
            FActiveRemoteBase = i;
            break;
        }
    }
    UpdateActions();
}

void TDMClient::UpdateActions()
{
    // A value of -1, or any other out-of-range value, means no station is chosen.
    const bool chosen = FActiveRemoteBase >= 0 && FActiveRemoteBase < RemoteBaseCount;
    FNoRemoteBases = 0;
    for (int i = 0; i < RemoteBaseCount; ++i) {
        QAction* a = RemoteBaseConnectActions[i];
        TRemoteBaseParameter& b = FRemoteBases[i];
        a->setVisible(false);
        // The Active flag is rewritten for every slot, incomplete ones included, before the
        // completeness check.
        b.Active = i == FActiveRemoteBase;
        if (!IsComplete(b))
            continue;
        // Only complete stations are counted, and ClientChooseAction needs at least one of them.
        ++FNoRemoteBases;
        a->setText(b.Hostname + QStringLiteral(" (") + b.Host + QLatin1Char(')'));
        a->setChecked(i == FActiveRemoteBase);
        a->setToolTip(QStringLiteral("Connect to: ") + b.Host);
        a->setData(i);
        a->setVisible(true);
    }
    const bool clientRole = IsRemoteClientRole();
    ClientChooseAction->setEnabled(clientRole && FNoRemoteBases > 0);
    if (!clientRole) {
        ClientConnectAction->setText(QStringLiteral("Connect to remote server"));
        ClientConnectAction->setEnabled(false);
        ClientConnectButtonAction->setText(QStringLiteral("Connect"));
        ClientConnectButtonAction->setVisible(false);
        return;
    }
    // In the client role with no station chosen, the connect actions are disabled and their texts
    // stay as they were.
    ClientConnectAction->setEnabled(chosen);
    ClientConnectButtonAction->setEnabled(chosen);
    ClientConnectButtonAction->setVisible(true);
    if (!chosen)
        return;
    FHostname = FRemoteBases[FActiveRemoteBase].Hostname;
    // These texts follow Connected only, so a reconnecting link shows Connect here until
    // DoRemoteClientConnection overrides it for conConnecting.
    if (FRemoteClient->Connected()) {
        ClientConnectAction->setText(QStringLiteral("Disconnect from ") + FHostname);
        ClientConnectButtonAction->setText(QStringLiteral("Disconnect"));
        ClientConnectButtonAction->setToolTip(QStringLiteral("Disconnect from ") + FHostname);
    } else {
        ClientConnectAction->setText(QStringLiteral("Connect to ") + FHostname);
        ClientConnectButtonAction->setText(QStringLiteral("Connect"));
        ClientConnectButtonAction->setToolTip(QStringLiteral("Connect to remote server ") + FHostname);
    }
}

// --- Connection ---------------------------------------------------------------------------

void TDMClient::ConnectRemoteClient()
{
    // There is no range check here. Connect and Open check FActiveRemoteBase before calling this.
    const TRemoteBaseParameter& b = FRemoteBases[FActiveRemoteBase];
    FRemoteClient->SetHostName(b.Hostname);
    FRemoteClient->SetHost(b.Host);
    FRemoteClient->SetPort(b.Port);
    FRemoteClient->SetUsername(b.Username);
    FRemoteClient->SetPassword(b.Password);
    FRemoteClient->Connect();
}

void TDMClient::Connect()
{
    // Connect skips when the client is already connected; Open connects regardless.
    if (IsRemoteClientRole() && FActiveRemoteBase >= 0 && FActiveRemoteBase < RemoteBaseCount && !FRemoteClient->Connected())
        ConnectRemoteClient();
}

void TDMClient::Open()
{
    if (IsRemoteClientRole() && FActiveRemoteBase >= 0 && FActiveRemoteBase < RemoteBaseCount)
        ConnectRemoteClient();
}

void TDMClient::EngineOffline()
{
    // Without a radio there is no CAT engine to take offline. With one, the engine is put in
    // receive, its power switch is turned off, and its com state is set to offline.
    if (!FRadio)
        return;
    TFTCATInterface* cat = FRadio->FTCATInterface();
    cat->PrepareRX();
    cat->SetPowerSwitch(false);
    cat->SetComState(csOffline);
}

void TDMClient::Disconnect()
{
    // The operator ended the link, so notices and keying are cleared. A link that is still
    // reconnecting is stopped too.
    EndLinkNotices();
    if (FRemoteClient->Connected() || FRemoteClient->Reconnecting())
        FRemoteClient->Disconnect();
    EngineOffline();
}

void TDMClient::Close()
{
    EndLinkNotices();
    // Close disconnects without checking the state, and reports conDisconnected itself.
    FRemoteClient->Disconnect();
    Fire(OnConnection, conDisconnected, QStringLiteral("disconnected"));
    EngineOffline();
    UpdateActions();
}

void TDMClient::RemoteBaseConnectActionExecute(QAction* action)
{
    Disconnect();
    // The active station is switched between the Disconnect and the Connect, so the new connect
    // uses the chosen slot's parameters.
    SetActiveRemoteBase(action->data().toInt());
    Connect();
}

void TDMClient::Send(const QString& Command)
{
    if (!IsRemoteClientRole())
        return;
    // Keying is tracked only for A0 lines sent while logged in, and the A0 prefix is removed
    // before the commands are parsed.
    if (Command.startsWith(RemoteLine::A0) && FRemoteClient->LoggedIn())
        NoteSentKeying(Command.mid(RemoteLine::A0.size()));
    FRemoteClient->Send(Command);
}

void TDMClient::NoteSentKeying(const QString& cat)
{
    for (const RemoteLine::KeyingCommand& k : RemoteLine::KeyingCommands(cat)) {
        // The radio's reports come here a round trip later than the server sees them.
        FKeying.Sent(k.Keyed, FRadioKeying, FRemoteClient->PathRoundTripMs());
        // Any keyed command clears a released notice that is showing.
        if (k.Keyed)
            TransmitterKeyed();
    }
}

void TDMClient::TransmitterKeyed()
{
    // Only ReleasedText is cleared here; LinkLostText stays.
    if (FLinkNotice == ReleasedText)
        SetLinkNotice(QString());
}

void TDMClient::NoteRadioKeying(const QString& cat)
{
    // When Note returns false, the keying tracker is not told and the notice is left alone.
    if (!FRadioKeying.Note(cat))
        return;
    FKeying.RadioReported(FRadioKeying);
    // While a release is pending, a transmitting report does not clear the notice. The first
    // report of receive while logged in then shows ReleasedText, once.
    if (FRadioKeying.Transmitting()) {
        // On the air again, whoever keyed it: the notice is out of date.
        if (!FReleasePending)
            TransmitterKeyed();
    } else if (FReleasePending && FRemoteClient->LoggedIn()) {
        // Back in receive after the link's return: what this client keyed was released.
        FReleasePending = false;
        SetLinkNotice(ReleasedText);
    }
}

void TDMClient::EndLinkNotices()
{
    // The link ended for good (a refused login, the operator): nothing is being got back.
    FReleasePending = FPTTReleasePending = false;
    FKeying.Clear();
    SetLinkNotice(QString());
}

void TDMClient::SetLinkNotice(const QString& text)
{
    // Every call restarts or stops the hold timer even when the text is unchanged, so showing
    // ReleasedText again extends how long it stays. An unchanged text fires no event.
    if (text == ReleasedText)
        FNoticeTimer->start();
    else
        FNoticeTimer->stop();
    if (text == FLinkNotice)
        return;
    FLinkNotice = text;
    Fire(OnLinkNotice, text);
}

void TDMClient::DoRemoteClientConnection(TConnection Connection, const QString& Msg)
{
    // The actions are refreshed first. The conConnecting branch then overrides their texts and
    // states.
    UpdateActions();
    QString text = Msg;
    if (Connection == conConnecting) {
        ClientChooseAction->setEnabled(false);
        ClientConnectAction->setText(QStringLiteral("Connecting to ") + FHostname);
        ClientConnectAction->setEnabled(false);
        ClientConnectButtonAction->setText(QStringLiteral("Connecting"));
        ClientConnectButtonAction->setToolTip(QStringLiteral("Connecting to ") + FHostname);
        ClientConnectButtonAction->setEnabled(false);
        // While reconnecting, the connect actions are enabled again as a way to stop.
        // ClientChooseAction stays disabled.
        if (FRemoteClient->Reconnecting()) {
            // The operator may give up on a lost link.
            ClientConnectAction->setText(QStringLiteral("Disconnect from ") + FHostname);
            ClientConnectAction->setEnabled(true);
            ClientConnectButtonAction->setText(QStringLiteral("Disconnect"));
            ClientConnectButtonAction->setToolTip(QStringLiteral("Stop reconnecting to ") + FHostname);
            ClientConnectButtonAction->setEnabled(true);
        }
    } else if (Connection != conConnected && Connection != conDisconnected) {
        // Any state other than connecting, connected or disconnected counts as a failure. A
        // message "timeout" becomes "Connection to <hostname> failed:" followed by a line break
        // and "timeout".
        text = QStringLiteral("Connection to ") + FHostname + QStringLiteral(" failed:\r\n") + Msg;
    }
    // Reconnecting tells a lost link from an ended one. Only an ended link clears everything
    // through EndLinkNotices.
    if (Connection == conDisconnected && FRemoteClient->Reconnecting()) {
        // The link is lost: what this client had keyed is released at the server (its link
        // went dead or ended) and is not keyed again.  Seen before the audio link lets go.
        if (FKeying.Held())
            FReleasePending = true;
        FKeying.Clear();
        // A PTT release is noted only when the audio client was transmitting with PTT.
        if (FAudioClient && FAudioClient->RAClient()->Transmit() && FAudioClient->RAClient()->UsePTT())
            FPTTReleasePending = true;
        SetLinkNotice(TRemoteClientInterface::LinkLostText);
    } else if (Connection == conDisconnected) {
        EndLinkNotices();
    }
    if (FAudioClient) {
        // The FT-950 has no sub receiver to hear.
        const bool subReceiver = !FRadio || FRadio->FTCATInterface()->Transceiver() != FT950;
        // Reconnecting is passed as LinkLost, so the audio link suspends instead of ending. With
        // no radio the right channel is assumed available.
        FAudioClient->FollowControlLink(Connection, FRemoteClient->Reconnecting(), GetActiveRemoteBase(), subReceiver);
    }
    // OnConnection is fired last, after the audio client has been told.
    Fire(OnConnection, Connection, text);
}

void TDMClient::DoRemoteClientLogin(bool Value)
{
    // On login, a pending PTT release shows ReleasedText and std::exchange clears the flag.
    // Otherwise LinkLostText is cleared and any other notice is kept.
    if (Value) {
        // Back: a PTT that was keyed is certainly off (the audio link is a new connection); a
        // keyed MOX or TX is said once the radio reports receive.
        SetLinkNotice(std::exchange(FPTTReleasePending, false) ? ReleasedText
                      : FLinkNotice == TRemoteClientInterface::LinkLostText ? QString() : FLinkNotice);
    }
    if (!FRadio)
        return;
    TFTCATInterface* cat = FRadio->FTCATInterface();
    // The radio's parameters are requested before CAT is switched on. A logout only switches CAT
    // off.
    if (Value)
        cat->ParameterRequest();
    cat->SetCAT(Value);
}

void TDMClient::DoRemoteClientRCMAverage(int32_t Value)
{
    Fire(OnRCMAverage, Value);
}

void TDMClient::DoRemoteClientRXCommand(const QString& Command)
{
    RemoteClientHandleInput(Command);
}

// --- Server lines -------------------------------------------------------------------------

void TDMClient::RemoteClientHandleInput(const QString& CommandLine)
{
    // Without a radio, cat is null and CAT lines are consumed without effect.
    TFTCATInterface* cat = FRadio ? FRadio->FTCATInterface() : nullptr;
    QString rest = CommandLine;
    // Most line types consume the rest of the line and return. Only WR, WT and RTTY lines end at
    // their ";" and let the loop go on: payload "20|5;X" handles "20|5" and continues with "X".
    while (!rest.isEmpty()) {
        const QString payload = rest.mid(3);
        if (rest.startsWith(RemoteLine::A0)) {
            // The keying report is noted before the CAT interface handles the same text.
            NoteRadioKeying(payload);
            if (cat)
                cat->HandleCATCommand(payload);
            return;
        }
        if (rest.startsWith(RemoteLine::ID)) {
            if (cat) {
                cat->PrepareRX();
                cat->SetIdentification(UpToSemicolon(payload));
            }
            return;
        }
        if (rest.startsWith(RemoteLine::JT)) {
            // ADIF text may hold ";" (in a comment): the QSO runs to the line's last one.
            const qsizetype end = payload.lastIndexOf(QLatin1Char(';'));
            if (FDX)
                FDX->AddWSJTQSO(end < 0 ? payload : payload.left(end));
            return;
        }
        if (rest.startsWith(RemoteLine::SM)) {
            if (cat) {
                cat->PrepareRX();
                // Any payload that does not start with '0' turns the meter on, an empty payload
                // included.
                cat->SetShowMeter(!payload.startsWith(QLatin1Char('0')));
            }
            return;
        }
        if (rest.startsWith(RemoteLine::WC)) {
            if (FMessages)
                FMessages->ClearActionExecute();
            return;
        }
        if (rest.startsWith(RemoteLine::WK)) {
            TWinKeyerLink* keyer = FCW ? FCW->WinKey() : nullptr;
            // A named copy: a loop over remove()'s result would read a destroyed temporary.
            const QString echoed = QString(payload).remove(QLatin1Char(';'));
            // Every ";" is removed and each remaining character is echoed to the keyer one at a
            // time.
            if (keyer)
                for (const QChar c : echoed)
                    keyer->RemoteEcho(c);
            return;
        }
        if (rest.startsWith(RemoteLine::WS)) {
            // WS ends the line: HandleKeyerSpeed's result is not used and nothing after it is
            // read.
            HandleKeyerSpeed(UpToSemicolon(payload));
            return;
        }
        if (rest.startsWith(RemoteLine::DV)) {
            if (FMicroHam)
                FMicroHam->HandleCommandRcvdFromClient(payload);
            return;
        }
        const bool settings = rest.startsWith(RemoteLine::WR);
        const bool timing = rest.startsWith(RemoteLine::WT);
        const bool rtty = RemoteLine::IsRTTYCommand(rest);
        // An unknown prefix drops the rest of the line.
        if (!settings && !timing && !rtty)
            return;
        // These end at their ";" and the line goes on after it.
        const qsizetype end = payload.indexOf(QLatin1Char(';'));
        // A fragment with no ";" is dropped.
        if (end < 0)
            return;
        const QString fields = payload.left(end);
        // The second character of an RTTY line picks the RTTY setting. A handler that rejects its
        // fields stops the whole remaining line.
        const bool ok = settings ? HandleKeyerSettings(fields) : timing ? HandleKeyerTiming(fields) : HandleRTTY(rest[1], fields);
        if (!ok)
            return;
        rest = payload.mid(end + 1);
    }
}

bool TDMClient::HandleKeyerSettings(const QString& fields)
{
    const QStringList f = fields.split(QLatin1Char('|'));
    // At least six fields are needed, and extra ones are ignored. "1|0|10|40|25|0" gives status 1,
    // sync 0, min 10, max 40, speed 25, pot 0.
    if (f.size() < 6)
        return false;
    // Status and sync count by their first digit, but like every field must be numbers.
    const auto status = Digit(f[0], '2');
    const auto sync = Digit(f[1], '9');
    const auto minWPM = Byte(f[2]), maxWPM = Byte(f[3]), speed = Byte(f[4]), pot = Byte(f[5]);
    // The Byte checks on the first two fields reject "1x", which Digit alone would accept as 1.
    if (!status || !sync || !Byte(f[0]) || !Byte(f[1]) || !minWPM || !maxWPM || !speed || !pot)
        return false;
    TWinKeyerLink* keyer = FCW ? FCW->WinKey() : nullptr;
    TCWSidetoneLink* sidetone = FCW ? FCW->CWSidetone() : nullptr;
    if (keyer) {
        keyer->SetRemoteStatus(TWKStatus(*status));
        keyer->PrepareRX();
        keyer->SetSynchronizeSpeed(*sync);
        keyer->SetMinWPM(*minWPM);
        keyer->SetMaxWPM(*maxWPM);
        keyer->PrepareRX();
        keyer->SetSpeed(*speed);
    }
    // The sidetone takes the keyer's resulting speed when a keyer exists, and the received speed
    // otherwise.
    if (sidetone)
        sidetone->SetSpeed(keyer ? keyer->Speed() : *speed);
    // The pot is set last, after the speed and the sidetone.
    if (keyer)
        keyer->SetSpeedPot(*pot);
    return true;
}

bool TDMClient::HandleKeyerSpeed(const QString& fields)
{
    // min|speed|max, or min|speed|max|pot[|active]
    const QStringList f = fields.split(QLatin1Char('|'));
    // "10|25|40" gives pot 0, so the pot is left unset. "10|25|40|30" sets the pot to 30. A fifth
    // field is ignored.
    if (f.size() < 3)
        return false;
    const auto minWPM = Byte(f[0]), speed = Byte(f[1]), maxWPM = Byte(f[2]);
    const std::optional<uint8_t> pot = f.size() >= 4 ? Byte(f[3]) : std::optional<uint8_t>(0);
    if (!minWPM || !speed || !maxWPM || !pot)
        return false;
    TWinKeyerLink* keyer = FCW ? FCW->WinKey() : nullptr;
    TCWSidetoneLink* sidetone = FCW ? FCW->CWSidetone() : nullptr;
    if (keyer) {
        keyer->SetMinWPM(*minWPM);
        keyer->SetMaxWPM(*maxWPM);
        if (*pot != 0)
            keyer->SetSpeedPot(*pot);
        keyer->PrepareRX();
        keyer->SetSpeed(*speed);
    }
    if (sidetone)
        sidetone->SetSpeed(keyer ? keyer->Speed() : *speed);
    return true;
}

bool TDMClient::HandleKeyerTiming(const QString& fields)
{
    const QStringList f = fields.split(QLatin1Char('|'));
    if (f.size() < 2)
        return false;
    // The fields are speed then pot, and both must read as bytes before anything is set.
    const auto speed = Byte(f[0]), pot = Byte(f[1]);
    if (!speed || !pot)
        return false;
    TWinKeyerLink* keyer = FCW ? FCW->WinKey() : nullptr;
    TCWSidetoneLink* sidetone = FCW ? FCW->CWSidetone() : nullptr;
    if (keyer) {
        keyer->PrepareRX();
        keyer->SetSpeed(*speed);
    }
    if (sidetone)
        sidetone->SetSpeed(keyer ? keyer->Speed() : *speed);
    // The pot is applied after the sidetone has taken the new speed.
    if (keyer) {
        keyer->PrepareRX();
        keyer->SetSpeedPot(*pot);
    }
    return true;
}

bool TDMClient::HandleRTTY(QChar letter, const QString& payload)
{
    // Numbers are read before anything is set, so a bad one leaves the module untouched.
    std::optional<int32_t> number;
    // L, R and W need a number. M may be empty, or else must be 0..255. B, P, Q and S need no
    // number. Any other letter is accepted and ignored.
    switch (letter.unicode()) {
    case 'L':
    case 'R':
    case 'W':
        number = RemoteLine::Number(payload);
        if (!number)
            return false;
        break;
    case 'M':
        if (payload.isEmpty())
            break;
        number = RemoteLine::Number(payload);
        if (!number || *number > 255)
            return false;
        break;
    default: break;
    }
    // Without an RTTY module, a valid line still counts as handled, so parsing goes on.
    if (!FRTTY)
        return true;
    // The setting is on only for exactly "1"; "01" and an empty payload are off.
    const bool on = payload == QLatin1String("1");
    FRTTY->PrepareRX();
    switch (letter.unicode()) {
    case 'B': FRTTY->SetBandPassFilter(on); break;
    case 'L': FRTTY->SetSignalLevel(*number); break;
    case 'M':
        // M with a number passes that code on as one character. An empty M only does PrepareRX.
        if (number)
            FRTTY->RXText(QString(QChar(char16_t(*number))));
        break;
    case 'P': FRTTY->SetPTT(on); break;
    case 'Q': FRTTY->SetSquelch(on); break;
    case 'R': FRTTY->SetSquelchLevel(*number); break;
    case 'S': FRTTY->SetConnected(on); break;
    case 'W': FRTTY->SwitchInformation(*number); break;
    default: break;
    }
    return true;
}
