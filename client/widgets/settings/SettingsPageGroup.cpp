/*
 * Creates the CW, RTTY, device, playback, remote and audio settings pages as hidden children of
 * the dialog's page area. It fills them from the data modules, checks their port fields, and
 * writes them back into those modules. Captions and PageOf hold two parallel lists that map every
 * tree caption to its page; a group heading shows the page of its first child. The Loading flag,
 * read by the change handlers, keeps filling a page from setting ChangedWinKey or ChangedCodec,
 * and ApplyCW uses ChangedWinKey to decide whether the keyer is restarted. The test buttons act on
 * the live modules at once, without waiting for OK.
 */
#include "client/widgets/settings/SettingsPageGroup.h"

#include "client/DataModules.h"
#include "controls/widgets/Shape.h"
#include "core/DMRadio.h"
#include "keying/CWSidetone.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMFlexControl.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "keying/MMTTYInterface.h"
#include "keying/WinKeyer.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/SoundFilePlayer.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMPlayback.h"
#include "remote/DMServer.h"
#include "remote/IPCServer.h"
#include "remote/RAAudio.h"
#include "remote/RACodec.h"
#include "remote/RAServer.h"
#include "remote/widgets/AudioServerPages.h"
#include "remote/widgets/CodecPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

namespace {

// Parses the trimmed text as a decimal int and gives nullopt when it is not one. For example, "
// 8080 " gives 8080, while "" and "80a" give nullopt, so an empty field fails every range check in
// CheckPorts.
std::optional<int> PortValue(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Every page is parented to pageParent, so the dialog's page area owns and deletes them. This
// object is also a child of that widget, which ties its lifetime to the dialog.
TSettingsPages::TSettingsPages(TDataModules& modules, QWidget* pageParent)
    : QObject(pageParent)
    , FModules(modules)
{
    FrameCW = new TSettingsCWFrame(pageParent);
    FrameSidetone = new TSettingsSidetoneFrame(pageParent);
    FrameCWMessages1 = new TSettingsCWMessagesFrame(pageParent);
    FrameCWMessages2 = new TSettingsCWMessages2Frame(pageParent);
    FrameMMTTY = new TSettingsMMTTYFrame(pageParent);
    FrameFSKMessages = new TSettingsFSKMessagesFrame(pageParent);
    FrameDVK = new TSettingsDVKFrame(pageParent);
    FrameFlexControl = new TSettingsFlexControlFrame(pageParent);
    FrameIPC = new TSettingsIPCFrame(pageParent);
    FramePlayback = new TSettingsPlaybackFrame(pageParent);
    FrameClient = new TSettingsClientFrame(pageParent);
    FrameServer = new TSettingsServerFrame(pageParent);
    FrameUsers = new TSettingsUsersFrame(pageParent);
    FrameAudioClientGeneral = new TSettingsAudioClientGeneralFrame(pageParent);
    FrameAudioClientDevices = new TSettingsAudioClientDevicesFrame(pageParent);
    FrameAudioClientCodecs = new TSettingsAudioClientCodecsFrame(pageParent);
    FrameAudioClientBuffers = new TSettingsAudioBuffersFrame(pageParent);
    FrameAudioServerPort = new TSettingsAudioServerPortFrame(pageParent);
    FramePTT = new TSettingsPTTFrame(pageParent);
    FrameAudioServerDevices = new TSettingsAudioServerDevicesFrame(pageParent);
    FrameAudioServerCodecs = new TSettingsAudioServerCodecsFrame(pageParent);
    FrameAudioServerBuffers = new TSettingsAudioBuffersFrame(pageParent);
    // All pages start hidden so that only the page of the selected tree node is shown.
    for (QWidget* page : Pages())
        page->hide();

    // The client runs no shutdown handling of the radio; that switch is the server's.
    FrameServer->ShutdownRadioCheckBox->setVisible(false);

    // Filling FrameCW in LoadCW may fire this callback, and the Loading guard keeps that from
    // counting as a user change. ApplyCW reconfigures and reopens the keyer only when the flag is
    // set.
    FrameCW->OnWinKeyChanged = [this] {
        if (!Loading)
            ChangedWinKey = true;
    };
    // The client codec handler also sets ChangedCodec, while the server codec handler only
    // refreshes its rate label.
    FrameAudioClientCodecs->OnCodecChange = [this] { ClientCodecChange(); };
    FrameAudioServerCodecs->OnCodecChange = [this] { ServerCodecChange(); };
    connect(FrameSidetone->TestButton, &QPushButton::clicked, this, [this] { SidetoneTest(); });
    connect(FrameDVK->TestButton, &QPushButton::clicked, this, [this] { DVKTest(); });
}

TSettingsPages::~TSettingsPages() = default;

// Returns each of the 22 page objects once. The two frames of type TSettingsAudioBuffersFrame are
// separate objects, one for the client and one for the server.
QList<QWidget*> TSettingsPages::Pages() const
{
    return {FrameCW,          FrameSidetone,          FrameCWMessages1,        FrameCWMessages2,
            FrameMMTTY,       FrameFSKMessages,       FrameDVK,                FrameFlexControl,
            FrameIPC,         FramePlayback,          FrameClient,             FrameServer,
            FrameUsers,       FrameAudioClientGeneral, FrameAudioClientDevices, FrameAudioClientCodecs,
            FrameAudioClientBuffers, FrameAudioServerPort, FramePTT,           FrameAudioServerDevices,
            FrameAudioServerCodecs,  FrameAudioServerBuffers};
}

// Holds 29 captions, including the group headings such as "CW", "RTTY" and "Devices". Index i here
// pairs with entry i of the array in PageOf, so the two lists must change together.
QStringList TSettingsPages::Captions()
{
    return {QStringLiteral("CW"),
            TSettingsCWFrame::Title,
            QStringLiteral("CW Sidetone"),
            QStringLiteral("CW Messages I"),
            QStringLiteral("CW Messages II"),
            QStringLiteral("RTTY"),
            QStringLiteral("MMTTY Engine"),
            QStringLiteral("RTTY Messages"),
            QStringLiteral("Devices"),
            QStringLiteral("microHAM DVK"),
            QStringLiteral("FlexControl"),
            QStringLiteral("IPC"),
            QStringLiteral("Playback Channels"),
            QStringLiteral("Remote Client"),
            QStringLiteral("Remote Connections"),
            QStringLiteral("Remote Audio Client"),
            QStringLiteral("Client General"),
            QStringLiteral("Client Devices"),
            QStringLiteral("Client Codecs"),
            QStringLiteral("Client Audio Buffers"),
            QStringLiteral("Remote Server"),
            QStringLiteral("Port"),
            QStringLiteral("Users"),
            QStringLiteral("Remote Audio Server"),
            QStringLiteral("Server Port"),
            QStringLiteral("Server PTT"),
            QStringLiteral("Server Devices"),
            QStringLiteral("Server Codecs"),
            QStringLiteral("Server Audio Buffers")};
}

QWidget* TSettingsPages::PageOf(const QString& caption) const
{
    // Is index-aligned with Captions. Each heading repeats its first child's page: "RTTY" at index
    // 5 and "MMTTY Engine" at index 6 both give FrameMMTTY, and "Remote Server" and "Port" both
    // give FrameServer.
    QWidget* const pages[] = {FrameCW,
                              FrameCW,
                              FrameSidetone,
                              FrameCWMessages1,
                              FrameCWMessages2,
                              FrameMMTTY,
                              FrameMMTTY,
                              FrameFSKMessages,
                              FrameDVK,
                              FrameDVK,
                              FrameFlexControl,
                              FrameIPC,
                              FramePlayback,
                              FrameClient,
                              FrameClient,
                              FrameAudioClientGeneral,
                              FrameAudioClientGeneral,
                              FrameAudioClientDevices,
                              FrameAudioClientCodecs,
                              FrameAudioClientBuffers,
                              FrameServer,
                              FrameServer,
                              FrameUsers,
                              FrameAudioServerPort,
                              FrameAudioServerPort,
                              FramePTT,
                              FrameAudioServerDevices,
                              FrameAudioServerCodecs,
                              FrameAudioServerBuffers};
    // indexOf returns the first matching caption. An unknown caption gives -1 and therefore
    // nullptr rather than an out-of-range read.
    const int i = int(Captions().indexOf(caption));
    return i < 0 ? nullptr : pages[i];
}

// --- Loading --------------------------------------------------------------------------------

void TSettingsPages::LoadRemoteServer()
{
    TDMServer* server = FModules.Server();
    FrameServer->HostNameEdit->setText(server->Hostname());
    FrameServer->PortEdit->setText(QString::number(server->Port()));
    // The users are shown one per line. Applying reads them back through FrameUsers->Users().
    FrameUsers->UsersMemo->setPlainText(server->Users().join(QLatin1Char('\n')));
    FrameUsers->PasswordEdit->setText(server->Password());

    // A copy of every remote base, from 0 up to MaxBases, is taken from the client module and
    // handed to the page in one call. ApplyRemoteConnections writes them back from
    // FrameClient->ARemoteBaseParameters.
    std::array<TRemoteBaseParameter, TSettingsClientFrame::MaxBases> bases;
    for (int i = 0; i < TSettingsClientFrame::MaxBases; ++i)
        bases[i] = FModules.Client()->RemoteBaseParameter(i);
    FrameClient->LoadBases(bases);
}

void TSettingsPages::FillInputDevices(QComboBox* box, const vx::WaveDevice& device) const
{
    // Selects the stored device from both its index and its name, using the input device lists
    // that were given to this object.
    FillSettingsDevices(box, FInputDevices, FInputDeviceNames, device.index, device.name);
}

void TSettingsPages::FillOutputDevices(QComboBox* box, const vx::WaveDevice& device) const
{
    FillSettingsDevices(box, FOutputDevices, FOutputDeviceNames, device.index, device.name);
}

void TSettingsPages::LoadRemoteAudio()
{
    TDMAudioServer* server = FModules.AudioServer();
    // The four server pages go through the shared audio-server helpers, and only the device boxes
    // are filled here.
    LoadAudioServerPages(AudioServerPages(), *server);
    FillInputDevices(FrameAudioServerDevices->InputDevicesComboBox, server->RAAudioIn()->Codec().Device());
    FillOutputDevices(FrameAudioServerDevices->OutputDevicesComboBox, server->RAAudioOut()->Codec().Device());

    TDMAudioClient* client = FModules.AudioClient();
    FrameAudioClientGeneral->AutoConnectCheckBox->setChecked(client->AutoConnect());
    FrameAudioClientGeneral->UsePTTCheckBox->setChecked(client->UsePTT());
    FrameAudioClientGeneral->TransmitOnMOXCheckBox->setChecked(client->TransmitOnMOX());
    FrameAudioClientGeneral->TransmitOnVOXCheckBox->setChecked(client->TransmitOnVOX());
    const TRACodec& clientOut = client->RAAudioOut()->Codec();
    const TRACodec& clientIn = client->RAAudioIn()->Codec();
    FillOutputDevices(FrameAudioClientDevices->OutputDevicesComboBox, clientOut.Device());
    FillInputDevices(FrameAudioClientDevices->InputDevicesComboBox, clientIn.Device());
    // The client codec page is loaded from the outgoing codec only. ApplyCodecPage later writes it
    // to both the outgoing and the incoming codec.
    LoadCodecPage(*FrameAudioClientCodecs, clientOut);
    // The buffer length comes from the incoming codec, but the overrun limit comes from the
    // outgoing audio object. This matches step 9 of ApplyRemoteAudio.
    FrameAudioClientBuffers->BufferLengthEdit->setValue(clientIn.BufferLength());
    FrameAudioClientBuffers->OverrunEdit->setValue(client->RAAudioOut()->LimitOverrun());
}

void TSettingsPages::LoadCW()
{
    TDMCW* cw = FModules.CW();
    TWinKeyer* keyer = cw->WinKey();
    // Sets the property before the port value so the combo box interprets the port under that
    // property.
    FrameCW->COMPortComboBox->SetCOMPortProperty(cpPort);
    FrameCW->COMPortComboBox->SetCOMPort(cw->WinKeyComPort()->port());
    FrameCW->KeyerModeComboBox->setCurrentIndex(keyer->KeyerMode());
    FrameCW->SwapPaddlesCheckBox->setChecked(keyer->SwapPaddles());
    FrameCW->AutoSpaceCheckBox->setChecked(keyer->AutoSpace());
    FrameCW->ContestSpaceCheckBox->setChecked(keyer->ContestSpacing());
    FrameCW->MaxWPMEdit->setValue(keyer->MaxWPM());
    FrameCW->MinWPMEdit->setValue(keyer->MinWPM());
    FrameCW->SynchronizeRadioGroup->SetItemIndex(keyer->SynchronizeSpeed());
    // The indicator turns green only when the keyer is active, and its colour is left as it was
    // otherwise.
    if (keyer->Active())
        FrameCW->WKActiveShape->SetBrushColor(QColor(0, 255, 0));

    TDMMessages* messages = FModules.Messages();
    // Messages are numbered from 1 in the module and indexed from 0 in the page. Messages 10 and
    // 11 are on the second CW page.
    for (int n = 1; n <= TSettingsMessageTableFrame::Rows; ++n) {
        FrameCWMessages1->MessageEdits[n - 1]->setText(messages->GetMessage(mtCW, n));
        FrameCWMessages1->CapEdits[n - 1]->setText(messages->GetMessageCaption(mtCW, n));
    }
    FrameCWMessages2->CWEdit10->setText(messages->GetMessage(mtCW, 10));
    FrameCWMessages2->CWEdit11->setText(messages->GetMessage(mtCW, 11));

    TCWSidetone* sidetone = cw->CWSidetone();
    FillOutputDevices(FrameSidetone->OutputDevicesComboBox, sidetone->Device());
    FrameSidetone->UseSidetoneCheckBox->setChecked(cw->UseSidetone());
    // Only the stored values 0 and 1 select an item. Any other value gives -1, which leaves no
    // item selected; ApplyCW then writes that -1 back as the echo.
    FrameSidetone->EchoRadioGroup->SetItemIndex(cw->SidetoneEcho() >= 0 && cw->SidetoneEcho() <= 1 ? cw->SidetoneEcho()
                                                                                                   : -1);
    // Runs the box's click rule directly so the controls that depend on it match the loaded state.
    FrameSidetone->UseSidetoneCheckBoxClick();
    FrameSidetone->PitchEdit->setValue(sidetone->Pitch());
    FrameSidetone->VolumeBar->setValue(sidetone->Volume());
}

void TSettingsPages::LoadRTTY()
{
    TDMRTTY* rtty = FModules.RTTY();
    TMMTTYInterface* mmtty = rtty->MMTTYInterface();
    const TMMTTYStartOptions& options = mmtty->MMTTYStartOptions();
    // This order lets the option rules settle a stored hidden start with another option.
    FrameMMTTY->MMTTYFolderEdit->setText(mmtty->MMTTYPath());
    FrameMMTTY->UseMMTTYEngineCheckBox->setChecked(rtty->UseMMTTYEngine());
    // The four start options are all read before any box is set.
    const bool hidden = options.Hidden();
    const bool menues = options.ControlMenues();
    const bool buttons = options.ControlButtons();
    const bool top = options.StayOnTop();
    FrameMMTTY->MMTTYHiddenCheckBox->setChecked(hidden);
    FrameMMTTY->MMTTYMenuCheckBox->setChecked(menues);
    FrameMMTTY->MMTTYButtonsCheckBox->setChecked(buttons);
    FrameMMTTY->MMTTYStayOnTopCheckBox->setChecked(top);
    FrameMMTTY->IntervalEdit->setValue(mmtty->LevelTimerInterval());
    FrameMMTTY->RunMMTTYLocalCheckBox->setChecked(rtty->RunMMTTYLocal());

    TDMMessages* messages = FModules.Messages();
    // The same table layout as the CW messages, but for the digital (mtDigital) message set.
    for (int n = 1; n <= TSettingsMessageTableFrame::Rows; ++n) {
        FrameFSKMessages->MessageEdits[n - 1]->setText(messages->GetMessage(mtDigital, n));
        FrameFSKMessages->CapEdits[n - 1]->setText(messages->GetMessageCaption(mtDigital, n));
    }
}

void TSettingsPages::LoadDevices()
{
    TDMFlexControl* flex = FModules.FlexControl();
    FrameFlexControl->FlexControlCheckBox->setChecked(flex->UseFlexControl());
    FrameFlexControl->FlexControlCombo->SetCOMPort(flex->ComPort()->port());
    // The click rule runs after both the box and the port are set, so it sees the loaded values.
    FrameFlexControl->FlexControlCheckBoxClick();

    // The use box before the port; its rule waits for a click.
    TDMDVK* dvk = FModules.DVK();
    FrameDVK->UseDVKCheckBox->setChecked(dvk->UseDVK());
    FrameDVK->ComPortComboBox->SetCOMPort(dvk->ComPort()->port());
    FrameDVK->PlayMessagesCheckBox->setChecked(dvk->PlayMessages());
    FrameDVK->PlayMessagesFolderEdit->setText(dvk->PlayMessagesFolder());
    // Runs after the folder is filled so the rule sees the loaded folder.
    FrameDVK->PlayMessagesCheckBoxClick();

    FrameIPC->IPCServerCheckBox->setChecked(FModules.IPCServer()->Enabled());

    TDMPlayback* playback = FModules.Playback();
    // Playback channels are numbered from 1 in the module, so edit i holds channel i + 1.
    for (int i = 0; i < TSettingsPlaybackFrame::Channels; ++i) {
        FramePlayback->CWEdits[i]->setText(playback->GetPlaybackCaptionCW(i + 1));
        FramePlayback->PhoneEdits[i]->setText(playback->GetPlaybackCaptionPhone(i + 1));
    }
    FramePlayback->UseSidetoneCheckBox->setChecked(playback->UseSidetone());
}

void TSettingsPages::LoadRole(TApplicationType role)
{
    // The keyer controls stay enabled only for the roles isLocal and isLocalAndRemoteServer; under
    // any other role they are disabled.
    const bool keyer = role == isLocal || role == isLocalAndRemoteServer;
    for (QWidget* control : FrameCW->KeyerControls())
        control->setEnabled(keyer);
}

// --- Checking -------------------------------------------------------------------------------

QList<TSettingsPages::TPortField> TSettingsPages::PortFields() const
{
    // The remote server port counts as in use once a host name is entered, and the audio server
    // port counts as in use once the server is activated. The order of this list decides which bad
    // field CheckPorts reports first.
    return {
        {QStringLiteral("Port"), FrameServer->PortEdit,
         [this] { return !FrameServer->HostNameEdit->text().trimmed().isEmpty(); }},
        {QStringLiteral("Server Port"), FrameAudioServerPort->AudioPortEdit,
         [this] { return FrameAudioServerPort->ActivateServerCheckBox->isChecked(); }},
    };
}

// Returns the first field out of range, with its page found through PageOf, or nullopt when all
// fields pass.
std::optional<TSettingsPages::TBadPort> TSettingsPages::CheckPorts() const
{
    for (const TPortField& f : PortFields()) {
        const std::optional<int> value = PortValue(f.Edit);
        // A field not in use may hold 0. For example, with no host name "0" passes, but once a
        // host name is set "0" fails with "from 1 to 65535". "70000" always fails.
        const int min = f.InUse() ? 1 : 0;
        if (value && *value >= min && *value <= 65535)
            continue;
        return TBadPort{PageOf(f.Node), f.Edit,
                        QStringLiteral("\"%1\" is no port number. Enter a number from %2 to 65535.")
                            .arg(f.Edit->text())
                            .arg(min)};
    }
    return std::nullopt;
}

// --- Applying -------------------------------------------------------------------------------

void TSettingsPages::ApplyRemoteServer()
{
    TDMServer* server = FModules.Server();
    server->SetHostname(FrameServer->HostNameEdit->text().trimmed());
    // Runs only after CheckPorts has passed, so the value is there; the 0 applies only if this is
    // called without that check.
    server->SetPort(PortValue(FrameServer->PortEdit).value_or(0));
    server->SetUsers(FrameUsers->Users());
    server->SetPassword(FrameUsers->PasswordEdit->text());
    server->IniWrite();
}

void TSettingsPages::ApplyRemoteConnections()
{
    TDMClient* client = FModules.Client();
    TDMAudioClient* audio = FModules.AudioClient();
    // Every base is stored. The audio client takes its host, port and account from each active
    // base that has a host name, so when several bases qualify the one with the highest index
    // wins.
    for (int i = 0; i < TSettingsClientFrame::MaxBases; ++i) {
        const TRemoteBaseParameter& base = FrameClient->ARemoteBaseParameters[i];
        client->SetRemoteBaseParameter(i, base);
        if (base.Active && !base.Hostname.isEmpty()) {
            audio->SetHost(base.Host);
            audio->SetAudioPort(base.AudioPort);
            audio->SetUsername(base.Username);
            audio->SetPassword(base.Password);
        }
    }
    client->IniWrite();
}

void TSettingsPages::ApplyRemoteAudio()
{
    TDMAudioServer* server = FModules.AudioServer();
    // 1.-5. Server port, PTT, devices, codec and buffers.
    ApplyAudioServerPages(AudioServerPages(), *server);

    TDMAudioClient* client = FModules.AudioClient();
    // 6. Client general.
    client->SetAutoConnect(FrameAudioClientGeneral->AutoConnectCheckBox->isChecked());
    client->SetUsePTT(FrameAudioClientGeneral->UsePTTCheckBox->isChecked());
    client->SetTransmitOnMOX(FrameAudioClientGeneral->TransmitOnMOXCheckBox->isChecked());
    client->SetTransmitOnVOX(FrameAudioClientGeneral->TransmitOnVOXCheckBox->isChecked());
    // 7. Client devices.
    TRACodec& clientOut = client->RAAudioOut()->Codec();
    TRACodec& clientIn = client->RAAudioIn()->Codec();
    // The device is replaced only when the box holds a chosen device, so an empty selection keeps
    // the stored device.
    if (const auto device = SettingsChosenDevice(FrameAudioClientDevices->OutputDevicesComboBox))
        clientOut.SetDevice({device->first, device->second});
    if (const auto device = SettingsChosenDevice(FrameAudioClientDevices->InputDevicesComboBox))
        clientIn.SetDevice({device->first, device->second});
    // 8. Client codec: the received stream; the sent one follows in mono.
    ApplyCodecPage(*FrameAudioClientCodecs, clientOut, clientIn);
    // 9. Client buffers.
    clientIn.SetBufferLength(uint16_t(FrameAudioClientBuffers->BufferLengthEdit->value()));
    client->RAAudioOut()->SetLimitOverrun(uint16_t(FrameAudioClientBuffers->OverrunEdit->value()));
}

void TSettingsPages::ApplyCW(bool changedApplicationType)
{
    TDMCW* cw = FModules.CW();
    // The keyer is closed, reconfigured and reopened only when its page changed after loading.
    if (ChangedWinKey) {
        TWinKeyer* keyer = cw->WinKey();
        cw->Close();
        keyer->SetAutoSpace(FrameCW->AutoSpaceCheckBox->isChecked());
        keyer->SetContestSpacing(FrameCW->ContestSpaceCheckBox->isChecked());
        // The combo index is clamped into the mode range, so -1 (nothing selected) becomes 0 and
        // an index past 3 becomes 3.
        keyer->SetKeyerMode(TKeyerMode(std::clamp(FrameCW->KeyerModeComboBox->currentIndex(), 0, 3)));
        // Max before Min: the keyer clamps each against the other.
        keyer->SetMaxWPM(uint8_t(FrameCW->MaxWPMEdit->value()));
        keyer->SetMinWPM(uint8_t(FrameCW->MinWPMEdit->value()));
        keyer->SetSwapPaddles(FrameCW->SwapPaddlesCheckBox->isChecked());
        // With no selection the stored synchronisation setting is kept.
        if (FrameCW->SynchronizeRadioGroup->ItemIndex() >= 0)
            keyer->SetSynchronizeSpeed(uint8_t(FrameCW->SynchronizeRadioGroup->ItemIndex()));
        cw->WinKeyComPort()->setPort(FrameCW->COMPortComboBox->COMPort());
        // Under a new role the restart opens it.
        if (!changedApplicationType)
            cw->Open();
    }

    TDMMessages* messages = FModules.Messages();
    // All texts are set before the captions. IniWrite then saves them and Update passes the new
    // messages on.
    for (int n = 1; n <= TSettingsMessageTableFrame::Rows; ++n)
        messages->SetMessage(mtCW, n, FrameCWMessages1->MessageEdits[n - 1]->text());
    for (int n = 1; n <= TSettingsMessageTableFrame::Rows; ++n)
        messages->SetMessageCaption(mtCW, n, FrameCWMessages1->CapEdits[n - 1]->text());
    messages->SetMessage(mtCW, 10, FrameCWMessages2->CWEdit10->text());
    messages->SetMessage(mtCW, 11, FrameCWMessages2->CWEdit11->text());
    messages->IniWrite();
    messages->Update();

    cw->SetUseSidetone(FrameSidetone->UseSidetoneCheckBox->isChecked());
    // May be -1 when neither echo item is selected, which is the case for a stored value outside
    // 0..1.
    cw->SetSidetoneEcho(FrameSidetone->EchoRadioGroup->ItemIndex());
    TCWSidetone* sidetone = cw->CWSidetone();
    // As with the audio devices, an empty choice keeps the sidetone's current device.
    if (const auto device = SettingsChosenDevice(FrameSidetone->OutputDevicesComboBox))
        sidetone->SetDevice({device->first, device->second});
    sidetone->SetPitch(FrameSidetone->PitchEdit->value());
    sidetone->SetVolume(FrameSidetone->VolumeBar->value());
    cw->IniWrite();
}

void TSettingsPages::ApplyRTTY()
{
    TDMRTTY* rtty = FModules.RTTY();
    TMMTTYInterface* mmtty = rtty->MMTTYInterface();
    rtty->SetUseMMTTYEngine(FrameMMTTY->UseMMTTYEngineCheckBox->isChecked());
    rtty->SetRunMMTTYLocal(FrameMMTTY->RunMMTTYLocalCheckBox->isChecked());
    mmtty->SetMMTTYPath(FrameMMTTY->MMTTYFolderEdit->text().trimmed());
    TMMTTYStartOptions& options = mmtty->MMTTYStartOptions();
    options.SetHidden(FrameMMTTY->MMTTYHiddenCheckBox->isChecked());
    options.SetControlMenues(FrameMMTTY->MMTTYMenuCheckBox->isChecked());
    options.SetControlButtons(FrameMMTTY->MMTTYButtonsCheckBox->isChecked());
    options.SetStayOnTop(FrameMMTTY->MMTTYStayOnTopCheckBox->isChecked());
    mmtty->SetLevelTimerInterval(uint16_t(FrameMMTTY->IntervalEdit->value()));
    rtty->IniWrite();

    TDMMessages* messages = FModules.Messages();
    // Each digital message row is set with its caption. This step calls only Update, unlike the CW
    // messages, which call IniWrite first.
    for (int n = 1; n <= TSettingsMessageTableFrame::Rows; ++n) {
        messages->SetMessage(mtDigital, n, FrameFSKMessages->MessageEdits[n - 1]->text());
        messages->SetMessageCaption(mtDigital, n, FrameFSKMessages->CapEdits[n - 1]->text());
    }
    messages->Update();
}

void TSettingsPages::ApplyDevices()
{
    // 1. FlexControl, only when it changed.
    TDMFlexControl* flex = FModules.FlexControl();
    const bool use = FrameFlexControl->FlexControlCheckBox->isChecked();
    const QString port = FrameFlexControl->FlexControlCombo->COMPort();
    // Acts only when the use box or the port differs from the module, so an unchanged page leaves
    // an open FlexControl alone.
    if (use != flex->UseFlexControl() || port != flex->Port()) {
        flex->Close();
        // Turning FlexControl off also clears its stored port. The port is reopened only when use
        // is on.
        flex->SetPort(use ? port : QString());
        flex->SetUseFlexControl(use);
        flex->IniWrite();
        if (flex->UseFlexControl())
            flex->Open();
    }

    // 2. DVK.  An open router port is closed before it is renamed and opened again only under
    // a real name, so that an emptied port never has to be opened.
    TDMDVK* dvk = FModules.DVK();
    // The use flag is stored whatever happens to the port.
    dvk->SetUseDVK(FrameDVK->UseDVKCheckBox->isChecked());
    vx::SerialPort* router = dvk->ComPort();
    const QString routerPort = FrameDVK->ComPortComboBox->COMPort();
    // An unchanged port name leaves the connection as it is. For example, when the port goes from
    // open "COM3" to "", it is closed and renamed but not reopened.
    if (routerPort != router->port()) {
        const bool wasOpen = router->connected();
        if (wasOpen)
            router->close();
        router->setPort(routerPort);
        if (wasOpen && !routerPort.isEmpty())
            router->open();
    }
    dvk->SetPlayMessages(FrameDVK->PlayMessagesCheckBox->isChecked());
    dvk->SetPlayMessagesFolder(FrameDVK->PlayMessagesFolderEdit->text());

    // 3. IPC, effective at once.
    FModules.IPCServer()->SetEnabled(FrameIPC->IPCServerCheckBox->isChecked());

    // 4. Playback.
    TDMPlayback* playback = FModules.Playback();
    for (int i = 0; i < TSettingsPlaybackFrame::Channels; ++i) {
        playback->SetPlaybackCaptionCW(i + 1, FramePlayback->CWEdits[i]->text());
        playback->SetPlaybackCaptionPhone(i + 1, FramePlayback->PhoneEdits[i]->text());
    }
    // The playback step writes no ini here.
    playback->SetUseSidetone(FramePlayback->UseSidetoneCheckBox->isChecked());
}

// --- Test buttons and codec labels ----------------------------------------------------------

void TSettingsPages::SidetoneTest()
{
    // Tests with the page's device, pitch and volume before OK, so the test changes the live
    // sidetone at once.
    TCWSidetone* sidetone = FModules.CW()->CWSidetone();
    const auto device = SettingsChosenDevice(FrameSidetone->OutputDevicesComboBox);
    // Opens again when the generator is not running or when the chosen device differs by name. A
    // running generator on the same device is only given the new pitch and volume.
    bool reopen = !sidetone->Active();
    if (device && device->second != sidetone->DeviceName()) {
        if (sidetone->Active())
            sidetone->Close();
        sidetone->SetDevice({device->first, device->second});
        reopen = true;
    }
    sidetone->SetPitch(FrameSidetone->PitchEdit->value());
    sidetone->SetVolume(FrameSidetone->VolumeBar->value());
    // Open lets a closing generator finish first.
    if (reopen)
        sidetone->Open();
    // When the generator is already active, the test text is sent at once and no polling starts.
    if (sidetone->Active()) {
        sidetone->Send(QStringLiteral("TEST"));
        return;
    }
    // The generator takes text once its thread runs; the dialog does not wait for that.
    auto* wait = new vx::Timer(10, false, this);
    auto tries = std::make_shared<int>(0);
    connect(wait, &vx::Timer::timeout, this, [wait, sidetone, tries] {
        if (sidetone->Active()) {
            sidetone->Send(QStringLiteral("TEST"));
            wait->deleteLater();
        } else if (++*tries > 200) {
            wait->deleteLater(); // no sound device: nothing to test
        }
    });
    wait->start();
}

void TSettingsPages::DVKTest()
{
    // Plays only msg1.wav from the folder typed on the page, not the stored folder. A missing file
    // gives no message.
    const QString file = QDir(FrameDVK->PlayMessagesFolderEdit->text()).filePath(QStringLiteral("msg1.wav"));
    if (!QFileInfo(file).isFile())
        return;
    // The player is made on the first test and reused for later tests.
    if (!FDVKTestPlayer)
        FDVKTestPlayer = std::make_unique<vx::SoundFilePlayer>();
    if (FDVKTestPlayer->play(file))
        return;
    // A file that is there and plays nothing must say why; the dialog goes on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Test"),
                                QStringLiteral("The sound file %1 cannot be played.\n%2")
                                    .arg(QDir::toNativeSeparators(file), FDVKTestPlayer->lastError()),
                                QMessageBox::Ok, FrameDVK);
    // open() shows the box without blocking the dialog, and WA_DeleteOnClose frees it once it is
    // dismissed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TSettingsPages::ClientCodecChange()
{
    // The Loading guard keeps a codec filled in by LoadCodecPage from counting as a change.
    if (!Loading)
        ChangedCodec = true;
    // The rate shown comes from the module's outgoing client codec, which is also the codec the
    // page was loaded from.
    ShowTransferRate(*FrameAudioClientCodecs, FModules.AudioClient()->RAAudioOut()->Codec());
}

void TSettingsPages::ServerCodecChange()
{
    // The server rate comes from the incoming codec of the audio server module. A server codec
    // change never sets ChangedCodec.
    ShowTransferRate(*FrameAudioServerCodecs, FModules.AudioServer()->RAAudioIn()->Codec());
}
