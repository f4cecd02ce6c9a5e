/*
 * Shows a settings dialog with a tree of captions on the left and one page widget at a time on the
 * right, filled from the data modules when the dialog is built and written back to them when the
 * user clicks OK. The constructor creates every page, then builds the tree so that each node
 * points at a page. It then loads all pages while SettingsLoading is set and selects "General".
 * Many pages (CW, RTTY, devices, remote and audio) belong to the TSettingsPages group, which the
 * dialog loads and applies through that group's own methods. OK runs CheckPages, then
 * ApplyButtonClick in a fixed order, then accepts. While the dialog lives, the QRZ interface's
 * OnTestButton callback points into it; that callback is cleared on apply and in the destructor.
 */
#include "client/widgets/SettingsDlg.h"

#include "client/DataModules.h"
#include "controls/widgets/BusyCursor.h"
#include "controls/widgets/RCPanel.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "dx/DMDX.h"
#include "dx/DXSpots.h"
#include "dx/widgets/WantedDXCCStringGrid.h"
#include "dx/widgets/WantedSpotsStringGrid.h"
#include "log/DMLog.h"
#include "log/LogInterface.h"
#include "log/LoTWInterface.h"
#include "log/QRZInterface.h"
#include "remote/DMServer.h"
#include "platform/AudioDevice.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// On while the dialog fills its pages: the change events of that are no user's changes.
bool SettingsLoading = false;

// Top-left position shared by every page, just right of the tree; the Wanted DXCC frame is placed
// two pixels further left.
constexpr int PageLeft = 234;
constexpr int PageTop = 8;

} // namespace

// Pages must exist before CreateTree, because the nodes store page pointers. CreateTree also fills
// FPages, which the move and hide loop below needs.
TSettingsDlg::TSettingsDlg(TDataModules& modules, QWidget* owner)
    : TDPIForm(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FModules(modules)
{
    setObjectName(QStringLiteral("SettingsDlg"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(ClientWidth, ClientHeight);

    // The tree widget must exist before CreateTree adds its items to it.
    TreeView1 = NewSettingsTree(this);

    CreatePages();
    CreateTree();
    // Every page starts hidden; TreeView1Change later shows only the page of the current node.
    for (QWidget* page : std::as_const(FPages)) {
        page->move(PageLeft, PageTop);
        page->hide();
    }
    FrameWantedDXCC->move(PageLeft - 2, PageTop);

    NewSettingsButtons(this, OKButton, CancelButton);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Connected after the tree is built, so the items added in CreateTree cause no page switching.
    // The SelectNode call at the end then goes through TreeView1Change.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });

    // A click on Cancel cancels; it does not first ask for a whole locator.
    FrameGeneral->OnSkipLocatorCheck = [this](QWidget* focus) { return focus == CancelButton; };
    // Lets the General frame bring its own page to the front, for example when its locator needs
    // attention.
    FrameGeneral->OnShowPage = [this] { SelectNode(QStringLiteral("General")); };

    // Pages are filled before any page is selected, so the first page shown already holds the
    // loaded values.
    FormCreate();
    // Before any page was chosen the first one shows.
    SelectNode(QStringLiteral("General"));
    TreeView1->setFocus();
}

// SettingsLoading is a file-wide flag, so it is cleared here as well as at the end of FormCreate.
TSettingsDlg::~TSettingsDlg()
{
    SettingsLoading = false;
    // The QRZ callbacks capture this dialog, so they are dropped before it is destroyed.
    ReleaseQRZListener();
}

// Called from both ApplyLogPages and the destructor; after this the QRZ interface no longer
// reports test responses to the dialog.
void TSettingsDlg::ReleaseQRZListener()
{
    FModules.Log()->QRZInterface()->OnTestButton = nullptr;
}

// --- Pages and tree -------------------------------------------------------------------------

void TSettingsDlg::CreatePages()
{
    // Every frame is parented to the dialog, so the dialog's lifetime bounds theirs.
    FrameGeneral = new TSettingsGeneralFrame(this);
    FrameUserInterface = new TSettingsUserInterfaceFrame(this);
    FrameCOMPort = new TSettingsCOMPortFrame(this);

    FrameDXCluster = new TSettingsDXClusterFrame(this);
    // A pick on the DX Cluster page sets ChangedDXCluster; FormCreate clears this flag after
    // loading, so only picks made by the user remain set.
    FrameDXCluster->OnPicked = [this] { ChangedDXCluster = true; };
    FrameFilter = new TSettingsFilterFrame(this);
    FrameDXSpots = new TSettingsDXSpotsFrame(this);
    FrameWantedDXCC = new TSettingsWantedDXCCFrame(this);
    FrameWantedSpots = new TSettingsWantedSpotsFrame(this);
    FrameBandmap = new TSettingsBandmapFrame(this);
    FrameBandplan = new TSettingsBandplanFrame(this);

    FrameLog = new TSettingsLog(this);
    FrameLogLoTW = new TSettingsLogLoTWFrame(this);
    FrameLogQRZ = new TSettingsLogQRZFrame(this);
    // The test button starts a QRZ login with the credentials as typed; the replies come back
    // through QRZTestResponse.
    connect(FrameLogQRZ->TestButton, &QPushButton::clicked, this, [this] { QRZTestButtonClick(); });
    FrameWSJT = new TSettingsWSJTFrame(this);

    // The page group creates and loads the CW, RTTY, device, remote and audio frames. The dialog
    // keeps its own pointers to them so that tree nodes can name them.
    PageGroup = new TSettingsPages(FModules, this);
    FrameCW = PageGroup->FrameCW;
    FrameSidetone = PageGroup->FrameSidetone;
    FrameCWMessages1 = PageGroup->FrameCWMessages1;
    FrameCWMessages2 = PageGroup->FrameCWMessages2;

    FrameMMTTY = PageGroup->FrameMMTTY;
    FrameFSKMessages = PageGroup->FrameFSKMessages;

    FrameDVK = PageGroup->FrameDVK;
    FrameFlexControl = PageGroup->FrameFlexControl;
    FrameIPC = PageGroup->FrameIPC;
    FramePlayback = PageGroup->FramePlayback;

    FrameClient = PageGroup->FrameClient;
    FrameAudioClientGeneral = PageGroup->FrameAudioClientGeneral;
    FrameAudioClientDevices = PageGroup->FrameAudioClientDevices;
    FrameAudioClientCodecs = PageGroup->FrameAudioClientCodecs;
    FrameAudioClientBuffers = PageGroup->FrameAudioClientBuffers;
    FrameServer = PageGroup->FrameServer;
    FrameUsers = PageGroup->FrameUsers;
    FrameAudioServerPort = PageGroup->FrameAudioServerPort;
    FramePTT = PageGroup->FramePTT;
    FrameAudioServerDevices = PageGroup->FrameAudioServerDevices;
    FrameAudioServerCodecs = PageGroup->FrameAudioServerCodecs;
    FrameAudioServerBuffers = PageGroup->FrameAudioServerBuffers;
}

void TSettingsDlg::CreateTree()
{
    // Each entry holds a caption, a depth and a page. A parent node and its first child often
    // share a page; "DX Cluster" at depth 0 and 1 is one example. Each node's depth may rise by at
    // most one over the node before it.
    FNodes = {
        {QStringLiteral("General"), 0, FrameGeneral},
        {QStringLiteral("User Interface"), 0, FrameUserInterface},
        {QStringLiteral("Radio COM Port"), 0, FrameCOMPort},
        {QStringLiteral("DX Cluster"), 0, FrameDXCluster},
        {QStringLiteral("DX Cluster"), 1, FrameDXCluster},
        {QStringLiteral("DX Cluster Options"), 1, FrameFilter},
        {QStringLiteral("DX Spots Options"), 1, FrameDXSpots},
        {QStringLiteral("Wanted DXCC Entities"), 1, FrameWantedDXCC},
        {QStringLiteral("Wanted DX Spots"), 1, FrameWantedSpots},
        {QStringLiteral("Band Map"), 1, FrameBandmap},
        {QStringLiteral("Band Plan"), 1, FrameBandplan},
        {QStringLiteral("Log Book"), 0, FrameLog},
        {QStringLiteral("LoTW"), 1, FrameLogLoTW},
        {QStringLiteral("QRZ.COM"), 1, FrameLogQRZ},
        {QStringLiteral("WSJT-X Logging"), 1, FrameWSJT},
        {QStringLiteral("CW"), 0, FrameCW},
        {WinKeyNode, 1, FrameCW},
        {QStringLiteral("CW Sidetone"), 1, FrameSidetone},
        {QStringLiteral("CW Messages I"), 1, FrameCWMessages1},
        {QStringLiteral("CW Messages II"), 1, FrameCWMessages2},
        {QStringLiteral("RTTY"), 0, FrameMMTTY},
        {QStringLiteral("MMTTY Engine"), 1, FrameMMTTY},
        {QStringLiteral("RTTY Messages"), 1, FrameFSKMessages},
        {QStringLiteral("Devices"), 0, FrameDVK},
        {QStringLiteral("microHAM DVK"), 1, FrameDVK},
        {QStringLiteral("FlexControl"), 1, FrameFlexControl},
        {QStringLiteral("IPC"), 1, FrameIPC},
        {QStringLiteral("Playback Channels"), 0, FramePlayback},
        {QStringLiteral("Remote Client"), 0, FrameClient},
        {QStringLiteral("Remote Connections"), 1, FrameClient},
        {QStringLiteral("Remote Audio Client"), 1, FrameAudioClientGeneral},
        {QStringLiteral("Client General"), 2, FrameAudioClientGeneral},
        {QStringLiteral("Client Devices"), 2, FrameAudioClientDevices},
        {QStringLiteral("Client Codecs"), 2, FrameAudioClientCodecs},
        {QStringLiteral("Client Audio Buffers"), 2, FrameAudioClientBuffers},
        {QStringLiteral("Remote Server"), 0, FrameServer},
        {QStringLiteral("Port"), 1, FrameServer},
        {QStringLiteral("Users"), 1, FrameUsers},
        {QStringLiteral("Remote Audio Server"), 1, FrameAudioServerPort},
        {QStringLiteral("Server Port"), 2, FrameAudioServerPort},
        {QStringLiteral("Server PTT"), 2, FramePTT},
        {QStringLiteral("Server Devices"), 2, FrameAudioServerDevices},
        {QStringLiteral("Server Codecs"), 2, FrameAudioServerCodecs},
        {QStringLiteral("Server Audio Buffers"), 2, FrameAudioServerBuffers},
    };
    FPages.clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const TNode& node : FNodes) {
        // parents works as a stack of ancestors: cutting it to the node's depth leaves the new
        // parent at the back. Trace: before "Client General" (depth 2) the stack is [Remote
        // Client, Remote Audio Client]. resize(2) keeps both, so the item hangs under Remote Audio
        // Client, and pushing it makes the stack three long.
        parents.resize(size_t(node.Depth));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(TreeView1, {node.Caption})
                                                : new QTreeWidgetItem(parents.back(), {node.Caption});
        parents.push_back(item);
        // FPages holds each page once, in order of first appearance, even when several nodes share
        // that page.
        if (!FPages.contains(node.Page))
            FPages << node.Page;
    }
    TreeView1->setItemsExpandable(true);
}

// Linear search by caption that returns the first match. Duplicate captions must therefore map to
// the same page. An unknown caption gives nullptr, and no page is shown.
QWidget* TSettingsDlg::PageOf(const QString& caption) const
{
    for (const TNode& node : FNodes)
        if (node.Caption == caption)
            return node.Page;
    return nullptr;
}

void TSettingsDlg::TreeView1Change()
{
    // Every page is hidden first, so that only the selected page is visible.
    for (QWidget* page : std::as_const(FPages))
        page->hide();
    QTreeWidgetItem* item = TreeView1->currentItem();
    // With no current item, all pages stay hidden and LastSetting keeps its old value.
    if (!item)
        return;
    // Expanding the chosen node reveals its child nodes.
    item->setExpanded(true);
    const QString caption = item->text(0);
    if (QWidget* page = PageOf(caption))
        page->show();
    // Recorded even when the caption has no page; FindLastSetting selects it again later.
    LastSetting = caption;
}

// Walks the tree in pre-order and selects the first item with this caption. For "DX Cluster" that
// is the top-level item. When nothing matches, the selection is left unchanged.
void TSettingsDlg::SelectNode(const QString& caption)
{
    QTreeWidgetItemIterator it(TreeView1);
    for (; *it; ++it) {
        if ((*it)->text(0) == caption) {
            TreeView1->setCurrentItem(*it);
            return;
        }
    }
}

// An empty LastSetting means no node has been shown yet, so nothing is selected.
void TSettingsDlg::FindLastSetting()
{
    if (!LastSetting.isEmpty())
        SelectNode(LastSetting);
}

// --- Loading --------------------------------------------------------------------------------

void TSettingsDlg::FormCreate()
{
    // 1.
    SettingsLoading = true;
    // The sound device lists are read once here and handed to the page group by LoadRemotePages.
    FDevices = ReadSoundDeviceLists();
    // 2. - 9.
    LoadGeneralPages();
    LoadRemotePages();
    LoadAudioPages();
    LoadDXClusterPages();
    LoadCWPages();
    LoadRTTYPages();
    LoadDevicePages();
    LoadLogPages();
    // 10.
    ChangedApplicationType = false;
    // Cleared after loading, so any flags set by change handlers while the pages were being filled
    // are discarded.
    ChangedDXCluster = false;
    ChangedWinKey = false;
    ChangedCodec = false;
    // 11. - 12.
    LoadRoleState();
    // From here on, change events count as user changes.
    SettingsLoading = false;
}

// Maps the current role to a radio item: local is 0, local plus remote server is 1, remote client
// is 2. Any other role also shows as 0. ApplyGeneralPage compares against this same value to
// detect a change.
int TSettingsDlg::LoadedRoleItem() const
{
    switch (FModules.DM()->ApplicationType()) {
    case isLocalAndRemoteServer: return 1;
    case isRemoteClient: return 2;
    default: return 0; // isLocal; the server program's role has no item of its own
    }
}

void TSettingsDlg::LoadGeneralPages()
{
    const TDXSpots* spots = FModules.DX()->DXSpots();
    FrameGeneral->MyCallEdit->setText(spots->MyCall());
    FrameGeneral->MyLocatorEdit->setText(spots->MyLocator());
    // Item 1 means miles and item 0 means kilometres, the same mapping ApplyDXClusterPages uses.
    FrameGeneral->RangeUnitCB->setCurrentIndex(spots->RangeUnit() == ruMiles ? 1 : 0);
    FrameGeneral->AppTypeRadioGroup->SetItemIndex(LoadedRoleItem());

    const TFTCATInterface* cat = FModules.Radio()->FTCATInterface();
    // Item 0 means auto-detect; items from 1 up are the transceiver value plus one. Example:
    // transceiver value 2 shows as item 3, and ApplyRadioPages maps item 3 back to 2.
    FrameUserInterface->TransceiverRadioGroup->SetItemIndex(cat->TransceiverAutoDetect() ? 0
                                                                                         : int(cat->Transceiver()) + 1);
    FrameUserInterface->ClarifierRangeSpinEdit->setValue(cat->ClarifierRange());

    FrameCOMPort->Load(*FModules.Radio()->RadioComPort());
}

void TSettingsDlg::LoadRemotePages()
{
    // Loading stays true through the remote, audio, CW, RTTY and device loads, until LoadRoleState
    // clears it.
    PageGroup->Loading = true;
    // The device lists must reach the page group before LoadRemoteServer, which may fill device
    // choices from them.
    PageGroup->FInputDevices = FDevices.InputEntries;
    PageGroup->FOutputDevices = FDevices.OutputEntries;
    PageGroup->FInputDeviceNames = FDevices.InputNames;
    PageGroup->FOutputDeviceNames = FDevices.OutputNames;
    PageGroup->LoadRemoteServer();
}

void TSettingsDlg::LoadAudioPages()
{
    PageGroup->LoadRemoteAudio();
}

namespace {

// Band plan rows are the bands 160m … 6m; columns the lower and upper edge of CW, phone, digital.
TBand BandplanBand(int row) { return TBand(row); }
// Columns count from 1. Odd columns are lower edges and even columns are upper edges.
bool BandplanLow(int column) { return column % 2 == 1; }
// (column - 1) / 2 picks the mode: columns 1 and 2 give CW, 3 and 4 phone, 5 and 6 digital.
// Example: column 4 is even and (4 - 1) / 2 = 1, so it is the upper edge of phone.
TModeType BandplanMode(int column)
{
    static const TModeType modes[] = {mtCW, mtPhone, mtDigital};
    return modes[(column - 1) / 2];
}

} // namespace

void TSettingsDlg::LoadDXClusterPages()
{
    TDMDX* dx = FModules.DX();
    TDXSpots* spots = dx->DXSpots();

    TSettingsDXClusterFrame& cluster = *FrameDXCluster;
    cluster.DXClusterNameEdit->setText(dx->Name());
    cluster.DXClusterHostEdit->setText(dx->Host());
    cluster.DXClusterPortEdit->setText(QString::number(dx->Port()));
    cluster.DXClusterCallEdit->setText(dx->Username());
    cluster.DXClusterPasswordEdit->setText(dx->Password());
    cluster.DXClusterCheckBox->setChecked(dx->AutoConnect());
    // Each stored command becomes one line of the memo; Commands() on the frame reads them back
    // when the settings are applied.
    for (const QString& command : dx->Commands())
        cluster.CommandsMemo->appendPlainText(command);
    cluster.Command1Edit->setText(dx->Command1());
    cluster.Command2Edit->setText(dx->Command2());
    cluster.Command3Edit->setText(dx->Command3());

    const TShowBands& bands = spots->DXSpotFilter().ShowBands();
    // Box 0 stands for all bands; every later box b stands for the band TBand(b).
    FrameFilter->CheckBoxes[0]->setChecked(bands.Contains(bdAll));
    for (int b = 1; b < int(FrameFilter->CheckBoxes.size()); ++b)
        FrameFilter->CheckBoxes[size_t(b)]->setChecked(bands.Contains(TBand(b)));
    // The continent filter's enum value is used directly as the radio item; ApplyDXClusterPages
    // accepts items 0 to 2 back.
    FrameFilter->FilterSpotsRadioGroup->SetItemIndex(int(spots->DXSpotFilter().ShowContinent()));
    FrameFilter->MaxTelnetSpotsEdit->setValue(spots->MaxTelnetSpots());
    FrameFilter->NewestSpotsFirstCB->setChecked(spots->NewestSpotsFirst());

    FrameDXSpots->DXSpotsLifetimeEdit->setValue(spots->DXSpotsLifetime());
    FrameDXSpots->CheckBoxLogSearch->setChecked(FModules.Log()->LogInterface()->SearchLogBandAndMode());

    // Each grid loads its own list; its HasChanges result later decides whether the list is saved.
    FrameWantedSpots->WantedSpotsStringGrid->Load();
    FrameWantedDXCC->WantedDXCCStringGrid->Load();

    FrameBandmap->LifetimeEdit->setValue(spots->BandmapLifetime());
    FrameBandmap->RefreshTimeEdit->setValue(spots->BandmapRefreshTime());

    const TDXBandplan& plan = spots->DXBandplan();
    // Rows and columns both count from 1, so each cell maps to a band, an edge and a mode through
    // the helpers above.
    for (int row = 1; row <= TSettingsBandplanFrame::Rows; ++row)
        for (int column = 1; column <= TSettingsBandplanFrame::Columns; ++column)
            FrameBandplan->BP(row, column)->SetDigits(
                plan.GetBandModeSegment(BandplanBand(row), BandplanLow(column), BandplanMode(column)));
}

void TSettingsDlg::LoadCWPages()
{
    PageGroup->LoadCW();
}

void TSettingsDlg::LoadRTTYPages()
{
    PageGroup->LoadRTTY();
}

void TSettingsDlg::LoadDevicePages()
{
    PageGroup->LoadDevices();
}

void TSettingsDlg::LoadLogPages()
{
    TDMLog* log = FModules.Log();
    FrameLog->MaxQSOsSpinEdit->setValue(int(log->LogInterface()->MaxQSOs()));
    const TLoTWInterface* lotw = log->LogInterface()->LoTWInterface();
    FrameLogLoTW->UsernameEdit->setText(lotw->LoTWUsername());
    FrameLogLoTW->PasswordEdit->setText(lotw->LoTWPassword());
    TQRZInterface* qrz = log->QRZInterface();
    FrameLogQRZ->UseQRZCB->setChecked(qrz->UseQRZ());
    FrameLogQRZ->QRZUsernameEdit->setText(qrz->MyUsername());
    FrameLogQRZ->QRZPasswordEdit->setText(qrz->MyPassword());
    FrameLogQRZ->ImmediateCheckBox->setChecked(qrz->ImmediateLookup());
    // Called after the check box is set, so the enabled state of the controls matches the loaded
    // value.
    FrameLogQRZ->UpdateEnabled();
    // Registered while loading, so test responses reach this dialog until ReleaseQRZListener
    // clears the callback.
    qrz->OnTestButton = [this](bool success, const QString& line) { QRZTestResponse(success, line); };

    const TDMServer* server = FModules.Server();
    FrameWSJT->WSJTServerCheckBox->setChecked(server->WSJTEnabled());
    FrameWSJT->WSJTPortEdit->setText(QString::number(server->WSJTPort()));
    FrameWSJT->WSJTBandCheckBox->setChecked(server->WSJTLogBand());
    FrameWSJT->WSJTFreqCheckBox->setChecked(server->WSJTLogFreq());
}

void TSettingsDlg::QRZTestButtonClick()
{
    // RCPanel1 is shown before the request starts.
    FrameLogQRZ->RCPanel1->show();
    TQRZInterface* qrz = FModules.Log()->QRZInterface();
    // Registered again on each click, so the reply of this test is routed to the dialog.
    qrz->OnTestButton = [this](bool success, const QString& line) { QRZTestResponse(success, line); };
    // The service tries the account as typed; it keeps it also when the dialog is cancelled.
    qrz->SetMyUsername(FrameLogQRZ->QRZUsernameEdit->text());
    qrz->SetMyPassword(FrameLogQRZ->QRZPasswordEdit->text());
    // The result arrives later, line by line, through OnTestButton.
    qrz->Open();
}

// The success flag is ignored; each reply line is simply appended to the frame.
void TSettingsDlg::QRZTestResponse(bool, const QString& line)
{
    FrameLogQRZ->AddResponse(line);
}

void TSettingsDlg::LoadRoleState()
{
    // Once: a later click in the role group changes the explanation only.
    FrameGeneral->ShowExplanation(FrameGeneral->AppTypeRadioGroup->ItemIndex());
    // The page group takes the role to set up its role-dependent pages.
    PageGroup->LoadRole(FModules.DM()->ApplicationType());
    // Cleared after the role load, so that flags set while loading do not count as user changes to
    // WinKey or the codec.
    PageGroup->ChangedWinKey = false;
    PageGroup->ChangedCodec = false;
    PageGroup->Loading = false;
}

// --- OK -------------------------------------------------------------------------------------

QList<TSettingsDlg::TPortField> TSettingsDlg::PortFields() const
{
    // Each entry holds the node to show, the edit to check and an in-use test. The DX Cluster port
    // counts as in use when the trimmed host is not empty; the WSJT-X port counts when its server
    // is checked.
    QList<TPortField> fields;
    fields << TPortField{QStringLiteral("DX Cluster"), FrameDXCluster->DXClusterPortEdit,
                         [this] { return !FrameDXCluster->DXClusterHostEdit->text().trimmed().isEmpty(); }};
    fields << TPortField{QStringLiteral("WSJT-X Logging"), FrameWSJT->WSJTPortEdit,
                         [this] { return FrameWSJT->WSJTServerCheckBox->isChecked(); }};
    // The page group's own port fields are appended after these two, so the dialog's fields are
    // checked first.
    for (const TSettingsPages::TPortField& field : PageGroup->PortFields())
        fields << TPortField{field.Node, field.Edit, field.InUse};
    return fields;
}

void TSettingsDlg::ShowCheckMessage(const QString& node, QWidget* field, const QString& text)
{
    // The failing field's page is selected first, so the field is visible when it takes focus;
    // line edits also get their text selected.
    SelectNode(node);
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    // A single message box is created on first use and reused. open() does not block, so
    // CheckPages returns false while the box is still showing.
    if (!CheckMessageBox)
        CheckMessageBox = new QMessageBox(QMessageBox::Warning, QStringLiteral("Settings"), QString(),
                                          QMessageBox::Ok, this);
    CheckMessageBox->setText(text);
    CheckMessageBox->open();
}

bool TSettingsDlg::CheckPages()
{
    // The locator is checked first; then the port fields are checked in list order, and the first
    // failure stops the check.
    if (!FrameGeneral->LocatorComplete()) {
        ShowCheckMessage(QStringLiteral("General"), FrameGeneral->MyLocatorEdit, TSettingsGeneralFrame::LocatorMessage);
        return false;
    }
    for (const TPortField& field : PortFields()) {
        // A port accepted by SettingsPortNumber passes. Otherwise only a plain "0" can pass, and
        // only when the field is not in use. Example: WSJT-X port "0" passes with its server
        // unchecked but fails with it checked. Any other rejected text fails whether the field is
        // in use or not.
        if (SettingsPortNumber(field.Edit))
            continue;
        if (field.Edit->text().trimmed() == QLatin1String("0") && !(field.InUse && field.InUse()))
            continue;
        ShowCheckMessage(field.Node, field.Edit, PortMessage);
        return false;
    }
    return true;
}

void TSettingsDlg::OKButtonClick()
{
    // A failed check leaves the dialog open, with the message box showing.
    if (!CheckPages())
        return;
    {
        // The busy cursor is scoped to the apply step only and ends before accept.
        TBusyCursor busy;
        busy.Set(true);
        ApplyButtonClick();
    }
    accept();
}

// --- Applying -------------------------------------------------------------------------------

void TSettingsDlg::ApplyButtonClick()
{
    // Order matters here: step 1 sets ChangedApplicationType, which the radio and CW steps read.
    ApplyGeneralPage();       // 1.
    ApplyRadioPages();        // 2.
    ApplyRemoteServerPages(); // 3.
    ApplyRemoteClientPages(); // 4.
    ApplyAudioPages();        // 5.
    ApplyDXClusterPages();    // 6.
    ApplyCWPages();           // 7.
    ApplyRTTYPages();         // 8.
    ApplyDevicePages();       // 9.
    ApplyLogPages();          // 10.
}

void TSettingsDlg::ApplyGeneralPage()
{
    TDXSpots* spots = FModules.DX()->DXSpots();
    spots->SetMyCall(FrameGeneral->MyCallEdit->text());
    spots->SetMyLocator(FrameGeneral->MyLocatorEdit->text());

    // The role changes only when another item was chosen: a role without an item stays.
    const int item = FrameGeneral->AppTypeRadioGroup->ItemIndex();
    // A negative item means nothing is chosen, and the role is left as it is.
    if (item >= 0 && item != LoadedRoleItem()) {
        // Indexed like LoadedRoleItem: item 1 maps to local plus remote server, for example.
        static const TApplicationType roles[] = {isLocal, isLocalAndRemoteServer, isRemoteClient};
        FModules.DM()->SetApplicationType(roles[item]);
        ChangedApplicationType = true;
    }
}

void TSettingsDlg::ApplyRadioPages()
{
    TDMRadio* radio = FModules.Radio();
    TFTCATInterface* cat = radio->FTCATInterface();
    const int item = FrameUserInterface->TransceiverRadioGroup->ItemIndex();
    // Item 0 turns auto-detect on. Items 1 to 4 choose transceiver item - 1. Any other item turns
    // auto-detect off and keeps the stored transceiver.
    cat->SetTransceiverAutoDetect(item == 0);
    if (item >= 1 && item <= 4)
        cat->SetTransceiver(TTransceiver(item - 1));
    cat->SetClarifierRange(FrameUserInterface->ClarifierRangeSpinEdit->value());

    vx::SerialPort* port = radio->RadioComPort();
    // The name is compared before Apply writes the new name into the port.
    const bool renamed = FrameCOMPort->ComPortComboBox->COMPort() != port->port();
    FrameCOMPort->Apply(*port);
    // A port that was not open (none chosen yet, or it failed) opens on its new name where the
    // engine talks to the radio over it; a role change opens it with the restart instead.
    if (renamed && !port->connected() && !port->port().isEmpty() && cat->UsingCOMPort() && !ChangedApplicationType)
        port->open();
    // The radio module's settings are written after both the CAT and port values are set.
    radio->IniWrite();
}

void TSettingsDlg::ApplyRemoteServerPages()
{
    PageGroup->ApplyRemoteServer();
}

void TSettingsDlg::ApplyRemoteClientPages()
{
    PageGroup->ApplyRemoteConnections();
}

void TSettingsDlg::ApplyAudioPages()
{
    // Taken from the page group before ApplyRemoteAudio runs.
    ChangedCodec = PageGroup->ChangedCodec;
    PageGroup->ApplyRemoteAudio();
}

void TSettingsDlg::ApplyDXClusterPages()
{
    TDXSpots* spots = FModules.DX()->DXSpots();
    // Call and locator are written here again, together with the range unit from the General page.
    spots->SetMyCall(FrameGeneral->MyCallEdit->text());
    spots->SetMyLocator(FrameGeneral->MyLocatorEdit->text());
    spots->SetRangeUnit(FrameGeneral->RangeUnitCB->currentIndex() > 0 ? ruMiles : ruKM);

    TDMDX* dx = FModules.DX();
    const TSettingsDXClusterFrame& cluster = *FrameDXCluster;
    dx->SetName(cluster.DXClusterNameEdit->text());
    dx->SetHost(cluster.DXClusterHostEdit->text());
    // A port that is not a number would become 0; CheckPages has already vetted this field.
    dx->SetPort(cluster.DXClusterPortEdit->text().trimmed().toInt());
    dx->SetUsername(cluster.DXClusterCallEdit->text());
    dx->SetPassword(cluster.DXClusterPasswordEdit->text());
    dx->SetAutoConnect(cluster.DXClusterCheckBox->isChecked());
    // The command list is replaced through the reference that Commands() returns.
    dx->Commands() = cluster.Commands();
    dx->SetCommand1(cluster.Command1Edit->text());
    dx->SetCommand2(cluster.Command2Edit->text());
    dx->SetCommand3(cluster.Command3Edit->text());

    // Rebuilt from scratch: a band unchecked after "All Bands" leaves neither in the set.
    TShowBands bands;
    for (int b = 0; b < int(FrameFilter->CheckBoxes.size()); ++b)
        if (FrameFilter->CheckBoxes[size_t(b)]->isChecked())
            bands.Include(TBand(b));
    spots->DXSpotFilter().SetShowBands(bands);
    const int continent = FrameFilter->FilterSpotsRadioGroup->ItemIndex();
    // Items outside 0 to 2, including no choice (-1), leave the continent filter unchanged.
    if (continent >= 0 && continent <= 2)
        spots->DXSpotFilter().SetShowContinent(TCountryFilter(continent));
    spots->SetMaxTelnetSpots(FrameFilter->MaxTelnetSpotsEdit->value());
    spots->SetNewestSpotsFirst(FrameFilter->NewestSpotsFirstCB->isChecked());

    spots->SetDXSpotsLifetime(uint16_t(FrameDXSpots->DXSpotsLifetimeEdit->value()));
    FModules.Log()->LogInterface()->SetSearchLogBandAndMode(FrameDXSpots->CheckBoxLogSearch->isChecked());

    // The lists are written, and read again by the spot engine, only when they changed.
    bool saved = false;
    if (FrameWantedSpots->WantedSpotsStringGrid->HasChanges()) {
        FrameWantedSpots->WantedSpotsStringGrid->Save();
        saved = true;
    }
    if (FrameWantedDXCC->WantedDXCCStringGrid->HasChanges()) {
        FrameWantedDXCC->WantedDXCCStringGrid->Save();
        saved = true;
    }
    if (saved)
        dx->ReloadWantedLists();

    spots->SetBandmapLifetime(uint16_t(FrameBandmap->LifetimeEdit->value()));
    spots->SetBandmapRefreshTime(uint16_t(FrameBandmap->RefreshTimeEdit->value()));

    TDXBandplan& plan = spots->DXBandplan();
    for (int row = 1; row <= TSettingsBandplanFrame::Rows; ++row)
        for (int column = 1; column <= TSettingsBandplanFrame::Columns; ++column)
            plan.SetBandModeSegment(BandplanBand(row), BandplanLow(column), BandplanMode(column),
                                    FrameBandplan->BP(row, column)->Digits());
}

void TSettingsDlg::ApplyCWPages()
{
    // Taken from the page group before ApplyCW runs; ApplyCW also gets the role change from step
    // 1.
    ChangedWinKey = PageGroup->ChangedWinKey;
    PageGroup->ApplyCW(ChangedApplicationType);
}

void TSettingsDlg::ApplyRTTYPages()
{
    PageGroup->ApplyRTTY();
}

void TSettingsDlg::ApplyDevicePages()
{
    PageGroup->ApplyDevices();
}

void TSettingsDlg::ApplyLogPages()
{
    TDMLog* log = FModules.Log();
    log->LogInterface()->SetMaxQSOs(uint32_t(FrameLog->MaxQSOsSpinEdit->value()));
    TLoTWInterface* lotw = log->LogInterface()->LoTWInterface();
    lotw->SetLoTWUsername(FrameLogLoTW->UsernameEdit->text());
    lotw->SetLoTWPassword(FrameLogLoTW->PasswordEdit->text());
    TQRZInterface* qrz = log->QRZInterface();
    qrz->SetUseQRZ(FrameLogQRZ->UseQRZCB->isChecked());
    qrz->SetMyUsername(FrameLogQRZ->QRZUsernameEdit->text());
    qrz->SetMyPassword(FrameLogQRZ->QRZPasswordEdit->text());
    qrz->SetImmediateLookup(FrameLogQRZ->ImmediateCheckBox->isChecked());
    // The dialog closes after applying, so the QRZ interface stops reporting to it.
    ReleaseQRZListener();

    // Stored with the server module's next write; the WSJT-X server listens from the next start.
    TDMServer* server = FModules.Server();
    server->SetWSJTEnabled(FrameWSJT->WSJTServerCheckBox->isChecked());
    server->SetWSJTPort(FrameWSJT->WSJTPortEdit->text().trimmed().toInt());
    server->SetWSJTLogBand(FrameWSJT->WSJTBandCheckBox->isChecked());
    server->SetWSJTLogFreq(FrameWSJT->WSJTFreqCheckBox->isChecked());
    // Written after all the log, LoTW and QRZ values above have been set.
    log->IniWrite();
}
