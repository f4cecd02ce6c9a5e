// The main window's construction, its three start-up stages, the settings dialog and the
// close-down.
#include "client/widgets/MainForm.h"

#include "client/DataModules.h"
#include "client/widgets/CATMonitorPanel.h"
#include "client/widgets/FlowLayout.h"
#include "client/widgets/RCMPanel.h"
#include "client/widgets/SettingsDlg.h"
#include "client/widgets/SettingsImport.h"
#include "controls/widgets/DPIForm.h"
#include "controls/widgets/FormPlace.h"
#include "controls/widgets/RCSpeedButton.h"
#include "core/CATCommandWriter.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "dx/DMDX.h"
#include "dx/DXSpots.h"
#include "dx/widgets/Bandmap.h"
#include "dx/widgets/DXClusterPanel.h"
#include "dx/widgets/DXSpotsPanel2.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "keying/MMTTYInterface.h"
#include "keying/widgets/CWPanel.h"
#include "keying/widgets/MessageDlgs.h"
#include "keying/widgets/MessagePanel.h"
#include "keying/widgets/RTTYPanel.h"
#include "keying/widgets/YaesuRotatorPanel.h"
#include "log/DMLog.h"
#include "log/QRZInterface.h"
#include "log/widgets/LogPanel.h"
#include "log/widgets/LogPanelDialogs.h"
#include "log/widgets/LogWidgetDialogs.h"
#include "log/widgets/QRZCallbookLink.h"
#include "log/widgets/LogbookPanelVST.h"
#include "panel/widgets/FTTransceiverPanel.h"
#include "platform/Clock.h"
#include "platform/MessageBus.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/widgets/PlaybackForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One dark grey shared by the body, both side panels, the flow strip and every tab sheet, so the
// areas between views match.
const QColor PanelColor(0x41, 0x41, 0x41);

// The palette alone does not paint a plain QWidget; setAutoFillBackground makes it fill its Window
// colour, so without it the panel would show the parent's background instead.
QWidget* DarkPanel(const char* name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, PanelColor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    return w;
}

// Made without a parent: addTab later gives the sheet to the tab widget, which then owns and
// deletes it.
QWidget* TabSheet(const char* name)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    return sheet;
}

// A sheet whose one view fills it.
void Fill(QWidget* sheet, QWidget* view)
{
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

} // namespace

// Only builds widgets, actions and menus; settings, modules and the stored view come later, in
// FormCreate and the two start timers, each of which runs one stage once.
TMainForm::TMainForm(TDataModules* Modules, QWidget* parent)
    : QMainWindow(parent)
    , FModules(Modules)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vornix - YAESU CAT & Remote Control"));
    setFont(TDPIForm::FormFont());
    resize(1192, 920);
    setMinimumHeight(800);

    FCATWriter = std::make_unique<TCATCommandWriter>(FModules->Radio());
    // The writer reports when it becomes busy and when it stops; the form shows the wait cursor
    // for exactly that span.
    FCATWriter->OnBusy = [this](bool busy) {
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    };
    // A child of the form; it is opened only in the second stage, where the MMTTY engine is hooked
    // to it.
    FEndpoint = new vx::BusEndpoint(this);

    StartTimer1 = new vx::Timer(StartTimer1Interval, false, this);
    StartTimer1->setSingleShot(true);
    StartTimer1->OnTimer = [this] { StartTimer1Timer(); };
    StartTimer2 = new vx::Timer(StartTimer2Interval, false, this);
    StartTimer2->setSingleShot(true);
    StartTimer2->OnTimer = [this] { StartTimer2Timer(); };

    CreateControls();
    CreateStatusBar();
    CreateActions();
    CreateMenus();
    ResolveShortcuts();

    // The window placement is read in FormCreate and written back in FormClose, under this
    // identifier, section and root.
    FFormPlace1 = new TFormPlace(this);
    FFormPlace1->SetIdentifier(QStringLiteral("ClientMainForm"));
    FFormPlace1->SetSection(QStringLiteral("Client"));
    FFormPlace1->SetRoot(QStringLiteral("Zemro\\Vornix\\"));
    FFormPlace1->SetUseRegistry(true);
}

// The application-wide filter is removed only if the second stage installed it; PlaybackForm is
// deleted here, ahead of the form's other children.
TMainForm::~TMainForm()
{
    if (FKeyHook) {
        qApp->removeEventFilter(this);
        FKeyHook = false;
    }
    Unsubscribe();
    delete PlaybackForm;
    PlaybackForm = nullptr;
}

void TMainForm::CreateControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* body = DarkPanel("Body", central);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    PanelLeft = DarkPanel("PanelLeft", body);
    // The fixed widths and heights fit the transceiver panel's own geometry: 1019 by 454 inside a
    // 1027-wide column whose pages are 511 high.
    PanelLeft->setFixedWidth(1027);
    auto* left = new QVBoxLayout(PanelLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    PageControl1 = new QTabWidget(PanelLeft);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFixedHeight(511);
    PageControl1->setDocumentMode(true);
    // At the top also when the strip below is hidden (Basic view).
    left->addWidget(PageControl1, 0, Qt::AlignTop);
    // The strip takes all the height left under the pages; its flow layout wraps the auxiliary
    // panels into rows.
    FlowPanel1 = DarkPanel("FlowPanel1", PanelLeft);
    new TFlowLayout(FlowPanel1);
    left->addWidget(FlowPanel1, 1);
    row->addWidget(PanelLeft);

    PanelRight = DarkPanel("PanelRight", body);
    // It takes what the left panel leaves, however little: the pages never push the radio aside.
    PanelRight->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget(PanelRight);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setDocumentMode(true);
    right->addWidget(PageControl2);
    // Stretch 1 gives the right panel all the width left after the fixed 1027 pixels on the left.
    row->addWidget(PanelRight, 1);
    column->addWidget(body, 1);

    // A fixed 20-pixel strip under the body; the status bar's panels are made in it by
    // CreateStatusBar.
    StatusBarPanel = new QWidget(central);
    StatusBarPanel->setObjectName(QStringLiteral("StatusBarPanel"));
    StatusBarPanel->setFixedHeight(20);
    column->addWidget(StatusBarPanel);
    setCentralWidget(central);

    // Tab sheets in their order; the view moves all but the first between the page controls.
    TabSheetTransceiver = TabSheet("TabSheetTransceiver");
    TabSheetDXCluster = TabSheet("TabSheetDXCluster");
    TabSheetDXSpots = TabSheet("TabSheetDXSpots");
    TabSheetBandmap = TabSheet("TabSheetBandmap");
    TabSheetLog = TabSheet("TabSheetLog");
    TabSheetLogStatistics = TabSheet("TabSheetLogStatistics");
    TabSheetCATMonitor = TabSheet("TabSheetCATMonitor");
    TabSheetRTTY = TabSheet("TabSheetRTTY");
    // Each sheet is added to the first page control in this order and given the dark Window
    // colour, so the tab order is the array order.
    const struct {
        QWidget* sheet;
        const char* caption;
    } sheets[] = {{TabSheetTransceiver, "Transceiver"}, {TabSheetDXCluster, "DX Cluster"},
                  {TabSheetDXSpots, "DX Spots"},       {TabSheetBandmap, "Band Map"},
                  {TabSheetLog, "Log Book"},           {TabSheetLogStatistics, "Log Statistics"},
                  {TabSheetCATMonitor, "CAT Monitor"}, {TabSheetRTTY, "RTTY"}};
    for (const auto& s : sheets) {
        PageControl1->addTab(s.sheet, QLatin1String(s.caption));
        s.sheet->setAutoFillBackground(true);
        QPalette p = s.sheet->palette();
        p.setColor(QPalette::Window, PanelColor);
        s.sheet->setPalette(p);
    }
    // CAT Monitor and RTTY exist as tabs from the start but stay hidden until something shows
    // them.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetCATMonitor), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetRTTY), false);

    // Placed by geometry rather than a layout, two pixels left of the sheet's edge, so its fixed
    // size is kept.
    FTTransceiverPanel = new TFTTransceiverPanel(TabSheetTransceiver);
    FTTransceiverPanel->setObjectName(QStringLiteral("FTTransceiverPanel"));
    FTTransceiverPanel->setGeometry(-2, 0, 1019, 454);

    DXClusterPanel = new TDXClusterPanel;
    DXClusterPanel->setObjectName(QStringLiteral("DXClusterPanel"));
    Fill(TabSheetDXCluster, DXClusterPanel);
    DXSpotsPanel = new TDXSpotsPanel2;
    DXSpotsPanel->setObjectName(QStringLiteral("DXSpotsPanel"));
    Fill(TabSheetDXSpots, DXSpotsPanel);
    Bandmap = new TBandmap;
    Bandmap->setObjectName(QStringLiteral("Bandmap"));
    Bandmap->setFocusPolicy(Qt::TabFocus);
    Fill(TabSheetBandmap, Bandmap);
    LogbookPanel = new TLogbookPanelVST;
    LogbookPanel->setObjectName(QStringLiteral("LogbookPanel"));
    Fill(TabSheetLog, LogbookPanel);
    LogStatisticsPanel = CreateMainLogStatisticsPanel();
    Fill(TabSheetLogStatistics, LogStatisticsPanel);
    // The fixed width with a stretch after it keeps the monitor at the left of its sheet, not
    // spread across it.
    CATMonitorPanel = new TCATMonitorPanel;
    CATMonitorPanel->setObjectName(QStringLiteral("CATMonitorPanel"));
    CATMonitorPanel->setFixedWidth(457);
    {
        auto* layout = new QHBoxLayout(TabSheetCATMonitor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(CATMonitorPanel);
        layout->addStretch(1);
    }

    // The auxiliary panels in flow order.
    MessagePanel = new TMessagePanel(FlowPanel1);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    CWPanel = new TCWPanel(FlowPanel1);
    CWPanel->setObjectName(QStringLiteral("CWPanel"));
    LogPanel = new TLogPanel(FlowPanel1);
    RTTYPanel = new TRTTYPanel(FlowPanel1);
    RTTYPanel->setObjectName(QStringLiteral("RTTYPanel"));
    RCMPanel = new TRCMPanel(FlowPanel1);
    RCMPanel->setObjectName(QStringLiteral("RCMPanel"));
    YaesuRotatorPanel = new TYaesuRotatorPanel(FlowPanel1);
    YaesuRotatorPanel->setObjectName(QStringLiteral("YaesuRotatorPanel"));
    // The braced list needs one element type, hence the casts; each panel is added to the flow
    // layout in the order listed.
    for (QWidget* panel : {static_cast<QWidget*>(MessagePanel), static_cast<QWidget*>(CWPanel),
                           static_cast<QWidget*>(LogPanel), static_cast<QWidget*>(RTTYPanel),
                           static_cast<QWidget*>(RCMPanel), static_cast<QWidget*>(YaesuRotatorPanel)})
        FlowPanel1->layout()->addWidget(panel);
    // The RTTY panel starts hidden; FormCreate still sizes it from its stored position.
    RTTYPanel->hide();

    // Events the form's layout binds.
    DXClusterPanel->OnSendToTelnet = [this](const QString& v) { DXTelnetPanelSendToTelnet(v); };
    LogPanel->OnSendToTelnet = [this](const QString& v) { DXTelnetPanelSendToTelnet(v); };
    LogPanel->OnFrequencyA = [this](int32_t v) { DoLogPanelFrequencyA(v); };
    CWPanel->OnSendChar = [this](QObject* s, QChar c) { DoCWPanelSendChar(s, c); };
    CWPanel->OnSendText = [this](QObject* s, const QString& t) { DoCWPanelSendText(s, t); };
    RTTYPanel->OnLogCall = [this](const QString& v) { DoRTTYPanelLogCall(v); };
    RTTYPanel->OnLogName = [this](const QString& v) { DoRTTYPanelLogName(v); };
    LogStatisticsPanel->OnLogFilter = [this](const TLogFilter& f) { LogStatisticsPanelLogFilter(f); };

    // The views' models and the module dialogs.
    TFTCATInterface* cat = FModules->Radio()->FTCATInterface();
    TDXSpots* spots = FModules->DX()->DXSpots();
    Bandmap->SetFTCATInterface(cat);
    Bandmap->SetDXSpots(spots);
    DXClusterPanel->SetDXSpots(spots);
    LogStatisticsPanel->SetLogStatistics(FModules->Log()->LogStatistics());
    DXClusterPanel->SetDXClusterConnectAction(FModules->DX()->DXClusterConnectAction);
    DXClusterPanel->SetCommand1Action(FModules->DX()->Command1Action);
    DXClusterPanel->SetCommand2Action(FModules->DX()->Command2Action);
    DXClusterPanel->SetCommand3Action(FModules->DX()->Command3Action);
    LogbookPanel->SetLogInterface(FModules->Log()->LogInterface());
    CATMonitorPanel->SetFTCATInterface(cat);
    CWPanel->SetWinKeyer(FModules->CW()->WinKey());
    // Message actions are numbered from 1 up to ButtonCount inclusive, one per button.
    for (int n = 1; n <= TMessagePanel::ButtonCount; ++n)
        MessagePanel->SetMessageAction(n, FModules->Messages()->MessageAction(n));
    MessagePanel->SetMicroHAMInterface(FModules->DVK()->MicroHamInterface());
    RCMPanel->SetRemoteClient(FModules->Client()->RemoteClient());
    YaesuRotatorPanel->SetFTCATInterface(cat);
    // The form owns the dialog factories; the Messages and Log modules get plain pointers to them.
    FMessageDlgs = std::make_unique<TMessageDlgs>(this);
    FModules->Messages()->SetDlgFactory(FMessageDlgs.get());
    FLogDialogs = std::make_unique<TLogWidgetDialogs>(this);
    FModules->Log()->SetDialogs(FLogDialogs.get());

    // The QSO entry panel; the log before the callbook, whose controls follow the logging mode.
    TDMLog* logModule = FModules->Log();
    FCallbookLink = new TQRZCallbookLink(logModule->QRZInterface(), this);
    FLogPanelViews = new TLogPanelDialogs(logModule->QRZInterface(), this);
    // The entry panel's dialogs run through the form's ExecuteDialog instead of exec, so they go
    // the same way as the form's own dialogs.
    FLogPanelViews->ExecuteDialog = [this](QDialog& dialog) { return ExecuteDialog(dialog); };
    LogPanel->SetDXSpots(spots);
    LogPanel->SetFTCATInterface(cat);
    LogPanel->SetLogInterface(logModule->LogInterface());
    LogPanel->SetLogQSOAction(logModule->LogQSOAction);
    LogPanel->SetQRZInterface(FCallbookLink);
    LogPanel->SetViews(FLogPanelViews);

    // The CAT interface and spots are given to the transceiver panel only later, in
    // ConnectTransceiverPanel, which sets these four again with them.
    FTTransceiverPanel->SetBandmap(Bandmap);
    FTTransceiverPanel->SetLogPanel(LogPanel);
    FTTransceiverPanel->SetPageControl(PageControl1);
    FTTransceiverPanel->SetTabSheetTransceiver(TabSheetTransceiver);
}

// --- The three stages ----------------------------------------------------------------------

void TMainForm::FormCreate()
{
    TDMApplication* app = FModules->Application();
    TDMDX* dx = FModules->DX();
    TLogInterface* log = FModules->Log()->LogInterface();

    // Before the modules read their settings, so that taken-over ones count from this start on.
    OfferBrindlexSettingsImport(this);
    FMainFormReady = false;
    PageControl1->setCurrentWidget(TabSheetDXCluster);
    // Placement is read and the bus subscribed before the modules start, and the modules start
    // before the panels below read values from them.
    FFormPlace1->Read();
    Subscribe();
    StartModules();

    DXClusterPanel->SetClusterCommands(dx->ClusterCommands());
    DXSpotsPanel->SetDXSpots(dx->DXSpots());
    UpdateStatusBar();

    // The message panel always gets 116 pixels by the strip height; the others take their stored
    // sizes, and the RCM panel takes only its stored width, keeping its own height.
    MessagePanel->resize(116, PanelStripHeight);
    const auto size = [](QWidget* panel, const TPanelPosition& p) { panel->resize(p.Width, p.Height); };
    size(CWPanel, app->PositionCW());
    size(LogPanel, app->PositionLog());
    size(RTTYPanel, app->PositionRTTY());
    size(YaesuRotatorPanel, app->PositionRotator());
    RCMPanel->resize(app->PositionRCM().Width, RCMPanel->height());

    LogPanel->LoadLogOptions();
    log->SetMyCall(dx->DXSpots()->MyCall());
    TDXSpots* spots = dx->DXSpots();
    FModules->Log()->QRZInterface()->SetDXSpots(
        [spots](const QString& locator) { return spots->GetRangeAndPathText(locator); });

    RTTYPanel->SetMyCall(dx->DXSpots()->MyCall());
    FModules->RTTY()->SetRTTYPanel(RTTYPanel);
    YaesuRotatorPanel->SetPushAndHold(app->RotorPushAndHold());

    // A stored wide view (0) on a screen narrower than WideScreenWidth becomes compact (1) and
    // Wide is disabled; a stored 1 or 2 on such a screen is kept, and Wide then stays enabled.
    if (ScreenWidth() < WideScreenWidth && app->CompactView() == 0) {
        app->SetCompactView(1);
        ViewWideAction->setEnabled(false);
    }
    // 0, 1 and 2 check Wide, Compact and Basic; any other value checks none of them.
    switch (app->CompactView()) {
    case 0: ViewWideAction->setChecked(true); break;
    case 1: ViewCompactAction->setChecked(true); break;
    case 2: ViewBasicAction->setChecked(true); break;
    default: break;
    }

    // Its parent is the application, so deleting the form does not delete it.
    FCallbackForm = new TCallbackForm(qApp);
    FCallbackForm->SetServerAudio(FModules->AudioServer()->RAAudioIn(), FModules->AudioServer()->RAAudioOut());
    FCallbackForm->SetClientAudio(FModules->AudioClient()->RAAudioIn(), FModules->AudioClient()->RAAudioOut());
    FMainFormReady = true;
    LoadStyleFile();
    FShutdown = false;
    FLastActiveControl = afNone;
    FModeType = mtCW;

    PageControl1->setCurrentWidget(TabSheetTransceiver);
    PageControl2->setCurrentWidget(TabSheetDXCluster);
    // CAT Monitor is hidden in whichever page control holds it; indexOf gives -1 for the other
    // one, which is skipped.
    for (QTabWidget* pages : {PageControl1, PageControl2}) {
        if (pages->indexOf(TabSheetCATMonitor) >= 0)
            pages->setTabVisible(pages->indexOf(TabSheetCATMonitor), false);
    }

    // Created hidden here and deleted by the destructor; FormClose stores its position when it
    // exists.
    PlaybackForm = new TPlaybackForm(FModules->Playback(), this);
    PlaybackForm->SetPlaybackWindowAction(PlaybackWindowAction);
    PlaybackForm->hide();

    PresetButton1->SetCaption(QStringLiteral("C"));
    PresetButton2->SetCaption(QStringLiteral("S"));
    PresetButton3->SetCaption(QStringLiteral("R"));
    PresetButton4->SetCaption(QStringLiteral("J"));
    // The window shows before the second stage lays it out: its first paint already has the
    // panels and menus of the stored view, none that vanish a moment later.
    UpdatePanels();

    // FStagesRun counts finished stages, 1 to 3; the timer can fire only after this method returns
    // to the event loop.
    FStagesRun = 1;
    StartTimer1->setEnabled(true);
    app->Close();
}

// The second stage: it disables its timer first so it runs once, and returns early once a
// close-down has begun.
void TMainForm::StartTimer1Timer()
{
    StartTimer1->setEnabled(false);
    if (FShutdown)
        return;
    TFTCATInterface* cat = FModules->Radio()->FTCATInterface();
    FCallbackForm->SetApplicationType(FModules->DM()->ApplicationType());
    FTTransceiverPanel->SetTransceiver(cat->Transceiver());
    // Pending events, a close among them, run here, which is why FShutdown is tested again
    // straight after.
    QCoreApplication::processEvents();
    if (FShutdown)
        return;
    ViewActionExecute();
    UpdatePanels();

    // FKeyHook records the application-wide filter so the destructor removes it only when it was
    // installed.
    qApp->installEventFilter(this);
    FKeyHook = true;

    // The MMTTY engine posts to this window's endpoint; without one the engine cannot run.
    if (FEndpoint->IsOpen() || FEndpoint->Open())
        FMMTTYMessage = HookMMTTYInterface(*FEndpoint, *FModules->RTTY()->MMTTYInterface());
    DoWWVData();
    ConnectTransceiverPanel();
    FStagesRun = 2;
    StartTimer2->setEnabled(true);
}

// The third stage: it opens the log, refills the entry panel, then connects the cluster if
// auto-connect is set.
void TMainForm::StartTimer2Timer()
{
    StartTimer2->setEnabled(false);
    if (FShutdown)
        return;
    FModules->Log()->LogInterface()->Open();
    LogPanel->Open();
    TDMDX* dx = FModules->DX();
    if (dx->AutoConnect()) {
        setCursor(Qt::WaitCursor);
        StatusBarPanel5->SetCaption(QStringLiteral(" Connecting to: ") + dx->Host());
        // Lets the status caption and the wait cursor paint before Connect is called.
        QCoreApplication::processEvents();
        // The connection is made in the background; its failure shows in the cluster console.
        dx->Connect();
        // Cleared as soon as Connect returns, since the connection goes on in the background.
        StatusBarPanel5->SetCaption(QString());
        unsetCursor();
    }
    FStagesRun = 3;
}

// The null test lets this be called at any time; it wires the CAT interface, spots and the menu
// button, which construction left out.
void TMainForm::ConnectTransceiverPanel()
{
    if (!FTTransceiverPanel)
        return;
    FTTransceiverPanel->SetFTCATInterface(FModules->Radio()->FTCATInterface());
    FTTransceiverPanel->SetBandmap(Bandmap);
    FTTransceiverPanel->SetLogPanel(LogPanel);
    FTTransceiverPanel->SetDXSpots(FModules->DX()->DXSpots());
    FTTransceiverPanel->SetPageControl(PageControl1);
    FTTransceiverPanel->SetTabSheetTransceiver(TabSheetTransceiver);
    FTTransceiverPanel->OnMenuButton = [this](QObject*) { TransceiverMenuActionExecute(); };
}

// The style sheet lies beside the executable; if it is missing or cannot be opened, the
// application's current style sheet is kept.
void TMainForm::LoadStyleFile()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/VornixClient.qss");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

// --- Settings ------------------------------------------------------------------------------

void TMainForm::SettingsActionExecute()
{
    std::unique_ptr<TSettingsDlgLink> dlg = CreateSettingsDlg();
    TDM* dm = FModules->DM();
    if (dlg) {
        dlg->SetLastSetting(dm->LastSetting());
        dlg->FindLastSetting();
        if (dlg->Execute() == QDialog::Accepted) {
            setCursor(Qt::WaitCursor);
            dm->SetLastSetting(dlg->LastSetting());
            FModules->Client()->Update();
            TDXSpots* spots = FModules->DX()->DXSpots();
            TLogInterface* log = FModules->Log()->LogInterface();
            // The spots module's call is the one the settings set; the log takes it, and
            // LogCallChanged gets the call the log had before.
            if (spots->MyCall() != log->MyCall()) {
                const QString before = log->MyCall();
                log->SetMyCall(spots->MyCall());
                LogCallChanged(before);
            }
            RTTYPanel->SetMyCall(spots->MyCall());
            // A new application type restarts every module; only otherwise are the narrower
            // changes (cluster reopened, codec requested) applied.
            if (dlg->ChangedApplicationType()) {
                UpdateStatusBar();
                RestartModules();
                // The sound devices report to the audio modules of the new role.
                if (FCallbackForm)
                    FCallbackForm->SetApplicationType(dm->ApplicationType());
            } else {
                if (dlg->ChangedDXCluster()) {
                    FModules->DX()->Close();
                    FModules->DX()->Open();
                }
                TRAClient* audio = FModules->AudioClient()->RAClient();
                // A codec request goes out only for a remote client whose audio link is connected
                // and whose codec setting changed.
                if (dm->ApplicationType() == isRemoteClient && audio->ConnectionStatus() == cConnected &&
                    dlg->ChangedCodec())
                    audio->CodecRequest();
            }
        }
    }
    dlg.reset();
    FModules->Application()->Close();
    unsetCursor();
    UpdatePanels();
    // The port may have a new name without its state changing.
    UpdateRadioPortState();
}

void TMainForm::LogCallChanged(const QString& Before)
{
    // The log was opened at start for the call it had then, or refused without one: opened
    // again for the new call, so the entry panel shows what a start with it would show.  The
    // same call, only written differently, needs no reload.
    if (FModules->Log()->LogInterface()->MyCall() != Before)
        FModules->Log()->LogInterface()->Open();
    // The entry panel reopens whether or not the log did.
    LogPanel->Open();
}

// --- Close-down ----------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery as written returns true, so FormClose runs and the window closes.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TMainForm::EndSession()
{
    // Runs at most once, and not after FormClose has finished; both cases return false.
    if (FSessionEnded || FClosedDown)
        return false;
    // From here on ShowMessageLater sends its text to the warning output instead of a box.
    FSessionEnded = true;
    // A menu may lie over a dialog: menus first.  Bounded, in case one refuses to go.
    for (int i = 0; i < 8; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    // Each visible modal dialog is rejected, so its exec returns and the code waiting on it can go
    // on.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
    // A close-down under way (the close button's) goes on to its end and ends the program;
    // only a message box of its own waited.
    return !FShutdown;
}

bool TMainForm::FormCloseQuery()
{
    // Setting FShutdown makes any start stage not yet run return at once; the CAT writer is told
    // too.
    FShutdown = true;
    FCATWriter->SetShutdown(true);
    return true;
}

void TMainForm::FormClose()
{
    // FClosed makes a second call return at once, so settings are written and modules stopped only
    // once.
    if (FClosed)
        return;
    FClosed = true;
    // Disabled first, so no start stage can run after the modules are stopped.
    StartTimer1->setEnabled(false);
    StartTimer2->setEnabled(false);
    TDMApplication* app = FModules->Application();
    TDMDX* dx = FModules->DX();

    // The cluster commands edited in the panel go back to the DX module before its settings are
    // written.
    dx->ClusterCommands() = DXClusterPanel->ClusterCommands();
    dx->IniWrite();

    // Each record is changed in a copy, so its index and use flag stay.
    TPanelPosition p = app->PositionMessages();
    p.Visible = !MessagePanel->isHidden();
    p.Height = PanelStripHeight;
    p.Width = 116;
    app->SetPositionMessages(p);
    const auto store = [](QWidget* panel, TPanelPosition p) {
        p.Visible = !panel->isHidden();
        p.Height = panel->height();
        p.Width = panel->width();
        return p;
    };
    app->SetPositionCW(store(CWPanel, app->PositionCW()));
    app->SetPositionLog(store(LogPanel, app->PositionLog()));
    app->SetPositionRTTY(store(RTTYPanel, app->PositionRTTY()));
    app->SetPositionRotator(store(YaesuRotatorPanel, app->PositionRotator()));
    p = app->PositionRCM();
    p.Visible = !RCMPanel->isHidden();
    p.Width = RCMPanel->width();
    app->SetPositionRCM(p);
    if (!YaesuRotatorPanel->isHidden())
        app->SetRotorPushAndHold(YaesuRotatorPanel->PushAndHold());
    if (PlaybackForm) {
        p = app->PositionPlayBack();
        // The playback window's position is kept in the record's Width and Height fields: its x
        // and y.
        p.Width = PlaybackForm->x();
        p.Height = PlaybackForm->y();
        app->SetPositionPlayBack(p);
    }
    // Settings are written before the modules stop; FClosedDown is set last, after the placement
    // is written.
    app->IniWrite();

    StopModules();
    // The placement goes to the file with the settings; a failed write is shown.
    FFormPlace1->Write();
    app->Close();
    FClosedDown = true;
}

// --- What tests replace --------------------------------------------------------------------

int TMainForm::ScreenWidth() const
{
    // Uses the form's screen, else the primary one; with no screen at all the width is 0.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

// Start, stop, restart, the settings dialog, ExecuteDialog and the message boxes each go through
// one small method, so each can be replaced in one place.
void TMainForm::StartModules()
{
    FModules->DM()->Start();
}

void TMainForm::StopModules()
{
    FModules->DM()->Stop();
}

void TMainForm::RestartModules()
{
    FModules->DM()->Restart();
}

std::unique_ptr<TSettingsDlgLink> TMainForm::CreateSettingsDlg()
{
    return std::make_unique<TSettingsDlgRunner>(*FModules, this);
}

int TMainForm::ExecuteDialog(QDialog& Dialog)
{
    return Dialog.exec();
}

void TMainForm::ShowMessage(TMessageKind Kind, const QString& Title, const QString& Text)
{
    // An empty title falls back to ClientTitle.
    const QString title = Title.isEmpty() ? ClientTitle() : Title;
    switch (Kind) {
    case TMessageKind::Information: QMessageBox::information(this, title, Text); break;
    case TMessageKind::Warning: QMessageBox::warning(this, title, Text); break;
    case TMessageKind::Error: QMessageBox::critical(this, title, Text); break;
    }
}

void TMainForm::ShowMessageLater(TMessageKind Kind, const QString& Title, const QString& Text)
{
    // Keyed on the text alone: while a message waits, the same text is dropped even with another
    // kind or title.
    if (FShownMessages.contains(Text))
        return;
    FShownMessages.insert(Text);
    // With a zero delay the box opens only after control returns to the event loop, not inside the
    // caller.
    QTimer::singleShot(0, this, [this, Kind, Title, Text] {
        // Nobody is there to answer a box once the session ended: the error output has it.
        if (FSessionEnded)
            qWarning("%s", qPrintable(Text));
        else
            ShowMessage(Kind, Title, Text);
        // The text is freed once shown, so the same message can show again later.
        FShownMessages.remove(Text);
    });
}

// Hands the address to the desktop's default handler; the result of the call is not used.
void TMainForm::OpenUrl(const QString& Url)
{
    QDesktopServices::openUrl(QUrl(Url));
}
