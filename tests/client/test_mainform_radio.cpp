// The main window and its radio: the model the radio names, the face that shows the radio's
// state, and a radio whose device goes away and comes back.
#include "tests/client/MainFormRig.h"

#include "client/widgets/SettingsDlg.h"
#include "core/CATCommandWriter.h"
#include "client/widgets/SettingsPages.h"
#include "controls/widgets/RCPanel.h"
#include "controls/widgets/COMPortComboBox.h"
#include "controls/widgets/RCTrackBar.h"
#include "panel/widgets/FTPanelFrequency.h"
#include "panel/widgets/FTTransceiverPanel.h"
#include "panel/widgets/FTTransceiverPanel5000.h"
#include "panel/widgets/FTTransceiverPanel950.h"
#include "panel/widgets/PanelParts.h"
#include "panel/widgets/FaceLight.h"
#include "platform/SerialPort.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/RemoteClientInterface.h"
#include "tests/support/Pty.h"
#include "tests/support/WidgetInput.h"

#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

using namespace clienttest;

namespace {

class MainFormRadio : public MainFormRig {
protected:
    TFTTransceiverPanelBase* Face() const { return Form->FTTransceiverPanel->FTPanel(); }
    TFTTransceiverPanel5000* Face5000() const { return qobject_cast<TFTTransceiverPanel5000*>(Face()); }
    // The face's readouts show the radio: both VFOs, the power and, on the FT DX 5000, the CAT lamp.
    bool FaceShows(int hzA, int hzB, int power) const
    {
        const TFTTransceiverPanelBase* face = Face();
        const TFTTransceiverPanel5000* ft5000 = Face5000();
        return face && face->PanelFrequencyA->Frequency() == hzA && face->PanelFrequencyB->Frequency() == hzB
               && face->PowerControlBar->Position() == power && face->PowerSwitchButton->Down()
               && (!ft5000 || ft5000->CATButton->Down());
    }
    // Whether the main frequency readout shows lit digits, as a person sees it.
    bool ReadoutLit() const
    {
        TFTPanelFrequency* readout = Face()->PanelFrequencyA;
        QImage img(readout->size(), QImage::Format_RGB32);
        readout->render(&img);
        int brightest = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                brightest = std::max(brightest, QColor(img.pixel(x, y)).value());
        return brightest > 0x80;
    }
    // The program's own settings dialog, changed by `change` and applied with OK.
    bool ApplySettings(const std::function<void(TSettingsDlg&)>& change)
    {
        Form->SettingsDlg = [&] { return Form->ProgramSettingsDlg(); };
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TSettingsDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            seen = true;
            change(*dlg);
            dlg->OKButton->click();
        });
        Form->SettingsAction->trigger();
        return seen;
    }
    // The gap of the wake-up pair a command sent over a real socket asked for. The socket may
    // hold a small line a while in real time (behind one not yet acknowledged), so the first
    // "PS1;" is waited for with the manual clock standing still; the gap is that clock's.
    qint64 WakeUpPairGapOverSocket() const
    {
        if (!vxtest::waitUntil([&] { return Radio->commands().contains(QLatin1String("PS1")); }, 5000))
            return -1;
        return vxtest::WakeUpPairGap(*Radio, [](auto pred) { return vxtest::runUntil(pred, 1000); }, vx::Clock::monotonicMs);
    }
    // A user's first start: only the radio's port is set.
    void StoreOnlyThePort()
    {
        TIniStore ini(TDMApplication::SettingsFileName());
        ini.WriteString("Client\\RadioCOMPort", "Port", Radio->portName());
        ASSERT_TRUE(ini.UpdateFile());
    }
};

// A user's first start: the radio names its model; its face comes up showing what the radio
// shows.
TEST_F(MainFormRadio, EmptySettingsShowTheRadiosOwnFaceAndState)
{
    UseRadio(FTDX5000);
    StoreOnlyThePort();
    Create();
    Show();
    ASSERT_TRUE(vxtest::runUntil([&] { return Face5000() != nullptr; }, 5000));
    EXPECT_TRUE(Cat()->TransceiverAutoDetect());
    EXPECT_TRUE(vxtest::runUntil([&] { return FaceShows(14074000, 7030000, 255); }, 1000));
    EXPECT_TRUE(Form->windowTitle().contains("YAESU FT DX 5000"));
}

// On that first start the radio is asked its model as soon as its port opens, not at the power
// request 4 s later: the program's clock stands still until the radio has heard "ID", so no
// timer can be what asked; its face follows within half a second.
TEST_F(MainFormRadio, AutomaticDetectionAsksAsSoonAsThePortOpens)
{
    UseRadio(FTDX5000);
    StoreOnlyThePort();
    Create();
    ASSERT_TRUE(Modules->Radio()->RadioComPort()->connected());
    EXPECT_TRUE(vxtest::waitUntil([&] { return Radio->commands().contains("ID"); }, 2000))
        << Radio->commands().join(";").toStdString();
    EXPECT_EQ(Radio->commands().mid(0, 2), QStringList({"PS", "ID"}));
    Show();
    EXPECT_TRUE(vxtest::runUntil([&] { return Face5000() != nullptr; }, 500));
}

// Choosing "automatic detect" in the settings asks the radio at once.
TEST_F(MainFormRadio, AutomaticDetectChosenInTheSettingsFollowsTheRadioAtOnce)
{
    UseRadio(FT950);
    Store(isLocal, FT2000);
    CreateAndStart();
    ASSERT_TRUE(vxtest::runUntil([&] { return Cat()->Identification() == "0310"; }, 5000));
    ASSERT_EQ(Cat()->Transceiver(), FT2000);
    ASSERT_TRUE(ApplySettings([](TSettingsDlg& dlg) { dlg.FrameUserInterface->TransceiverRadioGroup->SetItemIndex(0); }));
    EXPECT_TRUE(vxtest::runUntil([&] { return qobject_cast<TFTTransceiverPanel950*>(Face()) != nullptr; }, 1000));
}

// The radio's device goes away while in use and comes back under the stored name, here a link
// as a udev rule makes one: the window shows the radio gone, then polls it again by itself.
TEST_F(MainFormRadio, ARadioThatWentAwayIsTakenBackUnderItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("ttyRadio");
    UseRadio(FTDX5000);
    ASSERT_TRUE(Radio->linkAs(name));
    Store(isLocal, FTDX5000);
    CreateAndStart();
    ASSERT_TRUE(vxtest::runUntil([&] { return FaceShows(14074000, 7030000, 255); }, 5000));
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " CAT connected");
    EXPECT_EQ(Form->StatusBarPanelRadio->toolTip(), name);

    Radio->closeDevice();
    ASSERT_TRUE(vxtest::waitUntil([&] { return !Modules->Radio()->RadioComPort()->connected(); }));
    vxtest::run(5000);
    EXPECT_EQ(Cat()->ComState(), csOffline);
    EXPECT_FALSE(Face5000()->CATButton->Down());
    EXPECT_FALSE(Face()->PowerSwitchButton->Down());
    EXPECT_FALSE(Face()->RadioLive());
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " Radio port lost");
    EXPECT_TRUE(SaveArtifact("radio-port-lost"));

    Radio->setFrequency(vfoA, 21074000);
    Radio->setFrequency(vfoB, 21080000);
    ASSERT_TRUE(Radio->reopenDevice());
    EXPECT_TRUE(vxtest::runUntil([&] { return FaceShows(21074000, 21080000, 255); }, 4000));
    EXPECT_TRUE(Face()->RadioLive());
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " CAT connected");
}

// The settings point the port at a device that is not there: the radio in use is gone from
// the face and the window says why.
TEST_F(MainFormRadio, SettingsPointingAtAMissingDeviceLeaveNoLiveFace)
{
    UseRadio(FT2000);
    Store(isLocal, FT2000);
    CreateAndStart();
    ASSERT_TRUE(vxtest::runUntil([&] { return FaceShows(14074000, 7030000, 255); }, 5000));
    EXPECT_TRUE(ReadoutLit());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("ttyUSB7");
    ASSERT_TRUE(ApplySettings([&](TSettingsDlg& dlg) { dlg.FrameCOMPort->ComPortComboBox->SetCOMPort(missing); }));
    vxtest::run(5000);
    EXPECT_FALSE(Face()->RadioLive());
    EXPECT_FALSE(ReadoutLit());
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " Radio device not there");
    EXPECT_EQ(Form->StatusBarPanelRadio->toolTip(), missing);
}

// Why there is no radio, as the window says it, and a face that shows no radio meanwhile;
// once something answers, "connected" only while the face shows the radio.
TEST_F(MainFormRadio, TheWindowSaysWhyTheRadioIsNotThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A device that gives back whatever it is sent, and nothing else.
    vxtest::PtyDevice* echo = nullptr;
    vxtest::PtyDevice echoDevice([&](const QByteArray& bytes) { echo->pty().write(bytes); });
    echo = &echoDevice;
    ASSERT_TRUE(echo->ok());
    const auto powerKey = [this] { vxtest::Click(Face()->PowerSwitchButton); };
    const auto saysOff = [this] {
        Radio->setPower(false);
        Radio->push("PS0;");
    };
    const auto frontOff = [this] { Radio->setPower(false); };
    const struct {
        const char* Case;
        QString Port; // empty: the simulator's device
        bool Power;
        std::function<void()> Then; // done once the radio had its time to answer
        const char* Text;
        bool Live;
    } cases[] = {
        {"no port chosen", "-", true, {}, " No radio port set", false},
        {"a name no device has", dir.filePath("ttyUSB7"), true, {}, " Radio device not there", false},
        {"a name that is no serial device", dir.path(), true, {}, " Radio port could not be opened", false},
        {"a radio that keeps silent", {}, false, {}, " No answer from the radio", false},
        {"a device that only echoes", echo->portName(), true, {}, " No answer from the radio", false},
        {"a radio that answers", {}, true, {}, " CAT connected", true},
        {"a radio switched off by the face's POWER key", {}, true, powerKey, " Radio switched off", false},
        {"a radio that says it is switched off", {}, true, saysOff, " Radio switched off", false},
        {"a radio switched off at its front", {}, true, frontOff, " No answer from the radio", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        UseRadio(FT950);
        Radio->setPower(c.Power);
        const QString port = c.Port.isEmpty() ? Radio->portName() : c.Port == "-" ? QString() : c.Port;
        Store(isLocal, FT950, [&](TIniStore& ini) { ini.WriteString("Client\\RadioCOMPort", "Port", port); });
        CreateAndStart();
        vxtest::run(5000); // past the first power request
        if (c.Then) {
            ASSERT_TRUE(Face()->RadioLive());
            c.Then();
            vxtest::run(10000); // and past the next two
        }
        EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), QString::fromLatin1(c.Text));
        EXPECT_TRUE(Form->StatusBarPanelRadio->isVisible());
        EXPECT_EQ(Form->StatusBarPanelRadio->toolTip(), port);
        EXPECT_EQ(Face()->RadioLive(), c.Live);
        EXPECT_EQ(ReadoutLit(), c.Live);
        // The text fits its panel.
        EXPECT_LE(Form->StatusBarPanelRadio->fontMetrics().horizontalAdvance(c.Text),
                  Form->StatusBarPanelRadio->width() - 4);
        Destroy();
    }
}

// A user's first start with no radio yet: the face is dark from its first paint on, while the
// window says why; nothing of the face is ever drawn lit on the way.
TEST_F(MainFormRadio, AFreshStartWithoutARadioIsDarkFromTheFirstPaint)
{
    struct PaintWatch : QObject {
        int Lit = 0;
        int Dark = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                if (const auto* part = dynamic_cast<TFaceLight*>(watched))
                    ++(part->Dark() ? Dark : Lit);
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);
    Create();
    Form->show();
    vxtest::spin(50);
    EXPECT_TRUE(SaveArtifact("first-paint"));
    // The face's first paint: the second stage lets the message loop run once right after it
    // builds the face, before the view is laid out.
    QImage firstFace;
    QTimer::singleShot(0, [&] {
        if (Face())
            firstFace = Form->grab().toImage();
    });
    RunStages();
    ASSERT_FALSE(firstFace.isNull());
    EXPECT_TRUE(firstFace.save(QStringLiteral(VX_BUILD_DIR "/main-window-first-face-paint.png")));
    vxtest::run(5000);
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.Lit, 0);
    EXPECT_GT(paints.Dark, 0);
    EXPECT_FALSE(Face()->RadioLive());
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " No radio port set");
}

// The face's POWER key as an operator uses it: off, the window says so, and the key's next
// press switches the radio on again with the wake-up pair; the face shows what the radio holds.
TEST_F(MainFormRadio, ThePowerKeySwitchesTheRadioOffAndOnAgain)
{
    Store(isLocal, FT2000);
    CreateAndStart();
    ASSERT_TRUE(vxtest::runUntil([&] { return FaceShows(14074000, 7030000, 255); }, 5000));
    const auto count = [&](const char* command) { return int(Radio->commands().count(QLatin1String(command))); };

    Radio->clearCommands();
    vxtest::Click(Face()->PowerSwitchButton);
    ASSERT_TRUE(vxtest::runUntil([&] { return count("PS0") == 1; }, 1000));
    vxtest::run(15000);
    EXPECT_EQ(count("PS0"), 1);
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " Radio switched off");
    EXPECT_FALSE(ReadoutLit());

    Radio->setFrequency(vfoA, 21074000);
    vxtest::Click(Face()->PowerSwitchButton);
    ASSERT_TRUE(vxtest::runUntil([&] { return count("PS1") == 2; }, 1000));
    EXPECT_TRUE(vxtest::runUntil([&] { return FaceShows(21074000, 7030000, 255); }, 5000));
    EXPECT_TRUE(ReadoutLit());
    EXPECT_EQ(Form->StatusBarPanelRadio->Caption(), " CAT connected");
    EXPECT_EQ(count("PS0"), 1);
}

// The same key on a remote client: its commands reach the server's radio through the server,
// which sends "PS1;" as the wake-up pair as for its own commands, and the client's face
// follows the radio's answers.
TEST_F(MainFormRadio, ARemoteClientsPowerKeySwitchesTheServersRadioOffAndOn)
{
    // The server beside the radio, wired as VornixServer wires it.
    TApplicationRole shackRole;
    shackRole.SetApplicationType(isRemoteServer);
    TDMRadio shack;
    shack.SetDM(&shackRole);
    TCATCommandWriter shackWriter(&shack);
    shack.FT2KCATCommandTXEvent = [&](const QString& c) { shackWriter.DoCATCommandTX(c); };
    TDMServer server;
    server.SetDM(&shackRole);
    server.SetRadio(&shack);
    server.SetCATCommandWriter(&shackWriter);
    shack.SetServer(&server);
    server.SetHostname("shack");
    server.SetUsers({"DL1ABC"});
    server.SetPassword("secret");
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        server.SetPort(probe.serverPort());
    }
    server.Open();
    ASSERT_TRUE(server.Active());
    shack.RadioComPort()->setPort(Radio->portName());
    shack.FTCATInterface()->SetUsingCOMPort(true);
    ASSERT_TRUE(shack.FTCATInterface()->Open());

    Store(isRemoteClient, FT2000, [&](TIniStore& ini) {
        StoreStation(ini);
        ini.WriteInteger("Client\\RemoteBases\\Base0", "Port", server.Port());
    });
    CreateAndStart();
    Modules->Client()->Connect();
    ASSERT_TRUE(vxtest::runUntil([&] { return Modules->Client()->RemoteClient()->LoggedIn(); }, 5000));
    ASSERT_TRUE(vxtest::runUntil([&] { return FaceShows(14074000, 7030000, 255); }, 8000));
    const auto count = [&](const char* command) { return int(Radio->commands().count(QLatin1String(command))); };

    Radio->clearCommands();
    vxtest::Click(Face()->PowerSwitchButton);
    // Over the socket, in real time, as the wake-up pair below.
    ASSERT_TRUE(vxtest::waitUntil([&] { return count("PS0") == 1; }, 5000));
    EXPECT_FALSE(Radio->power());
    EXPECT_FALSE(Face()->RadioLive());
    vxtest::run(15000);
    EXPECT_EQ(count("PS0"), 1);
    EXPECT_FALSE(ReadoutLit());

    Radio->setFrequency(vfoA, 21074000);
    vxtest::Click(Face()->PowerSwitchButton);
    EXPECT_GE(WakeUpPairGapOverSocket(), 495);
    EXPECT_TRUE(vxtest::runUntil([&] { return FaceShows(21074000, 7030000, 255); }, 6000));
    EXPECT_TRUE(ReadoutLit());
    EXPECT_EQ(count("PS0"), 1);

    Modules->Client()->Disconnect();
    server.Close();
    shack.SetServer(nullptr);
}

// Serving remote operators itself, the window writes a client's "on" to the radio as it
// writes its own: the wake-up pair.
TEST_F(MainFormRadio, AClientsPowerOnReachesTheRadioAsTheWakeUpPair)
{
    Radio->setPower(false);
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Store(isLocalAndRemoteServer, FT2000, [&](TIniStore& ini) {
        ini.WriteString("Server\\RemoteServer", "Hostname", "SHACK");
        ini.WriteInteger("Server\\RemoteServer", "Port", port);
        ini.WriteString("Server\\RemoteServer", "Pwd", "secret");
        ini.WriteString("Server\\Users", "User0", "W1AW");
    });
    CreateAndStart();
    ASSERT_TRUE(Modules->Server()->Active());
    TRemoteClientInterface client;
    client.SetHost("127.0.0.1");
    client.SetPort(port);
    client.SetUsername("W1AW");
    client.SetPassword("secret");
    client.Connect();
    ASSERT_TRUE(vxtest::runUntil([&] { return client.LoggedIn(); }, 5000));
    Radio->clearCommands();

    client.Send("A0:PS1;");
    EXPECT_GE(WakeUpPairGapOverSocket(), 495);
    EXPECT_TRUE(vxtest::runUntil([&] { return FaceShows(14074000, 7030000, 255); }, 5000));
    client.Disconnect();
}

} // namespace
