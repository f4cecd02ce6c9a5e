// The client's settings pages against the program's modules: loaded from them, edited as a
// user would, applied, and checked in the modules, on the devices (keyer and knob simulators,
// ptys) and in the settings store.
#include "client/DataModules.h"
#include "client/widgets/settings/SettingsPageGroup.h"
#include "core/DMApplication.h"
#include "core/IniStore.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMFlexControl.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "keying/FlexControl.h"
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
#include "remote/PTTPort.h"
#include "remote/RAAudio.h"
#include "remote/RACodec.h"
#include "remote/RAServer.h"
#include "tests/core/ModuleDoubles.h"
#include "tests/support/FlexControlSimulator.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Pty.h"
#include "tests/support/Wait.h"
#include "tests/support/WhenModal.h"
#include "tests/support/WinKeyerSimulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using vxtest::run;
using vxtest::runUntil;
using vxtest::waitUntil;
using vxtest::WhenModal;

namespace {

// Typed as keys, so that the edit's own change events run.
void Type(QLineEdit* edit, const QString& text)
{
    // Each character goes in as its own KeyPress with key code 0, so only the event text carries
    // it. QApplication::sendEvent delivers it at once, so when Type returns the edit holds the
    // text and its handlers have already run.
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &key);
    }
}

void Click(TRadioGroup* group, int item)
{
    // Takes the item-th QRadioButton in the order findChildren returns them and clicks it, so the
    // group's own click handling runs. The item must lie within the group's button count.
    group->findChildren<QRadioButton*>().at(item)->click();
}

// A station entry with fixed address and login. Its audio port is always the server port plus one,
// so Base("Field day", 7400) gives Port 7400 and AudioPort 7401.
TRemoteBaseParameter Base(const QString& name, uint32_t port = 7300, bool active = false)
{
    TRemoteBaseParameter b;
    b.Hostname = name;
    b.Host = QStringLiteral("127.0.0.1");
    b.Port = port;
    b.Username = QStringLiteral("DL1ABC");
    b.Password = QStringLiteral("secret");
    b.AudioPort = port + 1;
    b.Active = active;
    return b;
}

// Fresh modules and settings pages for each test. The pages get fixed device lists: one input and
// two outputs, where output 1 shows as "Headset (1)" and is named "bluez_sink.headset". Later
// tests rely on that pair.
class SettingsPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock is chosen before the modules are created, and the system clock comes
        // back only after they are gone in TearDown.
        vx::Clock::useManual();
        Modules = CreateClientDataModules();
        Host = std::make_unique<QWidget>();
        // The pages are a child of Host, so Host.reset() deletes them. The raw Pages pointer is
        // never deleted by the fixture itself.
        Pages = new TSettingsPages(*Modules, Host.get());
        // Set before any Load, so the device combo boxes filled by the load steps show these
        // entries. Display lists and name lists run in parallel by index.
        Pages->FInputDevices = {QStringLiteral("Mic (0)")};
        Pages->FOutputDevices = {QStringLiteral("Speakers (0)"), QStringLiteral("Headset (1)")};
        Pages->FInputDeviceNames = {QStringLiteral("alsa_input.mic")};
        Pages->FOutputDeviceNames = {QStringLiteral("alsa_output.speakers"), QStringLiteral("bluez_sink.headset")};
    }
    void TearDown() override
    {
        // Host, and with it the pages built on *Modules, goes first, so no page outlives the
        // modules it refers to.
        Host.reset();
        Modules.reset();
        vx::Clock::useSystem();
    }
    // The dialog's loading steps for these pages.
    void Load(TApplicationType role = isLocal)
    {
        // Loading is set around the load calls, and both change flags are cleared after them, so a
        // test starts with ChangedWinKey and ChangedCodec false. A test may call Load again to
        // refill the pages from the modules' current state.
        Pages->Loading = true;
        Pages->LoadRemoteServer();
        Pages->LoadRemoteAudio();
        Pages->LoadCW();
        Pages->LoadRTTY();
        Pages->LoadDevices();
        // The role is loaded last, after every page has its values; it defaults to isLocal.
        Pages->LoadRole(role);
        Pages->ChangedWinKey = false;
        Pages->ChangedCodec = false;
        Pages->Loading = false;
    }
    // The application's settings store, where the apply steps write and the tests read back.
    TIniStore& Ini() { return *Modules->Application()->IniRegistry(); }
    // Adds a station through the host dialog as a user would.
    void AddHost(const QString& name, const QString& port = "7300", const QString& audioPort = "7301")
    {
        // The handler is registered before the click that opens the modal form, since
        // NewHostButtonClick does not return while the form is open. An ASSERT inside the lambda
        // returns only from the lambda.
        WhenModal<QWidget>([=](QWidget* w) {
            auto* form = qobject_cast<TSettingsNewHostForm*>(w);
            ASSERT_NE(form, nullptr);
            form->HostNameEdit->setText(name);
            form->IPEdit->setText("127.0.0.1");
            form->PortEdit->setText(port);
            form->UserNameEdit->setText("DL1ABC");
            form->PasswordEdit->setText("secret");
            form->AudioPortEdit->setText(audioPort);
            // OK must already be enabled here, so every field typed above passed the form's checks
            // before it is accepted.
            ASSERT_TRUE(form->OKButton->isEnabled());
            form->OKButton->click();
        });
        // Returns once the form has closed, with the new station in the check list.
        Pages->FrameClient->NewHostButtonClick();
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Pages->FrameClient->CheckListBox->count(); ++i)
            texts << Pages->FrameClient->CheckListBox->item(i)->text();
        return texts;
    }

    vxtest::PrivateBus Bus;
    ScopedConfigHome Home;
    std::unique_ptr<TDataModules> Modules;
    std::unique_ptr<QWidget> Host;
    TSettingsPages* Pages = nullptr;
};

// --- CW -------------------------------------------------------------------------------------

class SettingsKeyerTest : public SettingsPagesTest {
protected:
    // Points the keyer's port at the simulator, opens it and waits up to 3000 ms for it to become
    // active. It then runs 100 ms more so the opening exchange ends, and clears the log, so
    // HostBytes sees only bytes sent after this point.
    void OpenKeyer()
    {
        ASSERT_TRUE(Sim.ok());
        TDMCW* cw = Modules->CW();
        cw->WinKeyComPort()->setPort(Sim.portName());
        cw->Open();
        ASSERT_TRUE(runUntil([&] { return cw->WinKey()->Active(); }, 3000));
        run(100);
        Sim.clearLog();
    }
    // Concatenates, in log order, only the bytes the program sent to the simulator, leaving out
    // the simulator's replies.
    QByteArray HostBytes() const
    {
        QByteArray bytes;
        for (const auto& e : Sim.log())
            if (e.fromHost)
                bytes += e.bytes;
        return bytes;
    }
    vxtest::WinKeyerSimulator Sim;
};

TEST_F(SettingsKeyerTest, OnlyMessagesChangedLeavesTheKeyerAlone)
{
    OpenKeyer();
    Load();
    // Edit 0 of the first messages page is message number 1. ApplyCW(false) with only a message
    // changed must send no byte to the keyer within 200 ms and leave it active.
    Pages->FrameCWMessages1->MessageEdits[0]->setText("CQ TEST");
    Pages->ApplyCW(false);
    run(200);
    EXPECT_TRUE(HostBytes().isEmpty());
    EXPECT_TRUE(Modules->CW()->WinKey()->Active());
    EXPECT_EQ(Modules->Messages()->GetMessage(mtCW, 1), "CQ TEST");
}

TEST_F(SettingsKeyerTest, AChangedKeyerModeReopensTheKeyerWithIt)
{
    OpenKeyer();
    Load();
    const uint8_t before = Sim.modeRegister();
    // The combo index is used as the keyer mode, so the items follow the mode enum's order.
    // Setting it runs the page's change handler, which raises ChangedWinKey.
    Pages->FrameCW->KeyerModeComboBox->setCurrentIndex(kmUltimatic);
    EXPECT_TRUE(Pages->ChangedWinKey);
    Pages->ApplyCW(false);
    // Waits until the keyer is active again and the simulator sees the host side open.
    ASSERT_TRUE(runUntil([&] { return Modules->CW()->WinKey()->Active() && Sim.hostOpen(); }, 3000));
    run(200);
    const QByteArray bytes = HostBytes();
    // Positions of the two byte pairs the test names close and open. The one held in close must be
    // sent, and the one held in open must come after it.
    const int close = int(bytes.indexOf(QByteArray("\x00\x03", 2)));
    const int open = int(bytes.indexOf(QByteArray("\x00\x02", 2)));
    EXPECT_GE(close, 0);
    EXPECT_GT(open, close);
    EXPECT_EQ(Modules->CW()->WinKey()->KeyerMode(), kmUltimatic);
    // The simulator's mode register must differ from before and equal what the program's keyer
    // holds.
    EXPECT_NE(Sim.modeRegister(), before);
    EXPECT_EQ(Sim.modeRegister(), Modules->CW()->WinKey()->ModeRegister());
}

TEST_F(SettingsKeyerTest, UnderANewRoleTheKeyerStaysClosed)
{
    OpenKeyer();
    Load();
    Pages->FrameCW->SwapPaddlesCheckBox->click();
    // With true, the keyer stays closed after apply, while the swapped paddles are still taken
    // into the keyer's settings.
    Pages->ApplyCW(true);
    run(300);
    EXPECT_FALSE(Modules->CW()->WinKey()->Active());
    EXPECT_FALSE(Sim.hostOpen());
    EXPECT_TRUE(Modules->CW()->WinKey()->SwapPaddles());
}

TEST_F(SettingsPagesTest, KeyerSpeedsAreStoredAsTheKeyerClampsThem)
{
    Load();
    // A first apply with only the minimum at 10, before the pair below.
    Pages->FrameCW->MinWPMEdit->setValue(10);
    Pages->ApplyCW(false);
    Load();
    // The maximum at 8 is below the minimum of 10. The test expects the keyer to end with a
    // maximum of 10, and the store must hold the clamped pair, not what the edits showed.
    Pages->FrameCW->MaxWPMEdit->setValue(8);
    Pages->FrameCW->MinWPMEdit->setValue(10);
    Pages->ApplyCW(false);
    const TWinKeyer& k = *Modules->CW()->WinKey();
    EXPECT_LE(k.MinWPM(), k.MaxWPM());
    EXPECT_EQ(Ini().ReadInteger("Client\\WinKey", "MaxWPM", -1), k.MaxWPM());
    EXPECT_EQ(Ini().ReadInteger("Client\\WinKey", "MinWPM", -1), k.MinWPM());
    EXPECT_EQ(k.MaxWPM(), 10);
}

TEST_F(SettingsPagesTest, KeyerControlsFollowTheRoleAndLoadingRaisesNoChange)
{
    // For each of the four roles, the keyer controls are enabled only for isLocal and
    // isLocalAndRemoteServer.
    for (const TApplicationType role : {isLocal, isLocalAndRemoteServer, isRemoteServer, isRemoteClient}) {
        Load(role);
        const bool enabled = role == isLocal || role == isLocalAndRemoteServer;
        for (QWidget* control : Pages->FrameCW->KeyerControls())
            EXPECT_EQ(control->isEnabled(), enabled) << int(role);
        EXPECT_FALSE(Pages->ChangedWinKey);
    }
}

TEST_F(SettingsPagesTest, SidetoneEchoFollowsTheUseBox)
{
    // Echo 1 with the sidetone on loads as item 1 of the echo group.
    Modules->CW()->SetUseSidetone(true);
    Modules->CW()->SetSidetoneEcho(1);
    Load();
    TSettingsSidetoneFrame* page = Pages->FrameSidetone;
    EXPECT_EQ(page->EchoRadioGroup->ItemIndex(), 1);
    EXPECT_TRUE(page->TestButton->isEnabled());

    // Unchecking the use box clears the echo choice to -1 and disables pitch and volume. The store
    // then holds -1; its default of 99 makes a missing key fail the check.
    page->UseSidetoneCheckBox->click();
    EXPECT_EQ(page->EchoRadioGroup->ItemIndex(), -1);
    EXPECT_FALSE(page->PitchEdit->isEnabled());
    EXPECT_FALSE(page->VolumeBar->isEnabled());
    Pages->ApplyCW(false);
    EXPECT_FALSE(Modules->CW()->UseSidetone());
    EXPECT_EQ(Modules->CW()->SidetoneEcho(), -1);
    EXPECT_EQ(Ini().ReadInteger("Client\\CWSidetone", "Echo", 99), -1);

    // Checked again with no echo item: the recommended one.
    page->UseSidetoneCheckBox->click();
    EXPECT_EQ(page->EchoRadioGroup->ItemIndex(), 0);
    // Output index 1 must come back as device ID 1 with the name at index 1 of FOutputDeviceNames,
    // in both the sidetone and the store.
    page->OutputDevicesComboBox->setCurrentIndex(1);
    page->PitchEdit->setValue(850);
    page->VolumeBar->setValue(5);
    Pages->ApplyCW(false);
    EXPECT_EQ(Modules->CW()->CWSidetone()->DeviceID(), 1u);
    EXPECT_EQ(Modules->CW()->CWSidetone()->DeviceName(), "bluez_sink.headset");
    EXPECT_EQ(Ini().ReadString("Client\\CWSidetone", "DeviceName", ""), "bluez_sink.headset");
    EXPECT_EQ(Modules->CW()->CWSidetone()->Pitch(), 850);
    EXPECT_EQ(Modules->CW()->CWSidetone()->Volume(), 5);
}

TEST_F(SettingsPagesTest, CWMessagesAndCaptionsRoundTrip)
{
    Load();
    // Caption edits accept at most 14 characters.
    EXPECT_EQ(Pages->FrameCWMessages1->CapEdits[0]->maxLength(), 14);
    // Edit index 2 is message 3. An emptied caption, as for message 4, is stored as
    // TDMMessages::EmptyCaption rather than as an empty text.
    Pages->FrameCWMessages1->MessageEdits[2]->setText("TU 5NN");
    Pages->FrameCWMessages1->CapEdits[2]->setText("Reply");
    Pages->FrameCWMessages1->CapEdits[3]->setText("");
    // The second messages page holds messages 10 and 11 in edits of their own, named by number.
    Pages->FrameCWMessages2->CWEdit10->setText("5NN <STXN>");
    Pages->FrameCWMessages2->CWEdit11->setText("TU <MYCALL>");
    Pages->ApplyCW(false);
    TDMMessages* m = Modules->Messages();
    EXPECT_EQ(m->GetMessage(mtCW, 3), "TU 5NN");
    EXPECT_EQ(m->GetMessageCaption(mtCW, 3), "Reply");
    EXPECT_EQ(m->GetMessageCaption(mtCW, 4), TDMMessages::EmptyCaption);
    EXPECT_EQ(m->GetMessage(mtCW, 10), "5NN <STXN>");
    EXPECT_EQ(m->GetMessage(mtCW, 11), "TU <MYCALL>");
    // Written at once: a new store reads them.
    Modules->Application()->Close();
    TIniStore store(TDMApplication::SettingsFileName());
    EXPECT_FALSE(store.ReadSection(TDMMessages::SectionCW).isEmpty());
}

// --- RTTY -----------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, MMTTYStartOptionsLoadAndApply)
{
    TMMTTYInterface* mmtty = Modules->RTTY()->MMTTYInterface();
    // Both start options are set before Load. The page then shows Hidden unchecked and StayOnTop
    // checked, and after apply Hidden is false while StayOnTop stays true.
    mmtty->MMTTYStartOptions().SetHidden(true);
    mmtty->MMTTYStartOptions().SetStayOnTop(true);
    Load();
    EXPECT_FALSE(Pages->FrameMMTTY->MMTTYHiddenCheckBox->isChecked());
    EXPECT_TRUE(Pages->FrameMMTTY->MMTTYStayOnTopCheckBox->isChecked());

    Pages->FrameMMTTY->MMTTYFolderEdit->setText("/opt/mmtty/MMTTY.exe");
    // An interval of 0 is accepted and stored as 0.
    Pages->FrameMMTTY->IntervalEdit->setValue(0);
    Pages->FrameMMTTY->UseMMTTYEngineCheckBox->setChecked(true);
    // Edit 0 of the FSK page is digital message 1, with its caption.
    Pages->FrameFSKMessages->MessageEdits[0]->setText("CQ CQ DE <MYCALL>");
    Pages->FrameFSKMessages->CapEdits[0]->setText("CQ");
    Pages->ApplyRTTY();
    EXPECT_FALSE(mmtty->MMTTYStartOptions().Hidden());
    EXPECT_TRUE(mmtty->MMTTYStartOptions().StayOnTop());
    EXPECT_EQ(mmtty->MMTTYPath(), "/opt/mmtty/MMTTY.exe");
    EXPECT_EQ(mmtty->LevelTimerInterval(), 0);
    EXPECT_TRUE(Modules->RTTY()->UseMMTTYEngine());
    EXPECT_EQ(Modules->Messages()->GetMessage(mtDigital, 1), "CQ CQ DE <MYCALL>");
    EXPECT_EQ(Modules->Messages()->GetMessageCaption(mtDigital, 1), "CQ");
}

// --- Remote connections ---------------------------------------------------------------------

TEST_F(SettingsPagesTest, StationsAreAddedCheckedAndLimitedToSix)
{
    Load();
    TSettingsClientFrame* page = Pages->FrameClient;
    // The first station added is checked and marked active.
    AddHost("Home");
    ASSERT_EQ(page->ARemoteBaseCount, 1);
    EXPECT_EQ(page->CheckListBox->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(page->ARemoteBaseParameters[0].Active);
    for (const char* name : {"B", "C", "D", "E", "F"})
        AddHost(name, "7400", "7401");
    EXPECT_EQ(page->ARemoteBaseCount, 6);
    // Six stations is the limit: the New button is disabled from then on.
    EXPECT_FALSE(page->NewHostButton->isEnabled());

    // Checking the second unchecks the first.
    page->CheckListBox->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(page->CheckListBox->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(page->ARemoteBaseParameters[0].Active);
    EXPECT_TRUE(page->ARemoteBaseParameters[1].Active);
    EXPECT_EQ(page->PortLabel->text(), "7400");

    // After apply exactly one of the six slots is active. The audio client takes host, audio port
    // 7401, user and password from that station.
    Pages->ApplyRemoteConnections();
    int active = 0;
    for (int i = 0; i < 6; ++i)
        active += Modules->Client()->RemoteBaseParameter(i).Active;
    EXPECT_EQ(active, 1);
    EXPECT_EQ(Modules->AudioClient()->Host(), "127.0.0.1");
    EXPECT_EQ(Modules->AudioClient()->AudioPort(), 7401u);
    EXPECT_EQ(Modules->AudioClient()->Username(), "DL1ABC");
    EXPECT_EQ(Modules->AudioClient()->Password(), "secret");

    // Removing one lets a new one in again; unchecking clears the active mark.
    page->CheckListBox->setCurrentRow(5);
    // Removal asks for confirmation first. With five stations left, New is enabled again.
    WhenModal<QWidget>([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Are you sure to remove this entry?");
        box->button(QMessageBox::Ok)->click();
    });
    page->RemoveHostButtonClick();
    EXPECT_TRUE(page->NewHostButton->isEnabled());
    // Unchecking the active station leaves none active.
    page->CheckListBox->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(page->ARemoteBaseParameters[1].Active);
}

TEST_F(SettingsPagesTest, RemovingTheMiddleStationWritesTwoSections)
{
    for (int i = 0; i < 3; ++i)
        Modules->Client()->SetRemoteBaseParameter(i, Base(QString("Station %1").arg(i), 7300 + 10 * i, i == 0));
    Modules->Client()->IniWrite();
    Load();
    TSettingsClientFrame* page = Pages->FrameClient;
    page->CheckListBox->setCurrentRow(1);
    WhenModal<QWidget>([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
    page->RemoveHostButtonClick();
    // The list closes the gap. The last slot is empty, and with no row selected, Edit is disabled
    // and the labels are cleared.
    EXPECT_EQ(ListTexts(), (QStringList{"Station 0", "Station 2"}));
    EXPECT_TRUE(page->ARemoteBaseParameters[5].Hostname.isEmpty());
    EXPECT_FALSE(page->EditHostButton->isEnabled());
    EXPECT_TRUE(page->HostNameLabel->text().isEmpty());

    // Apply renumbers the stations: Station 2 moves into Base1, and the Base2 section is removed
    // from the store.
    Pages->ApplyRemoteConnections();
    EXPECT_TRUE(Ini().SectionExists("Client\\RemoteBases\\Base0"));
    EXPECT_TRUE(Ini().SectionExists("Client\\RemoteBases\\Base1"));
    EXPECT_FALSE(Ini().SectionExists("Client\\RemoteBases\\Base2"));
    EXPECT_EQ(Ini().ReadString("Client\\RemoteBases\\Base1", "Hostname", ""), "Station 2");

    // Cancel keeps the entry.
    page->CheckListBox->setCurrentRow(0);
    // Cancel in the confirmation box removes nothing; the count stays 2.
    WhenModal<QWidget>([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click(); });
    page->RemoveHostButtonClick();
    EXPECT_EQ(page->ARemoteBaseCount, 2);
}

TEST_F(SettingsPagesTest, StationsAfterAGapAreEditedAndAddedWhereTheyShow)
{
    // Slots 1 and 3 only, as a hand-edited store or an older program may leave them.
    Modules->Client()->SetRemoteBaseParameter(1, Base("Alpha", 7300));
    Modules->Client()->SetRemoteBaseParameter(3, Base("Bravo", 7400, true));
    Load();
    TSettingsClientFrame* page = Pages->FrameClient;
    // Only filled slots are listed, in slot order. The active Bravo is checked and shown in the
    // detail labels.
    EXPECT_EQ(ListTexts(), (QStringList{"Alpha", "Bravo"}));
    EXPECT_EQ(page->CheckListBox->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(page->HostNameLabel->text(), "Bravo");

    page->CheckListBox->setCurrentRow(1);
    EXPECT_EQ(page->IPLabel->text(), "127.0.0.1");
    // For a selected row the form opens with the edit caption and the station's current values.
    WhenModal<QWidget>([](QWidget* w) {
        auto* form = qobject_cast<TSettingsNewHostForm*>(w);
        EXPECT_EQ(form->windowTitle(), TSettingsNewHostForm::EditCaption);
        EXPECT_EQ(form->HostNameEdit->text(), "Bravo");
        form->HostNameEdit->setText("Bravo 2");
        form->OKButton->click();
    });
    page->EditHostButtonClick();
    // The list shows the new name at once.
    EXPECT_EQ(ListTexts(), (QStringList{"Alpha", "Bravo 2"}));
    // Added after the shown rows. The empty audio port is accepted.
    AddHost("Charlie", "7500", "");
    EXPECT_EQ(ListTexts(), (QStringList{"Alpha", "Bravo 2", "Charlie"}));

    // Apply packs the stations into slots 0 to 2 in list order, keeps Bravo's active mark, and
    // leaves slot 3 empty.
    Pages->ApplyRemoteConnections();
    TDMClient* client = Modules->Client();
    EXPECT_EQ(client->RemoteBaseParameter(0).Hostname, "Alpha");
    EXPECT_EQ(client->RemoteBaseParameter(1).Hostname, "Bravo 2");
    EXPECT_TRUE(client->RemoteBaseParameter(1).Active);
    EXPECT_EQ(client->RemoteBaseParameter(2).Hostname, "Charlie");
    EXPECT_EQ(client->RemoteBaseParameter(2).AudioPort, 0u); // empty: no audio
    EXPECT_TRUE(client->RemoteBaseParameter(3).Hostname.isEmpty());
}

TEST(SettingsNewHostForm, OKNeedsEveryFieldAndDistinctPorts)
{
    TSettingsNewHostForm form;
    EXPECT_EQ(form.windowTitle(), TSettingsNewHostForm::AddCaption);
    // With an empty entry OK is off. It turns on only once host, address, port, user and password
    // are all filled.
    form.SetEntry({});
    EXPECT_FALSE(form.OKButton->isEnabled());
    form.HostNameEdit->setText("Home");
    form.IPEdit->setText("example.net");
    form.PortEdit->setText("7300");
    form.UserNameEdit->setText("DL1ABC");
    EXPECT_FALSE(form.OKButton->isEnabled()); // no password yet
    form.PasswordEdit->setText("pw");
    EXPECT_TRUE(form.OKButton->isEnabled()); // the audio port may be empty

    // The server port typed as audio port: a message, OK stays off until it differs.
    form.AudioPortEdit->setText("");
    form.AudioPortEdit->setFocus();
    // Typed key by key, so the form's typing check runs. The box it opens is a child of the form
    // and does not block, so findChild can reach it while the test goes on.
    Type(form.AudioPortEdit, "7300");
    EXPECT_FALSE(form.AudioPortValid);
    EXPECT_FALSE(form.OKButton->isEnabled());
    auto* box = form.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The audio port must be another than the server port!");
    EXPECT_EQ(box->windowTitle(), "Error");
    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    // "730" is set quietly, and only the last key is typed, giving 7301. That differs from the
    // server port, so the audio port is valid again and Entry takes it.
    form.AudioPortEdit->setText("730");
    Type(form.AudioPortEdit, "1");
    EXPECT_EQ(form.AudioPortEdit->text(), "7301");
    EXPECT_TRUE(form.AudioPortValid);
    EXPECT_TRUE(form.OKButton->isEnabled());
    EXPECT_EQ(form.Entry().AudioPort, 7301u);

    // Ports that are no port numbers keep OK off; the user name is upper case.
    struct Case {
        const char* port;
        const char* audio;
        bool ok;
    };
    // Each case starts from an empty entry with the other fields filled. A server port of 0 or
    // 99999 keeps OK off, and so does an audio port of 99999. An audio port of 0 or empty, or a
    // server port of 65535, is accepted.
    for (const Case c : {Case{"0", "", false}, Case{"99999", "", false}, Case{"7300", "99999", false},
                         Case{"7300", "0", true}, Case{"65535", "", true}}) {
        form.SetEntry({});
        form.HostNameEdit->setText("Home");
        form.IPEdit->setText("example.net");
        form.UserNameEdit->setText("DL1ABC");
        form.PasswordEdit->setText("pw");
        form.PortEdit->setText(c.port);
        form.AudioPortEdit->setText(c.audio);
        form.UpdateOK();
        EXPECT_EQ(form.OKButton->isEnabled(), c.ok) << c.port << " " << c.audio;
    }
    // The last case left the audio port empty, which Entry gives as 0.
    EXPECT_EQ(form.Entry().AudioPort, 0u);
}

TEST_F(SettingsPagesTest, ServerPortAndUsers)
{
    Load();
    // The shutdown box stays hidden on the server page.
    EXPECT_FALSE(Pages->FrameServer->ShutdownRadioCheckBox->isVisibleTo(Pages->FrameServer));
    Pages->FrameServer->HostNameEdit->setText("MYHOST");
    Pages->FrameServer->PortEdit->setText("7300");
    // Blank lines are dropped and the lower-case b ends up as the same user as B. The users come
    // out sorted, so the store holds User0 A and User1 B and no User2.
    Pages->FrameUsers->UsersMemo->setPlainText("B\n\nA\nb");
    Pages->FrameUsers->PasswordEdit->setText("pw");
    // A falsy result means every port passed.
    EXPECT_FALSE(Pages->CheckPorts());
    Pages->ApplyRemoteServer();
    EXPECT_EQ(Modules->Server()->Users(), (QStringList{"A", "B"}));
    EXPECT_EQ(Modules->Server()->Port(), 7300);
    EXPECT_EQ(Ini().ReadString("Server\\RemoteServer", "Hostname", ""), "MYHOST");
    EXPECT_EQ(Ini().ReadString("Server\\Users", "User0", ""), "A");
    EXPECT_EQ(Ini().ReadString("Server\\Users", "User1", ""), "B");
    EXPECT_EQ(Ini().ReadString("Server\\Users", "User2", "none"), "none");
}

TEST_F(SettingsPagesTest, BadPortsAreFoundBeforeAnythingIsApplied)
{
    struct Case {
        const char* host;
        const char* port;
        bool audioOn;
        const char* audioPort;
        // Member pointer to the page the fault must name. The reinterpret_casts below give the
        // differently typed frame members one pointer type, and Pages->*badPage reads the page
        // back.
        QWidget* TSettingsPages::*badPage; // null: all good
    };
    Load();
    using P = TSettingsPages;
    // A server port that is out of range, not a number, empty or zero names the server page. An
    // empty host with port 0 and audio off is no fault. The audio port is checked against 1 to
    // 65535 even with audio off, and every fault message mentions 65535.
    const Case cases[] = {
        {"HOST", "70000", false, "4000", reinterpret_cast<QWidget* P::*>(&P::FrameServer)},
        {"HOST", "abc", false, "4000", reinterpret_cast<QWidget* P::*>(&P::FrameServer)},
        {"HOST", "", false, "4000", reinterpret_cast<QWidget* P::*>(&P::FrameServer)},
        {"HOST", "0", false, "4000", reinterpret_cast<QWidget* P::*>(&P::FrameServer)},
        {"", "0", false, "0", nullptr}, // both features off
        {"HOST", "7300", true, "0", reinterpret_cast<QWidget* P::*>(&P::FrameAudioServerPort)},
        {"HOST", "7300", true, "70000", reinterpret_cast<QWidget* P::*>(&P::FrameAudioServerPort)},
        {"HOST", "7300", false, "", reinterpret_cast<QWidget* P::*>(&P::FrameAudioServerPort)},
        {"HOST", "65535", true, "1", nullptr},
    };
    for (const Case& c : cases) {
        Pages->FrameServer->HostNameEdit->setText(c.host);
        Pages->FrameServer->PortEdit->setText(c.port);
        Pages->FrameAudioServerPort->ActivateServerCheckBox->setChecked(c.audioOn);
        Pages->FrameAudioServerPort->AudioPortEdit->setText(c.audioPort);
        const auto bad = Pages->CheckPorts();
        if (!c.badPage) {
            EXPECT_FALSE(bad) << c.port << " " << c.audioPort;
            continue;
        }
        ASSERT_TRUE(bad) << c.port << " " << c.audioPort;
        EXPECT_EQ(bad->Page, Pages->*c.badPage) << c.port << " " << c.audioPort;
        EXPECT_TRUE(bad->Message.contains("65535"));
    }
}

// --- Remote audio ---------------------------------------------------------------------------

TEST_F(SettingsPagesTest, CodecPagesShowTheTransferRate)
{
    Load();
    struct Case {
        int codec, rate, bits, channels;
        const char* label;
        bool pcm;
    };
    // Cases run one after another on the same page, so a group a case leaves as -1 keeps the
    // previous case's choice. Choosing codec item 1 disables the bits and channels groups; item 0
    // enables them.
    const Case cases[] = {
        {1, 0, -1, -1, "Transfer rate: 1.8 kB/s", false},
        {0, 2, 1, 1, "Transfer rate: 86 kB/s", true},
        {0, 0, 0, 0, "Transfer rate: 8 kB/s", true},
    };
    // Both codec pages share the frame type and must show the same rates for the same clicks.
    for (TSettingsAudioCodecsFrame* page :
         {static_cast<TSettingsAudioCodecsFrame*>(Pages->FrameAudioClientCodecs),
          static_cast<TSettingsAudioCodecsFrame*>(Pages->FrameAudioServerCodecs)}) {
        for (const Case& c : cases) {
            Click(page->CodecRadioGroup, c.codec);
            Click(page->SampleRateRadioGroup, c.rate);
            if (c.bits >= 0)
                Click(page->BPSRadioGroup, c.bits);
            if (c.channels >= 0)
                Click(page->ChannelsRadioGroup, c.channels);
            EXPECT_EQ(page->TransferRateLabel->text(), c.label);
            EXPECT_EQ(page->BPSRadioGroup->isEnabled(), c.pcm);
            EXPECT_EQ(page->ChannelsRadioGroup->isEnabled(), c.pcm);
        }
    }
}

TEST_F(SettingsPagesTest, OnlyTheClientCodecPageRaisesChangedCodec)
{
    Load();
    // A change on the server codec page leaves ChangedCodec false; a sample rate click on the
    // client page sets it.
    Click(Pages->FrameAudioServerCodecs->ChannelsRadioGroup, 1);
    EXPECT_FALSE(Pages->ChangedCodec);
    Click(Pages->FrameAudioClientCodecs->SampleRateRadioGroup, 1);
    EXPECT_TRUE(Pages->ChangedCodec);
}

// Each device list shows the device kept by its name, wherever the sound server's list puts it
// now; one that is not there now is shown as nothing chosen and stays chosen, never swapped for
// the one at its old place.  A device kept by its place alone (older settings) is shown there.
TEST_F(SettingsPagesTest, DevicesAreShownByNameAndAMissingOneIsKept)
{
    struct Case {
        const char* what;
        vx::WaveDevice kept;
        int shown;
        vx::WaveDevice afterApply;
    };
    const Case cases[] = {
        {"found by name at another place", {0, "bluez_sink.headset"}, 1, {1, "bluez_sink.headset"}},
        {"gone", {1, "usb_sink.codec"}, -1, {1, "usb_sink.codec"}},
        {"by place, no name kept", {1, ""}, 1, {1, "bluez_sink.headset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Client output and sidetone both get the case's device before each Load, so every round
        // starts from its own kept device and not from the previous apply.
        Modules->AudioClient()->RAAudioOut()->Codec().SetDevice(c.kept);
        Modules->CW()->CWSidetone()->SetDevice(c.kept);
        Load();
        EXPECT_EQ(Pages->FrameAudioClientDevices->OutputDevicesComboBox->currentIndex(), c.shown);
        EXPECT_EQ(Pages->FrameSidetone->OutputDevicesComboBox->currentIndex(), c.shown);
        // After apply a found name takes its current index. A missing name keeps both the old
        // index and the name. An index kept with no name gets the name at that index, here
        // "bluez_sink.headset".
        Pages->ApplyRemoteAudio();
        Pages->ApplyCW(false);
        const TRACodec& out = Modules->AudioClient()->RAAudioOut()->Codec();
        EXPECT_EQ(out.DeviceID(), c.afterApply.index);
        EXPECT_EQ(out.DeviceName(), c.afterApply.name);
        EXPECT_EQ(Modules->CW()->CWSidetone()->DeviceID(), c.afterApply.index);
        EXPECT_EQ(Modules->CW()->CWSidetone()->DeviceName(), c.afterApply.name);
    }
}

TEST_F(SettingsPagesTest, CodecsApplyToOneDirectionTheOtherStaysMono)
{
    // Set on the audio server's input before Load.
    Modules->AudioServer()->RAAudioIn()->Codec().SetCodec(PCM44);
    Load();
    // PCM44 has no item and stays as it was.
    EXPECT_EQ(Pages->FrameAudioServerCodecs->CodecRadioGroup->ItemIndex(), -1);
    // Client codec item 0 at rate item 2, bits item 1 and channels item 1 comes out as PCM22 with
    // 16 bits and 2 channels on the output. The input takes the same codec and bits but stays at
    // one channel.
    Click(Pages->FrameAudioClientCodecs->CodecRadioGroup, 0);
    Click(Pages->FrameAudioClientCodecs->SampleRateRadioGroup, 2);
    Click(Pages->FrameAudioClientCodecs->BPSRadioGroup, 1);
    Click(Pages->FrameAudioClientCodecs->ChannelsRadioGroup, 1);
    Pages->FrameAudioClientBuffers->BufferLengthEdit->setValue(120);
    Pages->FrameAudioClientBuffers->OverrunEdit->setValue(8);
    Pages->FrameAudioClientDevices->OutputDevicesComboBox->setCurrentIndex(1);
    Pages->ApplyRemoteAudio();
    const TRACodec& out = Modules->AudioClient()->RAAudioOut()->Codec();
    const TRACodec& in = Modules->AudioClient()->RAAudioIn()->Codec();
    EXPECT_EQ(out.Codec(), PCM22);
    EXPECT_EQ(out.BitsPerSample(), 16);
    EXPECT_EQ(out.Channels(), 2);
    EXPECT_EQ(out.DeviceID(), 1u);
    EXPECT_EQ(out.DeviceName(), "bluez_sink.headset");
    EXPECT_EQ(in.Codec(), PCM22);
    EXPECT_EQ(in.BitsPerSample(), 16);
    EXPECT_EQ(in.Channels(), 1);
    // The buffer length lands in the input codec and the overrun limit in the output. The server's
    // codec keeps PCM44.
    EXPECT_EQ(in.BufferLength(), 120);
    EXPECT_EQ(Modules->AudioClient()->RAAudioOut()->LimitOverrun(), 8);
    EXPECT_EQ(Modules->AudioServer()->RAAudioIn()->Codec().Codec(), PCM44);
    // The second buffer group is shown on the client buffers page only.
    EXPECT_FALSE(Pages->FrameAudioServerBuffers->GroupBox2->isVisibleTo(Pages->FrameAudioServerBuffers));
    EXPECT_TRUE(Pages->FrameAudioClientBuffers->GroupBox2->isVisibleTo(Pages->FrameAudioClientBuffers));
}

TEST_F(SettingsPagesTest, ClearingThePTTPortClosesItAndStoresNone)
{
    vxtest::Pty pty;
    ASSERT_TRUE(pty.ok());
    TPTTPort* ptt = Modules->AudioServer()->PTTComPort();
    // The PTT port is opened on the pty's slave side, so the page loads with a live port and the
    // line controls enabled.
    ptt->SetPort(pty.slaveName());
    ASSERT_TRUE(ptt->Open());
    Load();
    EXPECT_TRUE(Pages->FramePTT->RTSComboBox->isEnabled());
    // Choosing no port disables the RTS, DTR and timeout controls. Apply then closes the port and
    // leaves its name empty.
    Pages->FramePTT->ComPortComboBox->SetCOMPort("");
    EXPECT_FALSE(Pages->FramePTT->RTSComboBox->isEnabled());
    EXPECT_FALSE(Pages->FramePTT->DTRComboBox->isEnabled());
    EXPECT_FALSE(Pages->FramePTT->TimeoutEdit->isEnabled());
    Pages->ApplyRemoteAudio();
    EXPECT_FALSE(ptt->Connected());
    EXPECT_EQ(ptt->Port(), "");
}

// --- Devices --------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, FlexControlIsReopenedOnlyWhenItChanged)
{
    vxtest::FlexControlSimulator first, second;
    ASSERT_TRUE(first.ok() && second.ok());
    TDMFlexControl* flex = Modules->FlexControl();
    flex->SetPort(first.portName());
    flex->SetUseFlexControl(true);
    flex->Open();
    // Waits until the device is active and the first simulator has received at least two commands,
    // then clears them, so only later traffic is checked.
    ASSERT_TRUE(waitUntil([&] { return flex->FlexControl()->Active() && first.commands().size() >= 2; }));
    first.clearCommands();

    Load();
    // An apply with nothing changed sends the device no command within 100 ms.
    Pages->ApplyDevices();
    vxtest::spin(100);
    EXPECT_TRUE(first.commands().isEmpty());

    Load();
    // After a port change the first simulator must get I000, and the second must start with F then
    // I111, with the module's port now the second one.
    Pages->FrameFlexControl->FlexControlCombo->SetCOMPort(second.portName());
    Pages->ApplyDevices();
    ASSERT_TRUE(waitUntil([&] { return first.commands().contains("I000"); }));
    ASSERT_TRUE(waitUntil([&] { return second.commands().size() >= 2; }));
    EXPECT_EQ(second.commands().mid(0, 2), (QStringList{"F", "I111"}));
    EXPECT_EQ(flex->Port(), second.portName());

    Load();
    // Unchecking use disables the port combo. Apply sends I000 to the second simulator, closes the
    // device and clears the port in module and store. The store's default of "x" makes a missing
    // key fail the check.
    Pages->FrameFlexControl->FlexControlCheckBox->click();
    EXPECT_FALSE(Pages->FrameFlexControl->FlexControlCombo->isEnabled());
    second.clearCommands();
    Pages->ApplyDevices();
    ASSERT_TRUE(waitUntil([&] { return second.commands().contains("I000"); }));
    EXPECT_FALSE(flex->FlexControl()->Active());
    EXPECT_EQ(flex->Port(), "");
    EXPECT_FALSE(flex->UseFlexControl());
    EXPECT_EQ(Ini().ReadString(TDMFlexControl::Section, "Port", "x"), "");
}

TEST_F(SettingsPagesTest, UncheckingTheDVKWithTheRouterOpenClosesIt)
{
    vxtest::Pty pty;
    ASSERT_TRUE(pty.ok());
    TDMDVK* dvk = Modules->DVK();
    dvk->SetUseDVK(true);
    // The router port is opened on the pty before Load, so the page starts with a connected port.
    dvk->ComPort()->setPort(pty.slaveName());
    ASSERT_TRUE(dvk->ComPort()->open());
    Load();
    // Unchecking use disables the port choice. Apply closes the port, clears its name and turns
    // use off.
    Pages->FrameDVK->UseDVKCheckBox->click();
    EXPECT_FALSE(Pages->FrameDVK->ComPortComboBox->isEnabled());
    Pages->ApplyDevices();
    EXPECT_FALSE(dvk->ComPort()->connected());
    EXPECT_EQ(dvk->ComPort()->port(), "");
    EXPECT_FALSE(dvk->UseDVK());
}

TEST_F(SettingsPagesTest, DVKTestPlaysOnlyAFirstMessageFile)
{
    QTemporaryDir dir;
    Load();
    // The test button is enabled only while play messages is checked.
    EXPECT_FALSE(Pages->FrameDVK->TestButton->isEnabled());
    Pages->FrameDVK->PlayMessagesCheckBox->click();
    EXPECT_TRUE(Pages->FrameDVK->TestButton->isEnabled());
    Pages->FrameDVK->PlayMessagesFolderEdit->setText(dir.path());
    // In an empty folder a click creates no player.
    Pages->FrameDVK->TestButton->click();
    EXPECT_EQ(Pages->DVKTestPlayer(), nullptr);

    // A msg1.wav that is no WAV: tried, nothing breaks, and a box (that holds nothing up)
    // says why it plays nothing.
    QFile bad(QDir(dir.path()).filePath("msg1.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no RIFF file");
    bad.close();
    // With a msg1.wav that holds no RIFF data, a player is created but does not play. Exactly one
    // visible box, a child of the DVK page, names the file and the reason.
    Pages->FrameDVK->TestButton->click();
    vxtest::spin(100);
    ASSERT_NE(Pages->DVKTestPlayer(), nullptr);
    EXPECT_FALSE(Pages->DVKTestPlayer()->isPlaying());
    const QList<QMessageBox*> boxes = Pages->FrameDVK->findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_EQ(boxes[0]->text(), "The sound file " + bad.fileName() + " cannot be played.\nIt is not a WAV file.");
    // The box is saved as a picture into the build folder, and saving must succeed.
    EXPECT_TRUE(boxes[0]->grab().save(QStringLiteral(VX_BUILD_DIR "/dvk-test-refused.png")));
    boxes[0]->close();

    // The test clicks do not stop apply from taking the play flag and folder.
    Pages->ApplyDevices();
    EXPECT_TRUE(Modules->DVK()->PlayMessages());
    EXPECT_EQ(Modules->DVK()->PlayMessagesFolder(), dir.path());
}

TEST_F(SettingsPagesTest, IPCAndPlaybackApplyAtOnce)
{
    Modules->IPCServer()->SetEnabled(true);
    Load();
    // The enabled IPC server loads as checked; one click unchecks it, and apply turns the server
    // off.
    EXPECT_TRUE(Pages->FrameIPC->IPCServerCheckBox->isChecked());
    Pages->FrameIPC->IPCServerCheckBox->click();
    // CW edit 0 is playback caption 1 and phone edit 4 is caption 5. The CW caption edits accept
    // 18 characters.
    Pages->FramePlayback->CWEdits[0]->setText("CQ contest");
    Pages->FramePlayback->PhoneEdits[4]->setText("Name and QTH");
    Pages->FramePlayback->UseSidetoneCheckBox->setChecked(true);
    EXPECT_EQ(Pages->FramePlayback->CWEdits[0]->maxLength(), 18);
    Pages->ApplyDevices();
    EXPECT_FALSE(Modules->IPCServer()->Enabled());
    EXPECT_EQ(Modules->Playback()->GetPlaybackCaptionCW(1), "CQ contest");
    EXPECT_EQ(Modules->Playback()->GetPlaybackCaptionPhone(5), "Name and QTH");
    EXPECT_TRUE(Modules->Playback()->UseSidetone());

    Load();
    // After reloading, a second click checks the box again and apply turns the server back on.
    Pages->FrameIPC->IPCServerCheckBox->click();
    Pages->ApplyDevices();
    EXPECT_TRUE(Modules->IPCServer()->Enabled());
}

} // namespace

// --- Pictures -------------------------------------------------------------------------------

#include "tests/log/widgets/DialogChecks.h"

namespace {

// Each control inside its parent, no text cut off: a wrapped text is as high as its lines at its
// width, a button as wide as its text.
void ExpectPageTidy(QWidget& page)
{
    // Hidden widgets and separate windows are skipped, so only what the page shows is checked.
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->metaObject()->className() << " " << w->property("text").toString().toStdString() << " "
            << w->geometry().right() << "/" << w->parentWidget()->width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapping label must be at least as high as heightForWidth at its current width. A
            // label that does not wrap must reach its size hint in both width and height.
            const int need = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            EXPECT_GE(label->height(), need) << label->text().toStdString();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The text width counts the mnemonic ampersand as Qt draws it. Push buttons add a
            // fixed 8, and other buttons add the style's indicator width plus label spacing. With
            // an indicator of 13, a spacing of 4 and a text of 60, a check box needs a width of at
            // least 77.
            const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
            const int indicator = qobject_cast<QPushButton*>(w)
                                      ? 8
                                      : w->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                            w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
            EXPECT_GE(button->width(), text + indicator) << button->text().toStdString();
        }
    }
}

TEST_F(SettingsPagesTest, EveryPageIsTidy)
{
    // Two stations give the connections page list rows and filled labels to measure.
    Modules->Client()->SetRemoteBaseParameter(0, Base("Home station", 7300, true));
    Modules->Client()->SetRemoteBaseParameter(1, Base("Field day", 7400));
    Load();
    // The host gets the frame's fixed size and the form font and is shown, so the child widgets
    // are visible and laid out at the size they have in the dialog.
    Host->resize(TSettingsFrame::FrameWidth, TSettingsFrame::FrameHeight);
    Host->setFont(TDPIForm::FormFont()); // as inside the dialog
    Host->show();
    const std::pair<QWidget*, const char*> pages[] = {
        {Pages->FrameCW, "cw-keyer"},
        {Pages->FrameSidetone, "cw-sidetone"},
        {Pages->FrameCWMessages1, "cw-messages-1"},
        {Pages->FrameCWMessages2, "cw-messages-2"},
        {Pages->FrameMMTTY, "rtty-mmtty"},
        {Pages->FrameFSKMessages, "rtty-messages"},
        {Pages->FrameDVK, "devices-dvk"},
        {Pages->FrameFlexControl, "devices-flexcontrol"},
        {Pages->FrameIPC, "devices-ipc"},
        {Pages->FramePlayback, "playback-channels"},
        {Pages->FrameClient, "remote-connections"},
        {Pages->FrameServer, "remote-server-port"},
        {Pages->FrameUsers, "remote-server-users"},
        {Pages->FrameAudioClientGeneral, "audio-client-general"},
        {Pages->FrameAudioClientDevices, "audio-client-devices"},
        {Pages->FrameAudioClientCodecs, "audio-client-codecs"},
        {Pages->FrameAudioClientBuffers, "audio-client-buffers"},
        {Pages->FrameAudioServerPort, "audio-server-port"},
        {Pages->FramePTT, "audio-server-ptt"},
        {Pages->FrameAudioServerDevices, "audio-server-devices"},
        {Pages->FrameAudioServerCodecs, "audio-server-codecs"},
        {Pages->FrameAudioServerBuffers, "audio-server-buffers"},
    };
    // The table must cover every page the pages object holds, so none goes unchecked.
    ASSERT_EQ(std::size(pages), size_t(Pages->Pages().size()));
    // Every caption leads to a page, while "General" leads to none.
    for (const QString& caption : TSettingsPages::Captions())
        EXPECT_NE(Pages->PageOf(caption), nullptr) << caption.toStdString();
    EXPECT_EQ(Pages->PageOf("General"), nullptr);
    for (const auto& [page, name] : pages) {
        // Only the page under check is visible, so the skip of hidden widgets leaves the other
        // pages out.
        for (QWidget* p : Pages->Pages())
            p->setVisible(p == page);
        SCOPED_TRACE(name);
        ExpectPageTidy(*page);
        SaveDialogPictures(*page, QStringLiteral("settings-page-%1").arg(QLatin1String(name)));
    }
}

TEST(SettingsNewHostForm, IsTidy)
{
    TSettingsNewHostForm form;
    // Checked with the edit caption and a filled entry, the state that has the longest texts.
    form.setWindowTitle(TSettingsNewHostForm::EditCaption);
    form.SetEntry(Base("Home station"));
    form.show();
    ExpectPageTidy(form);
    SaveDialogPictures(form, QStringLiteral("dialog-remote-host"));
}

} // namespace
