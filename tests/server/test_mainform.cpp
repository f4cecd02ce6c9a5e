// The server's main window on a simulated radio and WinKeyer: status display, the height by
// the panels shown, the CAT port retried every 3000 ms, the guarded device steps, the power
// button, the end of the desktop session and the window without a notification area.
#include "ServerTestUtils.h"
#include "controls/widgets/RCPanel.h"
#include "controls/widgets/Shape.h"
#include "core/CATCommandWriter.h"
#include "core/cat/TX.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMRTTY.h"
#include "platform/SerialPort.h"
#include "remote/DMServer.h"
#include "remote/IPCServer.h"
#include "platform/MessageBus.h"
#include "tests/support/PrivateBus.h"
#include "server/widgets/ServerArt.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <stdexcept>

namespace {

// The window with an OpenDevices whose first step fails on demand.
class FailingCATForm : public TServerMainForm {
public:
    using TServerMainForm::TServerMainForm;
    // Set by the test to make OpenCAT throw. While it is false, the base step runs unchanged.
    bool FailCAT = false;

protected:
    // Throws before the base OpenCAT runs, so no part of the CAT step, including its retry timer,
    // happens when FailCAT is set.
    void OpenCAT() override
    {
        if (FailCAT)
            throw std::runtime_error("no CAT today");
        TServerMainForm::OpenCAT();
    }
};

int Count(const QStringList& list, const QString& item)
{
    // Counts exact matches only, so "PS1" and "PS0" are told apart in the radio's command list.
    return int(list.count(item));
}

} // namespace

TEST_F(ServerWindowTest, ShowsTheRadioAndTheKeyerOnTheirPorts)
{
    vxtest::RadioSimulator radio(FT2000);
    vxtest::WinKeyerSimulator keyer;
    ASSERT_TRUE(radio.ok() && keyer.ok());
    radio.setFrequency(vfoA, 14074000);
    radio.setFrequency(vfoB, 7012340);
    radio.setMode(vfoA, mdUSB);
    radio.setMode(vfoB, mdAM);
    radio.setValue("PC", "100");
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, radio.portName(), keyer.portName()); });
    Start();

    EXPECT_EQ(form->windowTitle(), "Vornix Server");
    EXPECT_EQ(form->width(), TServerMainForm::FormWidth);
    EXPECT_EQ(form->RadioCOMShape->BrushColor(), TServerMainForm::Green);
    EXPECT_EQ(form->RadioCOMLabel->toolTip(), radio.portName());
    EXPECT_FALSE(form->PanelWinKey->isHidden());
    EXPECT_TRUE(form->PanelDVK->isHidden());
    EXPECT_TRUE(form->PanelMMTTY->isHidden());
    EXPECT_TRUE(form->PanelIPC->isHidden());
    // The CAT port opened at Start, so the retry timer is not running.
    EXPECT_FALSE(form->FT2KTimer->isActive());
    // The WinKeyer lamp turns green only after the keyer answers, so the test waits for up to 5 s.
    EXPECT_TRUE(waitUntil([&] { return form->WKCOMShape->BrushColor() == TServerMainForm::Green; }, 5000));
    EXPECT_EQ(form->WKCOMLabel->toolTip(), keyer.portName());

    // FrequencyText shows hertz divided by 10, grouped by the locale. 14074000 Hz becomes 1407400,
    // which is shown as "14,074,00" with a last group of two digits.
    EXPECT_TRUE(waitUntil([&] { return form->FrequencyALabel->text() == "14,074,00"; }, 3000))
        << form->FrequencyALabel->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return form->ModeBLabel->text() == "AM"; }, 3000));
    EXPECT_EQ(form->FrequencyBLabel->text(), "7,012,34");
    EXPECT_EQ(form->ModeALabel->text(), "USB");
    // The label is built from the CAT TX value in watts with a "W" after it.
    EXPECT_EQ(form->PowerControlLabel->text(), QString("%1W").arg(Cat().TX()->PowerControlWatt()));
    // Packet on the upper sideband has no text of its own: the label stays.
    radio.setMode(vfoA, mdPKT_U);
    // push sends the radio's own mode report unasked, so the window sees the change without
    // polling.
    radio.push("MD0C;");
    EXPECT_TRUE(waitUntil([&] { return Cat().ModeA() == mdPKT_U; }, 3000));
    // ModeText gives an empty string for mdPKT_U, and the label keeps its last text.
    EXPECT_EQ(form->ModeALabel->text(), "USB");
    EXPECT_TRUE(waitUntil([&] { return form->PowerOn(); }, 5000));
    EXPECT_EQ(form->PowerSwitchButton->text(), "Power is on");
    EXPECT_TRUE(form->PowerSwitchButton->isChecked());

    form->show();
    EXPECT_TRUE(SaveArtifact(Render(*form), "server_mainform.png"));
    EXPECT_TRUE(SaveArtifact(Render(*form, 2.0), "server_mainform@2x.png"));
    // Messages counts the message boxes raised, and none came up for a working radio and keyer.
    EXPECT_EQ(Messages(), 0);
}

TEST_F(ServerWindowTest, TheWindowIs24PixelsShorterWithoutAWinKeyerPort)
{
    vxtest::RadioSimulator radio(FT2000);
    // Only the port name matters here: the WinKeyer panel is shown for any named port, even one
    // that does not exist.
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, radio.portName(), "/dev/ttyUSB9"); });
    Start();
    const int withKeyer = form->height();
    EXPECT_EQ(withKeyer, form->PanelsHeight());
    // Each term is the height of one panel, so 317 pixels with the keyer panel.
    EXPECT_EQ(withKeyer, 24 + 24 + 105 + 24 + 140);
    Stop();

    Configure([&](TIniStore& ini) { ConfigurePorts(ini, radio.portName(), ""); });
    Start();
    EXPECT_TRUE(form->PanelWinKey->isHidden());
    EXPECT_EQ(form->height(), withKeyer - 24);
    // No keyer is tried without a port.
    EXPECT_FALSE(form->WinKeyTimer->isActive());
    // Without the keyer the height is 293, which equals the minimum window height minus the frame.
    EXPECT_EQ(form->height(), TServerMainForm::MinFormHeight - TServerMainForm::FrameHeight);
}

TEST(ServerWindowTexts, FrequenciesAndModes)
{
    struct FrequencyCase {
        QLocale locale;
        int32_t hz;
        const char* text;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const FrequencyCase frequencies[] = {
        {english, 14074000, "14,074,00"}, {english, 7000000, "7,000,00"}, {english, 1838000, "1,838,00"},
        {english, 50313000, "50,313,00"}, {english, 999990, "999,99"},    {german, 14074000, "14.074.00"},
        {english, 0, ""},
    };
    for (const FrequencyCase& c : frequencies) {
        // FrequencyText takes its group separator from the default locale, so German writes dots.
        // A frequency of 0 gives an empty text.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(TServerMainForm::FrequencyText(c.hz), c.text) << c.hz;
    }
    // Restores the C locale so later tests format numbers as before.
    QLocale::setDefault(QLocale::c());

    // Reversed CW and FSK share the text of the plain mode, and the last three modes have no text.
    const std::pair<TMode, const char*> modes[] = {
        {mdLSB, "LSB"},   {mdUSB, "USB"},       {mdCW, "CW"},     {mdCW_R, "CW"}, {mdFM, "FM"},
        {mdAM, "AM"},     {mdFSK, "RTTY"},      {mdFSK_R, "RTTY"}, {mdPKT_L, "Packet"},
        {mdPKT_FM, ""},   {mdFM_N, ""},         {mdPKT_U, ""},
    };
    for (auto [mode, text] : modes)
        EXPECT_EQ(TServerMainForm::ModeText(mode), text) << int(mode);

    // Invalid and error ports are both red, a closed port is grey, a waiting port is orange and an
    // open port is green.
    const std::pair<TCOMPortState, QColor> states[] = {{comInvalid, TServerMainForm::Red},
                                                       {ComError, TServerMainForm::Red},
                                                       {comClosed, TServerMainForm::Grey},
                                                       {comWaiting, TServerMainForm::Orange},
                                                       {comOpen, TServerMainForm::Green}};
    for (auto [state, colour] : states)
        EXPECT_EQ(TServerMainForm::PortStateColor(state), colour) << int(state);
}

TEST_F(ServerWindowTest, ALateCATPortOpensThroughTheRetry)
{
    // With the manual clock, the 3000 ms retry runs only when the test advances time, so each
    // advance below is exactly one retry.
    vx::Clock::useManual();
    vxtest::RadioSimulator radio(FT2000);
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    // The link does not exist yet, so the first CAT open fails and the retry timer starts.
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, link, ""); });
    Start();
    EXPECT_TRUE(form->FT2KTimer->isActive());
    EXPECT_EQ(form->RadioCOMShape->BrushColor(), TServerMainForm::Red);
    vx::Clock::advance(3000);
    EXPECT_TRUE(form->FT2KTimer->isActive()); // still not there

    // The adapter is plugged in.
    ASSERT_TRUE(QFile::link(radio.portName(), link));
    // The next retry finds the link, opens the port and stops the timer. No message box is shown
    // for the failed tries.
    vx::Clock::advance(3000);
    EXPECT_FALSE(form->FT2KTimer->isActive());
    EXPECT_TRUE(modules->Radio()->RadioComPort()->connected());
    EXPECT_EQ(form->RadioCOMShape->BrushColor(), TServerMainForm::Green);
    EXPECT_EQ(Messages(), 0);
}

// The adapter is pulled while the server runs and plugged in again: the window shows the port
// gone and the radio off, and the engine takes the port back under its name by itself.
TEST_F(ServerWindowTest, ARadioThatWentAwayIsTakenBackUnderItsName)
{
    vx::Clock::useManual();
    // Held by pointer so the radio can be destroyed to pull the adapter, and created anew to plug
    // it back in.
    auto radio = std::make_unique<vxtest::RadioSimulator>(FT2000);
    QTemporaryDir dir;
    const QString link = dir.filePath("radio");
    ASSERT_TRUE(QFile::link(radio->portName(), link));
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, link, ""); });
    Start();
    ASSERT_TRUE(vxtest::runUntil([&] { return form->PowerOn(); }, 5000));

    // Destroying the simulator closes its terminal, and removing the link makes the name point
    // nowhere.
    radio.reset();
    QFile::remove(link);
    ASSERT_TRUE(waitUntil([&] { return !modules->Radio()->RadioComPort()->connected(); }));
    EXPECT_NE(form->RadioCOMShape->BrushColor(), TServerMainForm::Green);
    EXPECT_FALSE(form->PowerOn());
    // After 4 s with no link, the port is still closed, so the reconnect below comes from the new
    // link alone.
    vxtest::run(4000);
    EXPECT_FALSE(modules->Radio()->RadioComPort()->connected());

    radio = std::make_unique<vxtest::RadioSimulator>(FT2000);
    radio->setFrequency(vfoA, 21074000);
    ASSERT_TRUE(QFile::link(radio->portName(), link));
    // The new frequency can only come from the new simulator, which proves the port was opened
    // again through the link.
    EXPECT_TRUE(vxtest::runUntil([&] { return form->FrequencyALabel->text() == "21,074,00"; }, 4000))
        << form->FrequencyALabel->text().toStdString();
    EXPECT_EQ(form->RadioCOMShape->BrushColor(), TServerMainForm::Green);
    EXPECT_TRUE(form->PowerOn());
    EXPECT_EQ(Messages(), 0);
}

TEST_F(ServerWindowTest, AFailingFirstDeviceStepLeavesTheOthersRunning)
{
    vxtest::RadioSimulator radio(FT2000);
    Configure([&](TIniStore& ini) {
        ConfigurePorts(ini, radio.portName(), "/dev/vornix-no-keyer");
        ini.WriteBool("Client\\MMTTY", "UseMMTTYEngine", true);
        ini.WriteBool("Client\\DVK", "Enabled", true);
        ini.WriteString("Client\\DVK", "Port", "/dev/vornix-no-router");
    });
    // Built by hand instead of with Start so the timers and panels can be reset before OpenDevices
    // is called directly.
    modules = std::make_unique<TDataModules>(TModuleOrder::Server);
    auto* failing = new FailingCATForm(*modules);
    form.reset(failing);
    // Stopping the timers and hiding the panels means any timer running or panel shown afterwards
    // was started by OpenDevices itself.
    for (vx::Timer* t : {form->FT2KTimer, form->WinKeyTimer, form->DVKTimer})
        t->stop();
    form->PanelWinKey->hide();
    form->PanelMMTTY->hide();
    form->PanelDVK->hide();

    failing->FailCAT = true;
    form->OpenDevices();
    // The throwing CAT step never reached its retry timer, but the steps after it still ran.
    EXPECT_FALSE(form->FT2KTimer->isActive()); // the failed step started nothing
    EXPECT_FALSE(form->PanelWinKey->isHidden());
    // The keyer port does not exist, so its retry timer runs. The same holds for the DVK port
    // below.
    EXPECT_TRUE(form->WinKeyTimer->isActive());
    EXPECT_FALSE(form->PanelMMTTY->isHidden());
    EXPECT_FALSE(form->PanelDVK->isHidden());
    EXPECT_TRUE(form->DVKTimer->isActive());
    // Steps 6 to 8 ran too.
    EXPECT_EQ(form->TransceiverLabel->text(), "FT-2000");
    // No remote server port was configured in this test, and the label shows 0.
    EXPECT_EQ(form->PortLabel->text(), "Port 0");
    EXPECT_EQ(form->height(), form->PanelsHeight());
    EXPECT_EQ(Messages(), 0);
}

TEST_F(ServerWindowTest, ThePowerButtonWakesARadioThatIsOff)
{
    vxtest::RadioSimulator radio(FT2000);
    radio.setPower(false);
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, radio.portName(), ""); });
    Start();
    ASSERT_TRUE(modules->Radio()->RadioComPort()->connected());
    EXPECT_FALSE(form->PowerOn());
    // Only commands sent after this point are counted, so the startup polls do not affect the
    // checks below.
    radio.clearCommands();

    int ticks = 0;
    // A 10 ms timer counts its ticks during the wake-up. If the wait between the two "PS1" were
    // blocking, the ticks would stop.
    QTimer ten;
    QObject::connect(&ten, &QTimer::timeout, [&] { ++ticks; });
    ten.start(10);
    QElapsedTimer clock;
    clock.start();
    form->PowerSwitchButton->click();
    // The button stays unchecked after the click until the radio reports that it is on.
    EXPECT_FALSE(form->PowerSwitchButton->isChecked()); // the button waits for the radio
    // WakeUpPairGap waits for the two "PS1" and returns the time between them, using the waiter
    // and clock passed in. The bound of 490 leaves 10 ms of slack on the 500 ms gap.
    EXPECT_GE(vxtest::WakeUpPairGap(radio, [](auto pred) { return waitUntil(pred, 3000); }, [&] { return clock.elapsed(); }), 490);
    // The program ran on meanwhile.
    EXPECT_GE(ticks, 25);
    EXPECT_TRUE(waitUntil([&] { return form->PowerOn(); }, 6000));
    EXPECT_EQ(form->PowerSwitchButton->text(), "Power is on");
}

// Switched off by the button the radio keeps silent, so its last word stays "on": the button
// shows it off at once and, pressed again, switches it on instead of sending "off" again.
TEST_F(ServerWindowTest, ThePowerButtonSwitchesTheRadioOffAndOnAgain)
{
    vxtest::RadioSimulator radio(FT2000);
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, radio.portName(), ""); });
    Start();
    ASSERT_TRUE(waitUntil([&] { return form->PowerSwitchButton->isChecked(); }, 6000));
    radio.clearCommands();

    form->PowerSwitchButton->click();
    // Exactly one "PS0" is sent, and the button shows off at once, without an answer from the
    // silent radio.
    ASSERT_TRUE(waitUntil([&] { return Count(radio.commands(), "PS0") == 1; }, 2000));
    EXPECT_FALSE(radio.power());
    EXPECT_EQ(form->PowerSwitchButton->text(), "Power is off");
    EXPECT_FALSE(form->PowerSwitchButton->isChecked());

    form->PowerSwitchButton->click();
    // The second press sends the wake-up pair, which is two "PS1", and the count of "PS0" stays at
    // one.
    EXPECT_TRUE(waitUntil([&] { return Count(radio.commands(), "PS1") == 2; }, 3000));
    EXPECT_EQ(Count(radio.commands(), "PS0"), 1);
    EXPECT_TRUE(waitUntil([&] { return form->PowerSwitchButton->text() == "Power is on"; }, 6000));
    EXPECT_TRUE(form->PowerSwitchButton->isChecked());
}

// A remote client's "on" reaches the radio as the window's own does: "PS1;" twice, 500 ms
// apart, so that a radio that is off wakes.
TEST_F(ServerWindowTest, AClientsPowerOnReachesTheRadioAsTheWakeUpPair)
{
    vxtest::RadioSimulator radio(FT2000);
    radio.setPower(false);
    const quint16 port = FreePort();
    Configure([&](TIniStore& ini) {
        ConfigurePorts(ini, radio.portName(), "");
        ConfigureRemoteServer(ini, port);
    });
    Start();
    LinePeer peer;
    ASSERT_TRUE(peer.Connect(port));
    peer.Send("MG:Callsign W1AW");
    ASSERT_TRUE(peer.WaitFor("MG:Your Password:"));
    peer.Send("MG:Password secret");
    ASSERT_TRUE(peer.WaitFor("MG:Login OK"));
    radio.clearCommands();

    QElapsedTimer clock;
    clock.start();
    // The "A0:" payload is relayed to the radio, and its "PS1;" goes out as the same pair that the
    // window's button sends.
    peer.Send("A0:PS1;");
    EXPECT_GE(vxtest::WakeUpPairGap(radio, [](auto pred) { return waitUntil(pred, 3000); }, [&] { return clock.elapsed(); }), 490);
    EXPECT_TRUE(waitUntil([&] { return form->PowerOn(); }, 6000));
}

// A radio switched off at its front just falls silent.  The window asks its power every 2 s
// beside the engine's own requests, and still shows it off once two requests went unanswered
// (lamp dark); the Power button then wakes it with the pair instead of sending "off".  The
// window times itself on the manual clock, the radio answering over its pseudo-terminal.
TEST_F(ServerWindowTest, ARadioSwitchedOffAtItsFrontShowsOffAndThePowerButtonWakesIt)
{
    vx::Clock::useManual();
    vxtest::RadioSimulator radio(FT2000);
    radio.setFrequency(vfoA, 14074000);
    Configure([&](TIniStore& ini) { ConfigurePorts(ini, radio.portName(), ""); });
    Start();
    // runUntil advances the manual clock while it waits, so the window's timers fire.
    ASSERT_TRUE(vxtest::runUntil([&] { return form->PowerSwitchButton->text() == "Power is on"; }, 6000));
    ASSERT_TRUE(vxtest::runUntil([&] { return form->FrequencyALabel->text() == "14,074,00"; }, 3000));
    EXPECT_EQ(form->TXShape->BrushColor(), TServerMainForm::Green);

    radio.setPower(false);
    // The radio stops answering, and within 10 s of manual time two power queries go unanswered
    // and the window shows off.
    ASSERT_TRUE(vxtest::runUntil([&] { return form->PowerSwitchButton->text() == "Power is off"; }, 10000));
    EXPECT_FALSE(form->PowerSwitchButton->isChecked());
    EXPECT_EQ(form->TXShape->BrushColor(), TServerMainForm::Grey);
    EXPECT_EQ(form->RadioCOMShape->BrushColor(), TServerMainForm::Green) << "the port is still open";
    form->show();
    EXPECT_TRUE(SaveArtifact(Render(*form), "server_radio_silent.png"));
    // 30 s more of unanswered polls leave the off state in place.
    vxtest::run(30000);
    EXPECT_EQ(form->PowerSwitchButton->text(), "Power is off");

    radio.clearCommands();
    form->PowerSwitchButton->click();
    // With the manual clock, the gap is measured exactly, so the bound is tighter than in the
    // tests on the real clock.
    EXPECT_GE(vxtest::WakeUpPairGap(radio, [](auto pred) { return vxtest::runUntil(pred, 1000); }, vx::Clock::monotonicMs),
              495);
    EXPECT_EQ(Count(radio.commands(), "PS0"), 0);
    EXPECT_TRUE(radio.power());
    EXPECT_TRUE(vxtest::runUntil([&] { return form->PowerSwitchButton->text() == "Power is on"; }, 6000));
    EXPECT_EQ(form->TXShape->BrushColor(), TServerMainForm::Green);
}

// A remote client's "off" relayed to the radio, among other commands, is an off this program
// sent: the window shows the radio off at once, and its Power button switches it on.
TEST_F(ServerWindowTest, AClientsPowerOffRelayedShowsTheRadioOffAndTheButtonSwitchesItOn)
{
    vx::Clock::useManual();
    vxtest::RadioSimulator radio(FT2000);
    const quint16 port = FreePort();
    Configure([&](TIniStore& ini) {
        ConfigurePorts(ini, radio.portName(), "");
        ConfigureRemoteServer(ini, port);
    });
    Start();
    ASSERT_TRUE(vxtest::runUntil([&] { return form->PowerSwitchButton->text() == "Power is on"; }, 6000));
    LinePeer peer;
    ASSERT_TRUE(peer.Connect(port));
    peer.Send("MG:Callsign W1AW");
    ASSERT_TRUE(peer.WaitFor("MG:Your Password:"));
    peer.Send("MG:Password secret");
    ASSERT_TRUE(peer.WaitFor("MG:Login OK"));

    // Commands without an "off" leave the radio on (what a relayed payload tells is known once
    // it is written).
    peer.Send("A0:FA;PS;");
    ASSERT_TRUE(waitUntil([&] { return radio.commands().contains("FA"); }, 3000));
    EXPECT_EQ(form->PowerSwitchButton->text(), "Power is on");

    // The socket carries the line in real time; the clock stands still meanwhile.
    peer.Send("A0:FA;PS0;FB;");
    ASSERT_TRUE(waitUntil([&] { return !radio.power(); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return form->PowerSwitchButton->text() == "Power is off"; }, 1000));
    EXPECT_FALSE(form->PowerSwitchButton->isChecked());
    EXPECT_EQ(form->TXShape->BrushColor(), TServerMainForm::Grey);
    // The radio's answer to "FA" that was on its way changes nothing.
    vxtest::run(10000);
    EXPECT_EQ(form->PowerSwitchButton->text(), "Power is off");
    EXPECT_EQ(form->TXShape->BrushColor(), TServerMainForm::Grey);

    radio.clearCommands();
    form->PowerSwitchButton->click();
    EXPECT_GE(vxtest::WakeUpPairGap(radio, [](auto pred) { return vxtest::runUntil(pred, 1000); }, vx::Clock::monotonicMs),
              495);
    EXPECT_EQ(Count(radio.commands(), "PS0"), 0);
    EXPECT_TRUE(vxtest::runUntil([&] { return form->PowerSwitchButton->text() == "Power is on"; }, 6000));
    EXPECT_TRUE(form->PowerSwitchButton->isChecked());
}

TEST_F(ServerWindowTest, TheEndOfTheSessionSwitchesTheRadioOffOnlyWhenAsked)
{
    struct Case {
        bool shutdownRadio;
        bool radioOn;
        bool powerOff;
    };
    // An off is sent only when both the setting and the radio are on: asked with the radio on, not
    // asked, and asked with the radio already off.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        vxtest::RadioSimulator radio(FT2000);
        radio.setPower(c.radioOn);
        Configure([&](TIniStore& ini) {
            ConfigurePorts(ini, radio.portName(), "");
            ini.WriteBool("Server\\Application", "ShutdownRadio", c.shutdownRadio);
        });
        Start();
        form->show();
        if (c.radioOn) {
            ASSERT_TRUE(waitUntil([&] { return form->PowerOn(); }, 6000));
        }
        radio.clearCommands();

        // Called in the order the desktop uses at the end of a session.
        form->QueryEndSession();
        form->EndSession();
        // Gives the "PS0" time to reach the radio before the commands are checked.
        vxtest::spin(200);
        EXPECT_EQ(radio.commands().contains("PS0"), c.powerOff) << radio.commands().join(' ').toStdString();
        EXPECT_TRUE(form->ShutDownFinished());
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(modules->Radio()->RadioComPort()->connected());

        // The window's close asks again: the shutdown does not run twice, so what changed since
        // is not written.
        modules->Radio()->RadioComPort()->setPort("/dev/changed-after-shutdown");
        form->close();
        // A second ShutDown after close. The stored port below is still the simulator's, so the
        // settings were not written again.
        form->ShutDown();
        Stop();
        TIniStore store(TDMApplication::SettingsFileName());
        EXPECT_EQ(store.ReadString("Client\\RadioCOMPort", "Port", ""), radio.portName());
        // The saved window value holds 11 fields separated by blanks.
        EXPECT_EQ(store.ReadString("Server", "ServerMainForm", "").count(' '), 10);
    }
}

TEST_F(ServerWindowTest, WithoutANotificationAreaTheWindowStaysVisible)
{
    Configure([&](TIniStore& ini) { ini.WriteBool("Server\\Application", "SystemTray", true); });
    Start();
    form->show();
    // With no tray icon, minimizing must not hide the window, or nothing would be left to bring it
    // back.
    EXPECT_EQ(form->TrayIcon, nullptr); // the offscreen desktop has none
    form->ApplicationEventsMinimize();
    EXPECT_TRUE(form->isVisible());

    // Keys that end or confirm a dialog do nothing here: no closing, no power switching.
    int clicks = 0;
    for (QPushButton* button : {form->PowerSwitchButton, form->AboutButton, form->SettingsButton})
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // A dialog opened by mistake would wait for the user: it is closed and counted.
    QTimer closer;
    // Every 50 ms, any open modal dialog is closed, so a dialog opened by a key cannot block the
    // test.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(50);
    for (QPushButton* button : {form->PowerSwitchButton, form->AboutButton, form->SettingsButton}) {
        button->setFocus();
        Key(*form, Qt::Key_Escape);
        // Return is sent with its "\r" text on each focused button. No click results, and the
        // window stays open.
        Key(*form, Qt::Key_Return, Qt::NoModifier, "\r");
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(clicks, 0);

    // A later start (and a tray click) brings a hidden window back.
    form->hide();
    // A tray click on a hidden window shows it again and leaves it not minimized.
    form->TrayIconClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(ServerWindowTest, TrayImageFollowsTheServerAndItsClients)
{
    const quint16 port = FreePort();
    Configure([&](TIniStore& ini) { ConfigureRemoteServer(ini, port); });
    Start();
    EXPECT_TRUE(modules->Server()->Active());
    EXPECT_EQ(form->PortLabel->text(), QString("Port %1").arg(port));
    // Image 1 means the server is active with no clients, 2 means a logged-in client, and 0 means
    // the server is closed.
    EXPECT_EQ(form->TrayImage(), 1);
    EXPECT_EQ(form->ServerShape->BrushColor(), TServerMainForm::Green);

    LinePeer peer;
    ASSERT_TRUE(peer.Connect(port));
    peer.Send("MG:Callsign W1AW");
    EXPECT_TRUE(peer.WaitFor("MG:Your Password:"));
    peer.Send("MG:Password secret");
    EXPECT_TRUE(peer.WaitFor("MG:Login OK"));
    EXPECT_TRUE(waitUntil([&] { return form->TrayImage() == 2; }));
    EXPECT_TRUE(form->ClientsConnected());
    EXPECT_TRUE(waitUntil([&] { return form->UsersLabel->text().endsWith(" W1AW"); }))
        << form->UsersLabel->text().toStdString();

    peer.Socket()->disconnectFromHost();
    EXPECT_TRUE(waitUntil([&] { return form->TrayImage() == 1; }));
    EXPECT_EQ(form->UsersLabel->text(), "");

    modules->Server()->Close();
    // Called directly, because closing the server on its own does not change the image in this
    // test.
    form->UpdateTrayIcon();
    EXPECT_EQ(form->TrayImage(), 0);

    // The three pictures side by side, at twice the size.
    QImage strip(3 * 64 + 4 * 8, 80, QImage::Format_RGB32);
    strip.fill(QColor(200, 200, 200));
    QPainter p(&strip);
    for (int i = 0; i < 3; ++i)
        p.drawPixmap(8 + i * 72, 8, ServerTrayIcon(i).pixmap(QSize(64, 64)));
    p.end();
    EXPECT_TRUE(SaveArtifact(strip, "server_tray_icons.png"));
}

TEST_F(ServerWindowTest, AFailedSettingsWriteIsShown)
{
    Start();
    Fire(modules->Application()->OnError, QString("The settings could not be saved: disk full"));
    ASSERT_EQ(Messages(), 1);
    // With only one box so far, findChild can only return that one.
    EXPECT_EQ(form->findChild<QMessageBox*>()->text(), "The settings could not be saved: disk full");
    form->ApplicationEventsException("bad value");
    EXPECT_EQ(Messages(), 2);
    bool found = false;
    // Two boxes exist now, so each one is checked for the exception text, which is spelled exactly
    // as the code writes it.
    for (QMessageBox* box : form->findChildren<QMessageBox*>())
        found = found || box->text() == "An exception occured: bad value";
    EXPECT_TRUE(found);
}

TEST_F(ServerWindowTest, TheMMTTYBoxStartsAndStopsTheEngine)
{
    Configure([](TIniStore& ini) {
        ini.WriteBool("Client\\MMTTY", "UseMMTTYEngine", true);
        ini.WriteString("Client\\MMTTY", "MMTTYPath", VX_FAKE_MMTTY);
    });
    Start();
    ASSERT_FALSE(form->PanelMMTTY->isHidden());
    // The click starts the engine found at VX_FAKE_MMTTY, and the lamp turns green once the engine
    // is connected.
    form->MMTTYCheckBox->click();
    ASSERT_TRUE(waitUntil([&] { return modules->RTTY()->IsConnected(); }, 5000));
    EXPECT_EQ(form->MMTTYShape->BrushColor(), TServerMainForm::Green);
    EXPECT_TRUE(form->MMTTYCheckBox->isChecked());
    form->MMTTYCheckBox->click();
    EXPECT_TRUE(waitUntil([&] { return !modules->RTTY()->IsConnected(); }, 5000));
    EXPECT_EQ(form->MMTTYShape->BrushColor(), TServerMainForm::Grey);
    EXPECT_FALSE(form->MMTTYCheckBox->isChecked());
}

TEST_F(ServerWindowTest, TheIPCServerIsOpenedWhenEnabledAndShowsItsStatus)
{
    vxtest::PrivateBus bus;
    Configure([](TIniStore& ini) { ini.WriteBool("Client\\IPC", "IPCServer", true); });
    Start();
    TIPCServer& ipc = *modules->IPCServer();
    EXPECT_FALSE(form->PanelIPC->isHidden());
    EXPECT_EQ(ipc.IPCStatus(), ipcOpen);
    // Orange means the IPC server is open with no client.
    EXPECT_EQ(form->IPCShape->BrushColor(), TServerMainForm::Orange);
    EXPECT_EQ(form->height(), form->PanelsHeight());

    // Another program connects, then leaves.
    vx::BusEndpoint client;
    ASSERT_TRUE(client.Open());
    // The session value is the same registered message that the server uses, so both sides agree
    // on it.
    const uint32_t session = vx::RegisterBusMessage(TIPCServer::DefaultSessionName);
    // The connect request is broadcast with the client's id and the session, and the lamp turns
    // green once the server accepts it.
    ASSERT_TRUE(client.Post(vx::BusBroadcast, vx::RegisterBusMessage(TIPCServer::ConnectRequestName), client.Id(),
                            session));
    EXPECT_TRUE(waitUntil([&] { return form->IPCShape->BrushColor() == TServerMainForm::Green; }));
    // The client says it is leaving by posting to the server's own window, and the lamp then turns
    // red.
    ASSERT_TRUE(client.Post(ipc.Window(), vx::RegisterBusMessage(TIPCServer::ClientDisconnectingName), 0, session));
    EXPECT_TRUE(waitUntil([&] { return form->IPCShape->BrushColor() == TServerMainForm::Red; }));

    form->close();
    // Closing the window also closes the IPC server.
    EXPECT_EQ(ipc.IPCStatus(), ipcClosed);
}
