/*
 * Runs the server's settings dialog: a tree of captions picks which of fourteen overlapping pages
 * is shown, and the caption text is the key that links each tree node to its page. FormCreate
 * fills every page from the data modules while the file-wide SettingsLoading flag is on, so change
 * events raised by that filling are not taken as the user's edits. OK first checks the three port
 * fields, then ApplyButtonClick writes the pages back into the modules in a fixed order and calls
 * each module's IniWrite. The WinKeyer settings are written only when the CW page reported a
 * change after loading.
 */
#include "server/widgets/ServerSettingsDlg.h"

#include "controls/widgets/BusyCursor.h"
#include "controls/widgets/Shape.h"
#include "core/DMRadio.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMRTTY.h"
#include "keying/MMTTYInterface.h"
#include "platform/AudioDevice.h"
#include "platform/SerialPort.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "remote/IPCServer.h"
#include "remote/widgets/AudioServerPages.h"
#include "remote/widgets/CodecPage.h"
#include "server/ServerEventLog.h"
#include "client/DataModules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>
#include <optional>

namespace {

// On while the dialog fills its pages: the change events of that are no user's changes.
bool SettingsLoading = false;

// Every page is moved to this same point, so the pages lie on top of each other and
// TreeView1Change shows one at a time.
constexpr int PageLeft = 234;
constexpr int PageTop = 8;

// CheckPorts treats an empty result as an invalid entry, and its warning names min to 65535 as the
// accepted range.
std::optional<int> PortNumber(const QLineEdit* edit, int min)
{
    return SettingsPortNumber(edit, min);
}

} // namespace

// --- Application page ---------------------------------------------------------------------------

TSettingsServerApplicationFrame::TSettingsServerApplicationFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Application"), parent)
{
    // The controls are placed at fixed offsets below this top margin.
    const int top = 33;
    SystemTrayCheckBox =
        NewCheckBox(this, QStringLiteral("&Show application in System Tray when minimized"), 8, top + 4);
    // StartMinimizedCheckBox is indented under the tray box at the same height as
    // AutoRunRegistryCheckBox and is then hidden, so the two never show together. FormCreate and
    // ApplyButtonClick still load and save its state.
    StartMinimizedCheckBox = NewCheckBox(this, QStringLiteral("Start application &minimized"), 24, top + 28);
    StartMinimizedCheckBox->setVisible(false);
    AutoRunRegistryCheckBox = NewCheckBox(this, QStringLiteral("&Auto-start application after logon"), 8, top + 28);
    LogFileCheckBox = NewCheckBox(this, QStringLiteral("Write Vornix Server events into log file"), 8, top + 52);
    OpenLogFileButton = new QPushButton(QStringLiteral("Open log file"), this);
    OpenLogFileButton->setGeometry(26, top + 78, 110, 25);
    // FormCreate enables the button only when the default log file exists.
    OpenLogFileButton->setEnabled(false);
}

// --- Dialog -------------------------------------------------------------------------------------

QStringList TServerSettingsDlg::DeviceEntries(const QStringList& names)
{
    return SettingsDeviceEntries(names);
}

// The pages and tree are built and the handlers hooked before FormCreate fills the pages, so the
// filling does raise change events. SettingsLoading keeps the WinKey handler from counting them.
TServerSettingsDlg::TServerSettingsDlg(TDataModules& modules, QWidget* owner)
    : TDPIForm(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FModules(modules)
{
    setObjectName(QStringLiteral("ServerSettingsDlg"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(ClientWidth, ClientHeight);

    TreeView1 = NewSettingsTree(this);

    FrameServerApplication = new TSettingsServerApplicationFrame(this);
    FrameCOMPort = new TSettingsCOMPortFrame(this);
    FrameServer = new TSettingsServerFrame(this);
    FrameUsers = new TSettingsUsersFrame(this);
    FrameAudioServerPort = new TSettingsAudioServerPortFrame(this);
    FramePTT = new TSettingsPTTFrame(this);
    FrameAudioServerDevices = new TSettingsAudioServerDevicesFrame(this);
    FrameAudioServerCodecs = new TSettingsAudioServerCodecsFrame(this);
    FrameAudioServerBuffers = new TSettingsAudioBuffersFrame(this);
    FrameCW = new TSettingsCWFrame(this);
    FrameDVK = new TSettingsDVKFrame(this);
    FrameMMTTY = new TSettingsMMTTYFrame(this);
    FrameIPC = new TSettingsIPCFrame(this);
    FrameWSJT = new TSettingsWSJTFrame(this);
    // FPages is only the list that TreeView1Change hides. Which page a node shows is decided by
    // PageOf.
    FPages = {FrameServerApplication, FrameCOMPort,        FrameServer,         FrameUsers,
              FrameAudioServerPort,   FramePTT,            FrameAudioServerDevices, FrameAudioServerCodecs,
              FrameAudioServerBuffers, FrameCW,            FrameDVK,            FrameMMTTY,
              FrameIPC,               FrameWSJT};
    for (QWidget* page : std::as_const(FPages)) {
        page->move(PageLeft, PageTop);
        page->hide();
    }

    NewSettingsButtons(this, OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    // Cancel rejects without writing anything, so the modules keep their values.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The captions double as keys: PageOf, SelectNode, FindLastSetting and the Node names in
    // CheckPorts all match on this text. Renaming a caption here needs the same change in those
    // places.
    AddNode(nullptr, QStringLiteral("Application"));
    AddNode(nullptr, QStringLiteral("Radio COM Port"));
    // The group nodes are made directly rather than through AddNode, and PageOf maps each one to
    // the page of one of its children.
    QTreeWidgetItem* server = new QTreeWidgetItem(TreeView1, {QStringLiteral("Remote Server")});
    AddNode(server, QStringLiteral("Port"));
    AddNode(server, QStringLiteral("Users"));
    QTreeWidgetItem* audio = new QTreeWidgetItem(TreeView1, {QStringLiteral("Remote Audio Server")});
    for (const char* caption : {"Server Port", "Server PTT", "Server Devices", "Server Codecs", "Server Audio Buffers"})
        AddNode(audio, QLatin1String(caption));
    AddNode(nullptr, WinKeyNode);
    QTreeWidgetItem* devices = new QTreeWidgetItem(TreeView1, {QStringLiteral("Devices")});
    for (const char* caption : {"DVK", "MMTTY", "IPC"})
        AddNode(devices, QLatin1String(caption));
    AddNode(nullptr, QStringLiteral("WSJT-X Logging"));
    TreeView1->expandAll();
    // This fires for the user's clicks and also for setCurrentItem in SelectNode and
    // FindLastSetting.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });

    // ChangedWinKey counts only changes made after loading has ended; step 8 of ApplyButtonClick
    // reads it.
    FrameCW->OnWinKeyChanged = [this] {
        if (!SettingsLoading)
            ChangedWinKey = true;
    };
    FrameAudioServerCodecs->OnCodecChange = [this] { CodecChange(); };
    // When the default log file is absent, the click does nothing.
    connect(FrameServerApplication->OpenLogFileButton, &QPushButton::clicked, this, [] {
        const QString file = TServerEventLog::DefaultFileName();
        if (QFileInfo::exists(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    });

    FormCreate();
    TreeView1->setFocus();
}

TServerSettingsDlg::~TServerSettingsDlg()
{
    // SettingsLoading is shared by the whole file, not held per dialog. Clearing it here keeps a
    // FormCreate that left it on, for example through an exception, from muting the next dialog's
    // WinKey tracking.
    SettingsLoading = false;
}

// A null parent makes a top-level item.
void TServerSettingsDlg::AddNode(QTreeWidgetItem* parent, const QString& caption)
{
    if (parent)
        new QTreeWidgetItem(parent, {caption});
    else
        new QTreeWidgetItem(TreeView1, {caption});
}

void TServerSettingsDlg::FormCreate()
{
    // The flag is set first so that the setChecked and setValue calls below do not count as edits.
    SettingsLoading = true;
    // The sound device lists are read once per dialog, and the entries are kept for the device
    // combo boxes.
    const TSoundDeviceLists devices = ReadSoundDeviceLists();
    FInputDevices = devices.InputEntries;
    FOutputDevices = devices.OutputEntries;

    TDMServer* server = FModules.Server();
    TDMRadio* radio = FModules.Radio();
    TDMAudioServer* audio = FModules.AudioServer();
    TDMCW* cw = FModules.CW();
    TDMRTTY* rtty = FModules.RTTY();
    TDMDVK* dvk = FModules.DVK();

    // Application.
    TSettingsServerApplicationFrame* app = FrameServerApplication;
    app->SystemTrayCheckBox->setChecked(server->SystemTray());
    app->StartMinimizedCheckBox->setChecked(server->StartMinimized());
    // The box is enabled from the tray setting as loaded; nothing here updates it when the tray
    // box is toggled.
    app->StartMinimizedCheckBox->setEnabled(server->SystemTray());
    app->AutoRunRegistryCheckBox->setChecked(server->AutoRunRegistry());
    app->LogFileCheckBox->setChecked(server->LogFile());
    app->OpenLogFileButton->setEnabled(QFileInfo::exists(TServerEventLog::DefaultFileName()));

    // Radio COM port.
    FrameCOMPort->Load(*radio->RadioComPort());

    // Remote server and users.
    FrameServer->HostNameEdit->setText(server->Hostname());
    FrameServer->PortEdit->setText(QString::number(server->Port()));
    FrameServer->ShutdownRadioCheckBox->setChecked(server->ShutdownRadio());
    FrameUsers->UsersMemo->setPlainText(server->Users().join(QLatin1Char('\n')));
    FrameUsers->PasswordEdit->setText(server->Password());

    // Audio server.
    LoadAudioServerPages(AudioServerPages(), *audio);
    const TRACodec& in = audio->RAAudioIn()->Codec();
    // The codec's stored DeviceID and DeviceName are passed along so that FillSettingsDevices can
    // pick the current device among the listed entries.
    FillSettingsDevices(FrameAudioServerDevices->InputDevicesComboBox, FInputDevices, devices.InputNames, in.DeviceID(),
                        in.DeviceName());
    const TRACodec& out = audio->RAAudioOut()->Codec();
    FillSettingsDevices(FrameAudioServerDevices->OutputDevicesComboBox, FOutputDevices, devices.OutputNames, out.DeviceID(),
                        out.DeviceName());

    // WinKeyer.
    TWinKeyer* keyer = cw->WinKey();
    FrameCW->COMPortComboBox->SetCOMPort(cw->WinKeyComPort()->port());
    FrameCW->KeyerModeComboBox->setCurrentIndex(keyer->KeyerMode());
    FrameCW->SwapPaddlesCheckBox->setChecked(keyer->SwapPaddles());
    FrameCW->AutoSpaceCheckBox->setChecked(keyer->AutoSpace());
    FrameCW->ContestSpaceCheckBox->setChecked(keyer->ContestSpacing());
    FrameCW->MaxWPMEdit->setValue(keyer->MaxWPM());
    FrameCW->MinWPMEdit->setValue(keyer->MinWPM());
    FrameCW->SynchronizeRadioGroup->SetItemIndex(keyer->SynchronizeSpeed());
    // The shape is only turned green, and an inactive keyer leaves it at its default colour.
    if (keyer->Active())
        FrameCW->WKActiveShape->SetBrushColor(QColor(0, 255, 0));

    // MMTTY.
    TMMTTYInterface* mmtty = rtty->MMTTYInterface();
    FrameMMTTY->MMTTYFolderEdit->setText(mmtty->MMTTYPath());
    FrameMMTTY->UseMMTTYEngineCheckBox->setChecked(rtty->UseMMTTYEngine());
    FrameMMTTY->MMTTYHiddenCheckBox->setChecked(mmtty->MMTTYStartOptions().Hidden());
    FrameMMTTY->MMTTYMenuCheckBox->setChecked(mmtty->MMTTYStartOptions().ControlMenues());
    FrameMMTTY->MMTTYButtonsCheckBox->setChecked(mmtty->MMTTYStartOptions().ControlButtons());
    FrameMMTTY->MMTTYStayOnTopCheckBox->setChecked(mmtty->MMTTYStartOptions().StayOnTop());
    FrameMMTTY->IntervalEdit->setValue(mmtty->LevelTimerInterval());
    FrameMMTTY->RunMMTTYLocalCheckBox->setChecked(rtty->RunMMTTYLocal());
    // These controls are hidden for the dialog's whole life, since nothing here shows them again.
    FrameMMTTY->RunMMTTYLocalCheckBox->setVisible(false);
    FrameMMTTY->Label1->setVisible(false);
    FrameMMTTY->Label4->setVisible(false);

    // DVK: the use box first; its rule waits for a click.
    FrameDVK->UseDVKCheckBox->setChecked(dvk->UseDVK());
    FrameDVK->ComPortComboBox->SetCOMPort(dvk->ComPort()->port());
    // The DVK client group is hidden, while the use box and port stay visible.
    FrameDVK->ClientGroupBox->setVisible(false);

    // IPC.
    FrameIPC->IPCServerCheckBox->setChecked(FModules.IPCServer()->Enabled());

    // WSJT-X.
    FrameWSJT->WSJTServerCheckBox->setChecked(server->WSJTEnabled());
    FrameWSJT->WSJTPortEdit->setText(QString::number(server->WSJTPort()));
    FrameWSJT->WSJTBandCheckBox->setChecked(server->WSJTLogBand());
    FrameWSJT->WSJTFreqCheckBox->setChecked(server->WSJTLogFreq());

    // The flag is cleared once filling is over, so only later edits on the CW page set it.
    ChangedWinKey = false;
    SettingsLoading = false;
}

void TServerSettingsDlg::CodecChange()
{
    // This runs on each change of the codec page through OnCodecChange. It is passed the codec
    // page and the audio server's current input codec.
    ShowTransferRate(*FrameAudioServerCodecs, FModules.AudioServer()->RAAudioIn()->Codec());
}

// --- Page switch --------------------------------------------------------------------------------

QWidget* TServerSettingsDlg::PageOf(const QString& caption) const
{
    // Nodes with children show the page of one of them.
    const std::pair<QString, QWidget*> pages[] = {
        {QStringLiteral("Application"), FrameServerApplication},
        {QStringLiteral("Radio COM Port"), FrameCOMPort},
        {QStringLiteral("Remote Server"), FrameServer},
        {QStringLiteral("Port"), FrameServer},
        {QStringLiteral("Users"), FrameUsers},
        {QStringLiteral("Remote Audio Server"), FrameAudioServerPort},
        {QStringLiteral("Server Port"), FrameAudioServerPort},
        {QStringLiteral("Server PTT"), FramePTT},
        {QStringLiteral("Server Devices"), FrameAudioServerDevices},
        {QStringLiteral("Server Codecs"), FrameAudioServerCodecs},
        {QStringLiteral("Server Audio Buffers"), FrameAudioServerBuffers},
        {WinKeyNode, FrameCW},
        {QStringLiteral("Devices"), FrameDVK},
        {QStringLiteral("DVK"), FrameDVK},
        {QStringLiteral("MMTTY"), FrameMMTTY},
        {QStringLiteral("IPC"), FrameIPC},
        {QStringLiteral("WSJT-X Logging"), FrameWSJT},
    };
    // This is a linear search, and the first caption that matches wins. "Remote Server" and "Port"
    // both lead to FrameServer, while "Server Port" is a separate caption.
    for (const auto& [name, page] : pages)
        if (name == caption)
            return page;
    // For an unknown caption, TreeView1Change leaves every page hidden.
    return nullptr;
}

void TServerSettingsDlg::TreeView1Change()
{
    // Every page is hidden before one is shown, so at most one page is visible.
    for (QWidget* page : std::as_const(FPages))
        page->hide();
    const QTreeWidgetItem* item = TreeView1->currentItem();
    // With no current item, all pages stay hidden and LastSetting keeps its old value.
    if (!item)
        return;
    const QString caption = item->text(0);
    if (QWidget* page = PageOf(caption))
        page->show();
    // FindLastSetting looks the page up again by this caption.
    LastSetting = caption;
}

void TServerSettingsDlg::SelectNode(const QString& caption)
{
    // The iterator walks the tree depth-first in display order, so with duplicate captions the
    // first one wins. When no caption matches, the selection is left unchanged.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->text(0) == caption) {
            TreeView1->setCurrentItem(*it);
            return;
        }
}

void TServerSettingsDlg::FindLastSetting()
{
    // An empty LastSetting skips the loop at once and falls through to the first top-level item.
    for (QTreeWidgetItemIterator it(TreeView1); !LastSetting.isEmpty() && *it; ++it)
        if ((*it)->text(0) == LastSetting) {
            TreeView1->setCurrentItem(*it);
            return;
        }
    // First use (or a page that no longer exists): the first page rather than none.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

// --- OK -----------------------------------------------------------------------------------------

bool TServerSettingsDlg::CheckPorts()
{
    struct Field {
        QLineEdit* Edit;
        const char* Node;
        int Min; // the control and WSJT-X servers take 0 for "not listening"
    };
    // The fields are checked in this order, and the first bad one stops the check. For example,
    // "0" in AudioPortEdit fails Min 1: the check selects "Server Port", which shows the audio
    // port page, focuses and selects the text, and warns with the range 1 to 65535.
    const Field fields[] = {
        {FrameServer->PortEdit, "Port", 0},
        {FrameAudioServerPort->AudioPortEdit, "Server Port", 1},
        {FrameWSJT->WSJTPortEdit, "WSJT-X Logging", 0},
    };
    for (const Field& f : fields) {
        if (PortNumber(f.Edit, f.Min))
            continue;
        SelectNode(QLatin1String(f.Node));
        f.Edit->setFocus();
        f.Edit->selectAll();
        // The box is opened non-modally and deletes itself when closed. CheckPorts returns false
        // at once without waiting for it, so the settings dialog stays open.
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Settings"),
                                    QStringLiteral("\"%1\" is no port number. Enter a number from %2 to 65535.")
                                        .arg(f.Edit->text())
                                        .arg(f.Min),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    return true;
}

void TServerSettingsDlg::OKButtonClick()
{
    // When a port is invalid, nothing is written to any module.
    if (!CheckPorts())
        return;
    // The busy cursor is on while the settings are applied.
    TBusyCursor busy;
    busy.Set(true);
    // If applying throws, the dialog is still accepted and the error is rethrown to the caller.
    // Steps that finished before the throw stay written.
    try {
        ApplyButtonClick();
    } catch (...) {
        // What was applied stays; the dialog closes as after a full apply.
        accept();
        throw;
    }
    accept();
}

void TServerSettingsDlg::ApplyButtonClick()
{
    TDMServer* server = FModules.Server();
    TDMRadio* radio = FModules.Radio();
    TDMAudioServer* audio = FModules.AudioServer();
    TDMCW* cw = FModules.CW();
    TDMRTTY* rtty = FModules.RTTY();
    TDMDVK* dvk = FModules.DVK();

    // 1. Application.
    server->SetSystemTray(FrameServerApplication->SystemTrayCheckBox->isChecked());
    // Step 1 only sets values in the server module; they are saved by server->IniWrite in step 4.
    server->SetStartMinimized(FrameServerApplication->StartMinimizedCheckBox->isChecked());
    server->SetAutoRunRegistry(FrameServerApplication->AutoRunRegistryCheckBox->isChecked());
    server->SetLogFile(FrameServerApplication->LogFileCheckBox->isChecked());

    // 2. Radio port; an RTS change alone counts too.
    vx::SerialPort* port = radio->RadioComPort();
    // Differs compares the whole page with the port, RTS included. When nothing differs, the port
    // is left untouched.
    if (FrameCOMPort->Differs(*port)) {
        // The main window closes the devices and opens them again after OK.
        port->setPort(FrameCOMPort->ComPortComboBox->COMPort());
        port->setBaudRate(FrameCOMPort->Baudrate(*port));
        port->setRts(FrameCOMPort->RTSCheckBox->isChecked());
    }

    // 3. IPC; the radio's settings.
    FModules.IPCServer()->SetEnabled(FrameIPC->IPCServerCheckBox->isChecked());
    // The radio's settings are written whether or not the port changed.
    radio->IniWrite();

    // 4. Remote server, users, WSJT-X.
    server->SetHostname(FrameServer->HostNameEdit->text().trimmed());
    // The text has already passed CheckPorts, so toInt gets a valid number; for example "  7300 "
    // becomes 7300.
    server->SetPort(FrameServer->PortEdit->text().trimmed().toInt());
    server->SetShutdownRadio(FrameServer->ShutdownRadioCheckBox->isChecked());
    server->SetUsers(FrameUsers->Users());
    server->SetPassword(FrameUsers->PasswordEdit->text());
    server->SetWSJTEnabled(FrameWSJT->WSJTServerCheckBox->isChecked());
    server->SetWSJTPort(FrameWSJT->WSJTPortEdit->text().trimmed().toInt());
    server->SetWSJTLogBand(FrameWSJT->WSJTBandCheckBox->isChecked());
    server->SetWSJTLogFreq(FrameWSJT->WSJTFreqCheckBox->isChecked());
    // This saves everything set on the server module in steps 1 and 4.
    server->IniWrite();

    // 5.-7. Audio server, its PTT port, sound devices, codec and buffers.
    ApplyAudioServerPages(AudioServerPages(), *audio);

    // 8. WinKeyer, only when the user changed it.
    if (ChangedWinKey) {
        TWinKeyer* keyer = cw->WinKey();
        // The keyer is closed before its settings and port change, and nothing in this method
        // opens it again.
        cw->Close();
        keyer->SetAutoSpace(FrameCW->AutoSpaceCheckBox->isChecked());
        keyer->SetContestSpacing(FrameCW->ContestSpaceCheckBox->isChecked());
        // qBound limits the combo index to 0..3 before the TKeyerMode cast, so an index of -1 (no
        // selection) becomes 0.
        keyer->SetKeyerMode(TKeyerMode(qBound(0, FrameCW->KeyerModeComboBox->currentIndex(), 3)));
        keyer->SetMaxWPM(uint8_t(FrameCW->MaxWPMEdit->value()));
        keyer->SetMinWPM(uint8_t(FrameCW->MinWPMEdit->value()));
        keyer->SetSwapPaddles(FrameCW->SwapPaddlesCheckBox->isChecked());
        // With no radio button chosen, ItemIndex is negative and the keyer keeps its current
        // synchronize setting.
        if (FrameCW->SynchronizeRadioGroup->ItemIndex() >= 0)
            keyer->SetSynchronizeSpeed(uint8_t(FrameCW->SynchronizeRadioGroup->ItemIndex()));
        cw->WinKeyComPort()->setPort(FrameCW->COMPortComboBox->COMPort());
    }
    // This save runs even when ChangedWinKey is false, and then it writes the unchanged keyer
    // settings.
    cw->IniWrite();

    // 9. MMTTY.
    TMMTTYInterface* mmtty = rtty->MMTTYInterface();
    mmtty->SetMMTTYPath(FrameMMTTY->MMTTYFolderEdit->text().trimmed());
    rtty->SetUseMMTTYEngine(FrameMMTTY->UseMMTTYEngineCheckBox->isChecked());
    mmtty->MMTTYStartOptions().SetHidden(FrameMMTTY->MMTTYHiddenCheckBox->isChecked());
    mmtty->MMTTYStartOptions().SetControlMenues(FrameMMTTY->MMTTYMenuCheckBox->isChecked());
    mmtty->MMTTYStartOptions().SetControlButtons(FrameMMTTY->MMTTYButtonsCheckBox->isChecked());
    mmtty->MMTTYStartOptions().SetStayOnTop(FrameMMTTY->MMTTYStayOnTopCheckBox->isChecked());
    // The interval is taken from the spin box and narrowed to 16 bits.
    mmtty->SetLevelTimerInterval(uint16_t(FrameMMTTY->IntervalEdit->value()));
    rtty->IniWrite();

    // 10. DVK.
    dvk->SetUseDVK(FrameDVK->UseDVKCheckBox->isChecked());
    // The DVK port is set on every apply, whether or not it changed, and is saved by
    // dvk->IniWrite.
    dvk->ComPort()->setPort(FrameDVK->ComPortComboBox->COMPort());
    dvk->IniWrite();
}
