// The main window's handlers of the data modules' events: the CAT command writer and the CAT
// monitor feed, radio state, the remote link and remote audio, the remote server's users, the
// DX cluster and the solar data, and the forwarders of the auxiliary panels.
#include "client/widgets/MainForm.h"

#include "client/DataModules.h"
#include "client/widgets/CATMonitorPanel.h"
#include "controls/widgets/RCSpeedButton.h"
#include "core/CATCommandWriter.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "dx/DMDX.h"
#include "dx/DXSpots.h"
#include "dx/TelnetClient.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "keying/MMTTYInterface.h"
#include "keying/WinKeyer.h"
#include "keying/widgets/CWPanel.h"
#include "keying/widgets/RTTYPanel.h"
#include "log/DMLog.h"
#include "log/widgets/LogPanel.h"
#include "log/widgets/LogPanelControls.h"
#include "panel/widgets/FTTransceiverPanel.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/RAServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/RemoteClientInterface.h"
#include <utility>

#include <QAction>
#include <QPainter>
#include <QTabWidget>

namespace {

// Colours of the remote link lamp.
const QColor Maroon(0x80, 0x00, 0x00);
// Lime marks a connected link, and in the server roles a user list reported as connected. Maroon
// marks a dropped or absent link, Orange a connection under way, and Red an attempt that was
// invalid, unanswered or rejected.
const QColor Lime(0x00, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Orange(0xFF, 0x80, 0x00);

} // namespace

TStatusShape::TStatusShape(QWidget* parent)
    : QWidget(parent)
{
    // The lamp's size; CreateStatusBar later places it with the same 16 by 7 geometry.
    resize(16, 7);
}

void TStatusShape::SetBrushColor(const QColor& value)
{
    // Handlers set the same colour again and again, for example Lime on every user list, so an
    // unchanged colour causes no repaint.
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TStatusShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(FColor);
    // With a 1-pixel pen, a rectangle the size of the widget would put its right and bottom edges
    // one pixel outside it. Shrinking the rectangle by one keeps the whole outline visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- Subscriptions -------------------------------------------------------------------------

void TMainForm::Subscribe()
{
    // Each event is a single assignable slot: a new assignment replaces the old handler. The
    // lambdas capture this, so Unsubscribe must clear every slot set here before the form goes.
    TDMRadio* radio = FModules->Radio();
    TFTCATInterface* cat = radio->FTCATInterface();
    TDXSpots* spots = FModules->DX()->DXSpots();
    TRAClient* audio = FModules->AudioClient()->RAClient();

    // Both directions of CAT traffic reach the monitor panel; only the transmitted commands also
    // pass through the form's CAT writer.
    radio->FT2KCATCommandRXEvent = [this](const QString& v) { DoCATCommandRX(v); };
    radio->FT2KCATCommandTXEvent = [this](const QString& v) { DoCATCommandTX(v); };
    radio->OnRadioPortState = [this] { UpdateRadioPortState(); };
    cat->OnSubReceiver = [this](bool v) { DoSubReceiver(v); };
    cat->OnModeChange = [this](TModeType v) { DoModeChange(v); };
    cat->OnMOXChange = [this](bool v) { DoMOXChange(v); };
    cat->OnVoxChange = [this](bool v) { DoVOXChange(v); };
    cat->OnTransceiver = [this](TTransceiver v) { DoTransceiverChange(v); };
    spots->OnMessage = [this](const TDXSpot& s) { DoDXSpotMessage(s); };
    spots->OnWWVData = [this] { DoWWVData(); };
    FModules->DX()->OnDXClusterEvent = [this](QObject* sender, bool enabled, const QString& name, bool connected) {
        DoDXClusterStatus(sender, enabled, name, connected);
    };
    // The control link's state drives the lamp and, once the link is lost, the reset of keyer,
    // display and status panels in DoClientConnection.
    FModules->Client()->OnConnection = [this](TConnection c, const QString& msg) { DoClientConnection(c, msg); };
    FModules->Client()->OnLinkNotice = [this](const QString& text) { DoClientLinkNotice(text); };
    FModules->Client()->OnErrorMessage = [this](const QString& text) {
        // Client errors and audio failures go through ShowMessageLater. The settings error and the
        // voice file error below use ShowMessage directly.
        ShowMessageLater(TMessageKind::Error, QString(), text);
    };
    // Sound that cannot be opened or started says why: the playback's failure, the microphone's,
    // and in the server roles those of the audio server's devices.
    for (TRAAudio* device : {FModules->AudioClient()->RAAudioOut(), FModules->AudioClient()->RAAudioIn(),
                             FModules->AudioServer()->RAAudioOut()})
        device->OnException = [this](const QString& message) { DoAudioException(message); };
    FModules->AudioServer()->RAServer()->OnException = [this](const QString& message) { DoAudioException(message); };
    FModules->Client()->OnRCMAverage = [this](int32_t v) { DoRCMAverage(v); };
    FModules->Server()->OnUserList = [this](bool connected, const QString& users) {
        DoServerUserList(connected, users);
    };
    // The server writes through the writer the form owns. Unsubscribe hands it nullptr, so the
    // server keeps no pointer once the form is gone.
    FModules->Server()->SetCATCommandWriter(FCATWriter.get());
    audio->OnChannelChange = [this] { DoAudioChannelChange(); };
    audio->OnConnectionStatus = [this](TConnectionStatus s, const QString&) { DoAudioConnectionStatus(s); };
    audio->OnNetworkTraffic = [this](const QString& rx, const QString& tx) { DoAudioNetworkTraffic(rx, tx); };
    audio->OnTransmitting = [this](bool v) { DoAudioTransmitting(v); };
    // The notice text itself is ignored here. DoAudioNetworkTraffic is run again with the last
    // received rate, and it reads the current notice from the client, so a notice appears or
    // clears without waiting for the next traffic report.
    audio->OnLinkNotice = [this](const QString&) { DoAudioNetworkTraffic(FAudioTrafficText, QString()); };
    // A settings file that cannot be written must not go unnoticed.  When the program is
    // ended from outside nobody is there to answer a message box, which would hold up the
    // close-down: the text goes to the error output instead, also that of a box the end
    // dismissed unread.
    FModules->Application()->OnError = [this](const QString& text) {
        if (!FSessionEnded)
            ShowMessage(TMessageKind::Error, QString(), text);
        if (FSessionEnded)
            qWarning("%s", qPrintable(text));
    };
    // A voice message's sound file that plays nothing says why (the router sends the message
    // all the same).
    FModules->DVK()->OnMessageFileError = [this](const QString& text) {
        ShowMessage(TMessageKind::Warning, QString(), text);
    };
    // Only after this flag is set does Unsubscribe clear the event slots.
    FSubscribed = true;
}

void TMainForm::Unsubscribe()
{
    // The views and dialogs the modules were given at construction go with the window.
    FModules->RTTY()->SetRTTYPanel(nullptr);
    // These detachments run even when Subscribe never ran, because the views were handed over at
    // construction and not by Subscribe.
    FModules->Messages()->SetDlgFactory(nullptr);
    FModules->Log()->SetDialogs(nullptr);
    // The MMTTY interface is reset with no window and zero only when FMMTTYMessage is nonzero.
    if (FMMTTYMessage != 0)
        FModules->RTTY()->MMTTYInterface()->Prepare(nullptr, 0);
    if (!FSubscribed)
        return;
    // The flag is cleared first, so a second call stops at the check above.
    FSubscribed = false;
    TDMRadio* radio = FModules->Radio();
    TFTCATInterface* cat = radio->FTCATInterface();
    TDXSpots* spots = FModules->DX()->DXSpots();
    TRAClient* audio = FModules->AudioClient()->RAClient();
    // Every slot Subscribe set is cleared here, including the audio devices' OnException slots and
    // the server's CAT writer.
    radio->FT2KCATCommandRXEvent = nullptr;
    radio->FT2KCATCommandTXEvent = nullptr;
    radio->OnRadioPortState = nullptr;
    cat->OnSubReceiver = nullptr;
    cat->OnModeChange = nullptr;
    cat->OnMOXChange = nullptr;
    cat->OnVoxChange = nullptr;
    cat->OnTransceiver = nullptr;
    spots->OnMessage = nullptr;
    spots->OnWWVData = nullptr;
    FModules->DX()->OnDXClusterEvent = nullptr;
    FModules->Client()->OnConnection = nullptr;
    FModules->Client()->OnLinkNotice = nullptr;
    FModules->Client()->OnErrorMessage = nullptr;
    for (TRAAudio* device : {FModules->AudioClient()->RAAudioOut(), FModules->AudioClient()->RAAudioIn(),
                             FModules->AudioServer()->RAAudioOut()})
        device->OnException = nullptr;
    FModules->AudioServer()->RAServer()->OnException = nullptr;
    FModules->Client()->OnRCMAverage = nullptr;
    FModules->Server()->OnUserList = nullptr;
    FModules->Server()->SetCATCommandWriter(nullptr);
    audio->OnChannelChange = nullptr;
    audio->OnConnectionStatus = nullptr;
    audio->OnNetworkTraffic = nullptr;
    audio->OnTransmitting = nullptr;
    audio->OnLinkNotice = nullptr;
    FModules->Application()->OnError = nullptr;
    FModules->DVK()->OnMessageFileError = nullptr;
}

// --- CAT -------------------------------------------------------------------------------------

void TMainForm::DoCATCommandTX(const QString& Value)
{
    // Once shutdown has begun, a command is neither written nor echoed.
    if (FShutdown)
        return;
    // The writer receives every transmitted command; the monitor receives it only while
    // CATMonitorAction is checked.
    FCATWriter->DoCATCommandTX(Value);
    if (CATMonitorAction->isChecked())
        CATMonitorPanel->DoCATCommand(true, Value);
}

void TMainForm::DoCATCommandRX(const QString& Value)
{
    if (!FShutdown && CATMonitorAction->isChecked())
        CATMonitorPanel->DoCATCommand(false, Value);
}

// --- Radio state -----------------------------------------------------------------------------

void TMainForm::DoModeChange(TModeType ModeType)
{
    // A repeated report of the current mode does not rebuild the panels.
    if (FShutdown || ModeType == FModeType)
        return;
    FModeType = ModeType;
    UpdatePanels();
}

void TMainForm::DoMOXChange(bool Value)
{
    if (FShutdown)
        return;
    TDMAudioClient* audio = FModules->AudioClient();
    // Dropping MOX always stops remote transmit. Raising it starts remote transmit only in phone
    // mode with TransmitOnMOX set, so in CW mode MOX on leaves the microphone audio off.
    if (!Value)
        audio->RAClient()->SetTransmit(false);
    else if (audio->TransmitOnMOX() && FModeType == mtPhone)
        audio->RAClient()->SetTransmit(true);
}

void TMainForm::DoVOXChange(bool Value)
{
    if (FShutdown)
        return;
    TDMAudioClient* audio = FModules->AudioClient();
    // Follows the same rule as DoMOXChange, with TransmitOnVOX as the option.
    if (!Value)
        audio->RAClient()->SetTransmit(false);
    else if (audio->TransmitOnVOX() && FModeType == mtPhone)
        audio->RAClient()->SetTransmit(true);
}

void TMainForm::DoSubReceiver(bool Value)
{
    // The sub receiver's state switches the right audio channel: sub receiver on gives right
    // channel on.
    if (!FShutdown)
        FModules->AudioClient()->RAClient()->SetChannelRight(Value);
}

void TMainForm::DoTransceiverChange(TTransceiver Value)
{
    // Reports that arrive before the form is ready are dropped; the layout is then built for the
    // model known at that time.
    if (!FMainFormReady)
        return;
    FTTransceiverPanel->SetTransceiver(Value);
    FTTransceiverPanel->update();
    // The transceiver panel is reconnected for the new model before the view is laid out again.
    ConnectTransceiverPanel();
    ViewActionExecute();
    ViewActionExecute();
}

// --- Remote control link ---------------------------------------------------------------------

void TMainForm::DoClientConnection(TConnection Connection, const QString& Msg)
{
    TDMClient* client = FModules->Client();
    // The tooltip is reset from the client's action on every event, so a lost-link message set
    // below lasts only until the next connection event.
    ConnectShape->setToolTip(client->ClientConnectButtonAction->toolTip());
    switch (Connection) {
    // conNone changes nothing but the tooltip.
    case conNone: break;
    case conConnecting: ConnectShape->SetBrushColor(Orange); break;
    // The audio link follows the control link by itself (TDMAudioClient::FollowControlLink).
    case conConnected: ConnectShape->SetBrushColor(Lime); break;
    case conDisconnected: {
        ConnectShape->SetBrushColor(Maroon);
        // Reconnecting is read at disconnection. If it is true, the link was lost rather than
        // closed, and Msg is shown as the lamp's tooltip.
        const bool lost = client->RemoteClient()->Reconnecting();
        TWinKeyer* keyer = FModules->CW()->WinKey();
        keyer->SetStatus(wksClosed);
        // The server's keyer is out of reach as well: it must not stay shown as open.
        keyer->SetRemoteStatus(wksClosed);
        // The radio display is reset, since it no longer receives values from the remote radio.
        FModules->Radio()->FTCATInterface()->ResetDisplay();
        // A lost link says so in the wide panel (the module's notice) and the lamp's hint.
        StatusBarPanel1->SetCaption(QString());
        if (lost)
            ConnectShape->setToolTip(Msg);
        StatusBarPanel3->SetCaption(QString());
        RTTYPanel->SetConnected(false);
        break;
    }
    case conInvalid:
    case conNoRespone:
    case conRejected:
        ConnectShape->SetBrushColor(Red);
        // The reason for an invalid, unanswered or rejected attempt is shown in an information
        // box, with the lamp turned Red.
        ShowMessage(TMessageKind::Information, QString(), Msg);
        break;
    }
}

void TMainForm::DoClientLinkNotice(const QString& Text)
{
    FLinkNoticeText = Text;
    // The notice replaces the spot text in the wide panel, with a leading space: "Low rate"
    // becomes " Low rate". An empty notice brings back the last spot text kept in FSpotText.
    StatusBarPanel5->SetCaption(Text.isEmpty() ? FSpotText : QLatin1Char(' ') + Text);
}

void TMainForm::DoAudioException(const QString& Message)
{
    if (FShutdown)
        return;
    // The device's text keeps a line break of its own ("\n\r") between the failure and its reason.
    ShowMessageLater(TMessageKind::Error, QStringLiteral("Error"), QString(Message).replace(QStringLiteral("\n\r"), QStringLiteral("\n")));
}

void TMainForm::DoRCMAverage(int32_t Value)
{
    // For example, 42 becomes " 42 ms".
    StatusBarPanel1->SetCaption(QStringLiteral(" %1 ms").arg(Value));
}

void TMainForm::DoServerUserList(bool Connected, const QString& Users)
{
    StatusBarPanel3->SetCaption(Users);
    // In the server roles, the lamp shows whether the server reports itself as connected.
    ConnectShape->SetBrushColor(Connected ? Lime : Maroon);
}

// --- Remote audio ----------------------------------------------------------------------------

void TMainForm::DoAudioChannelChange()
{
    const TRAClient* audio = FModules->AudioClient()->RAClient();
    // A button is shown down when its channel is off. With ChannelLeft() true, the A button is up.
    ChannelLeftButton->SetDown(!audio->ChannelLeft());
    ChannelRightButton->SetDown(!audio->ChannelRight());
}

void TMainForm::DoAudioConnectionStatus(TConnectionStatus Status)
{
    // The button is down only while connected; during cConnecting it stays up, with the tooltip
    // changed.
    AudioConnectButton->SetDown(Status == cConnected);
    switch (Status) {
    case cConnecting: AudioConnectButton->setToolTip(QStringLiteral("Connecting...")); break;
    case cConnected: AudioConnectButton->setToolTip(QStringLiteral("Disconnect remote audio")); break;
    case cDisconnected: AudioConnectButton->setToolTip(QStringLiteral("Connect remote audio")); break;
    // Other statuses keep the last tooltip.
    default: break;
    }
}

void TMainForm::DoAudioNetworkTraffic(const QString& Received, const QString&)
{
    // The received rate is kept so a later link notice can redisplay it; the transmitted rate is
    // not shown.
    FAudioTrafficText = Received;
    // A link too thin for the codec is said beside the rate it carries.
    const QString notice = FModules->AudioClient()->RAClient()->LinkNotice();
    // For example, "12 kB/s" with the notice "link too thin" gives " RX 12 kB/s - link too thin";
    // with no notice, " RX 12 kB/s".
    StatusBarPanel3->SetCaption(QStringLiteral(" RX ") + Received + (notice.isEmpty() ? QString() : QStringLiteral(" - ") + notice));
}

void TMainForm::DoAudioTransmitting(bool Active)
{
    TransmitButton->SetDown(Active);
    // The client is told only when transmitting starts, not when it ends.
    if (Active)
        FModules->Client()->TransmitterKeyed();
}

void TMainForm::AudioConnectButtonClick()
{
    FModules->AudioClient()->Connect();
    // The button shows the link's state, not the click.
    AudioConnectButton->SetDown(FModules->AudioClient()->RAClient()->ConnectionStatus() == cConnected);
}

void TMainForm::TransmitButtonClick()
{
    TRAClient* audio = FModules->AudioClient()->RAClient();
    // The button reads back Transmit() rather than assuming the toggle took effect.
    audio->SetTransmit(!audio->Transmit());
    TransmitButton->SetDown(audio->Transmit());
}

void TMainForm::ChannelLeftButtonClick()
{
    TRAClient* audio = FModules->AudioClient()->RAClient();
    // After the toggle, both channel buttons are refreshed from the client's state.
    audio->SetChannelLeft(!audio->ChannelLeft());
    DoAudioChannelChange();
}

void TMainForm::ChannelRightButtonClick()
{
    TRAClient* audio = FModules->AudioClient()->RAClient();
    audio->SetChannelRight(!audio->ChannelRight());
    DoAudioChannelChange();
}

// --- DX cluster and solar data ---------------------------------------------------------------

void TMainForm::DoDXClusterStatus(QObject*, bool, const QString& Name, bool Connected)
{
    // The sender and the enabled flag are ignored. Sending commands and spots is possible only
    // while the cluster is connected.
    DXCSendCommandAction->setEnabled(Connected);
    SendSpotAction->setEnabled(Connected);
    // The menu item may be absent; the actions above are still updated.
    if (MIDXCConnect)
        MIDXCConnect->SetCaption(Connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect to ") + Name);
}

void TMainForm::DoDXSpotMessage(const TDXSpot& ADXSpot)
{
    const TRangeUnit unit = FModules->DX()->DXSpots()->RangeUnit();
    // The five string arguments fill %1 to %5 in one pass: spotter, call, frequency, comments and
    // short-path distance. The short-path bearing, long-path distance and long-path bearing then
    // fill %6 to %8 one at a time.
    FSpotText = QStringLiteral(" DX de %1: %2 %3 %4 (SP: %5 %6°) (LP: %7 %8°)")
                    .arg(ADXSpot.Spotter(), ADXSpot.Call(), ADXSpot.FrequencyAsString(), ADXSpot.Comments(),
                         ADXSpot.GetDistanceSP(unit))
                    .arg(ADXSpot.BearingSP())
                    .arg(ADXSpot.GetDistanceLP(unit))
                    .arg(ADXSpot.BearingLP());
    // The link's notice stands before spots: it is what the operator must act on.
    if (FLinkNoticeText.isEmpty())
        StatusBarPanel5->SetCaption(FSpotText);
}

void TMainForm::DoWWVData()
{
    const TDXWWV& wwv = FModules->DX()->DXSpots()->WWV();
    // Without a valid timestamp nothing changes, and the previous caption and tooltip stay.
    if (!wwv.LastData().isValid())
        return;
    // For example, SFI 150, A 8 and K 2 give "SFI=150   A=8   K=2".
    StatusBarPanel4->SetCaption(QStringLiteral("SFI=%1   A=%2   K=%3").arg(wwv.SFI()).arg(wwv.A()).arg(wwv.K()));
    // The tooltip adds the hint and the date and hour of the last data.
    StatusBarPanel4->setToolTip(QStringLiteral("SFI=%1  A=%2  K=%3  %4  [%5 Hour %6]")
                                    .arg(wwv.SFI())
                                    .arg(wwv.A())
                                    .arg(wwv.K())
                                    .arg(wwv.Hint(), wwv.LastData().toString(QStringLiteral("yyyy-MM-dd")),
                                         wwv.LastData().toString(QStringLiteral("hh"))));
}

// --- Forwarders ------------------------------------------------------------------------------

void TMainForm::DoCWPanelSendChar(QObject*, QChar TXChar)
{
    // Characters typed in the CW panel go straight to the CW module.
    FModules->CW()->CWSendChar(TXChar);
}

void TMainForm::DoCWPanelSendText(QObject*, const QString& TXText)
{
    FModules->CW()->CWSendText(TXText);
}

void TMainForm::DoLogPanelFrequencyA(int32_t Value)
{
    TFTCATInterface* cat = FModules->Radio()->FTCATInterface();
    cat->PrepareTX();
    // The log panel's frequency is set as frequency A through the CAT interface, after PrepareTX.
    cat->SetFrequencyA(Value);
}

void TMainForm::DoRTTYPanelLogCall(const QString& Value)
{
    LogPanel->SetCallsign(Value);
}

void TMainForm::DoRTTYPanelLogName(const QString& Value)
{
    LogPanel->SetHisName(Value);
}

void TMainForm::DXTelnetPanelSendToTelnet(const QString& Value)
{
    TTelnetClient* telnet = FModules->DX()->TelnetClient();
    // A line sent while the telnet client is disconnected is dropped without notice.
    if (telnet->Connected())
        telnet->WriteLn(Value);
}

void TMainForm::LogStatisticsPanelLogFilter(const TLogFilter& LogFilter)
{
    // The log tab is brought forward before filtering. ShowTabSheet does nothing if the log sheet
    // is not in the current target page control.
    ShowTabSheet(TabSheetLog);
    FModules->Log()->LogInterface()->FilterQSOs(LogFilter);
}
