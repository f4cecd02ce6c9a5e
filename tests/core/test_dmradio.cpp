// The radio data module: its settings, its actions, the relay of CAT traffic and the port
// events.
#include "core/CATCommandWriter.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/GUISettings.h"
#include "core/cat/Presets.h"
#include "core/cat/RX.h"
#include "core/cat/TX.h"
#include "core/cat/Tuning.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/core/ModuleDoubles.h"
#include "tests/support/RadioSimulator.h"
#include "tests/support/Wait.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vxtest::waitUntil;

namespace {

// Writes each pair as Latin-1 text straight into the settings INI, past the module, so a test can
// plant missing, odd or non-numeric values before IniRead. Every value lands as a string, so
// "256000" reaches the reader as text. QSettings writes the changes out when it is destroyed at
// the end of this function.
void WriteRaw(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QSettings s(TDMApplication::SettingsFileName(), QSettings::IniFormat);
    for (const auto& [key, value] : values)
        s.setValue(QLatin1String(key), QString::fromLatin1(value));
}

} // namespace

// A radio module with its settings module, on the manual clock, recording what it sends.
class DMRadioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock is chosen before the application and radio exist, and TearDown returns
        // to the system clock only after both are destroyed.
        vx::Clock::useManual();
        app = std::make_unique<TDMApplication>();
        Fresh();
    }
    void TearDown() override
    {
        // Destroyed in reverse order of creation: the radio goes first, the application it was
        // built under after it.
        radio.reset();
        app.reset();
        vx::Clock::useSystem();
    }
    // Replaces the module with a new one wired to the same role, server, client and IPC doubles,
    // so a test can start again from defaults, for example to read back what the previous module
    // wrote. The sent and received lists and the doubles' records are not cleared here.
    void Fresh()
    {
        // The old module is destroyed before the new one is constructed, so the two never exist at
        // once.
        radio.reset();
        radio = std::make_unique<TDMRadio>();
        radio->SetDM(&dm);
        radio->SetServer(&server);
        radio->SetClient(&client);
        radio->SetIPCServer(&ipc);
        // Commands the engine sends toward the radio are only recorded here, not written to the
        // port; a test that needs them on the wire installs its own hook.
        radio->FT2KCATCommandTXEvent = [this](const QString& s) { sent << s; };
        radio->FT2KCATCommandRXEvent = [this](const QString& s) { received << s; };
    }
    // Dereferences without a check, so it is valid only while a radio exists.
    TFTCATInterface& cat() { return *radio->FTCATInterface(); }

    // Declared first, so it is constructed before and destroyed after every other member.
    ScopedConfigHome home;
    TApplicationRole dm;
    RecordingServer server;
    RecordingClient client;
    RecordingIPC ipc;
    std::unique_ptr<TDMApplication> app;
    std::unique_ptr<TDMRadio> radio;
    QStringList sent;
    QStringList received;
};

// Defaults of a new module: 38400 baud, 8 data bits, no parity, two stop bits, no flow control,
// RTS and DTR low, the engine on the module's own port, the FT-2000, and the meter shown in
// digital form.
TEST_F(DMRadioTest, CreationState)
{
    EXPECT_EQ(DMRadio, radio.get());
    const vx::SerialPort& port = *radio->RadioComPort();
    EXPECT_EQ(port.baudRate(), 38400);
    EXPECT_EQ(port.dataBits(), 8);
    EXPECT_EQ(port.parity(), vx::SerialPort::Parity::None);
    EXPECT_EQ(port.stopBits(), vx::SerialPort::StopBits::Two);
    EXPECT_EQ(port.flowControl(), vx::SerialPort::FlowControl::None);
    EXPECT_FALSE(port.rts());
    EXPECT_FALSE(port.dtr());
    EXPECT_EQ(cat().COMPort(), radio->RadioComPort());
    EXPECT_EQ(cat().TransceiverAsString(), "FT2000");
    EXPECT_EQ(cat().MyBands(), "1111111111110");
    EXPECT_TRUE(radio->ShowMeterAction->isChecked());
    EXPECT_TRUE(radio->MeterDigitalAction->isChecked());
    EXPECT_TRUE(radio->ResolutionA3Action->isChecked());
    EXPECT_TRUE(radio->ResolutionB3Action->isChecked());
    EXPECT_FALSE(radio->Band60mAction->isVisible());
    // No preset has been stored yet, so none of the four load actions can be used.
    for (QAction* a : {radio->LoadPresetsCWAction, radio->LoadPresetsSSBAction, radio->LoadPresetsRTTYAction,
                       radio->LoadPresetsJT65Action})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

// Every action needs a non-empty "Category" property. Shortcuts are compared by their text, and
// any two actions with the same one fail.
TEST_F(DMRadioTest, ActionsHaveDistinctShortcutsAndTheirCategories)
{
    QSet<QString> seen;
    int withShortcut = 0;
    for (QAction* a : radio->Actions()) {
        EXPECT_FALSE(a->property("Category").toString().isEmpty()) << a->objectName().toStdString();
        if (a->shortcut().isEmpty())
            continue;
        ++withShortcut;
        const QString key = a->shortcut().toString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString() << " twice";
        seen.insert(key);
    }
    // The two counts pin the action set: adding an action or a shortcut means changing these
    // numbers.
    EXPECT_EQ(withShortcut, 36);
    EXPECT_EQ(radio->Actions().size(), 48);
    EXPECT_EQ(radio->LoadPresetsJT65Action->text(), "Load &FT8/JT65 Presets");
    EXPECT_EQ(radio->LoadPresetsJT65Action->shortcut(), QKeySequence("Ctrl+Shift+J"));
    EXPECT_EQ(radio->ResolutionB5Action->shortcut(), QKeySequence("Ctrl+0"));
    EXPECT_EQ(radio->VFOBToAAction->shortcut(), QKeySequence("Shift+F10"));
}

// Sets values that differ from the defaults, writes them, checks some raw keys for their stored
// text, then has a fresh module read them back.
TEST_F(DMRadioTest, EveryKeyRoundTrips)
{
    vx::SerialPort& port = *radio->RadioComPort();
    port.setPort("/dev/ttyUSB0");
    port.setBaudRate(115200);
    port.setStopBits(vx::SerialPort::StopBits::OneAndHalf);
    port.setRts(true);
    cat().SetTransceiverAsString("FTDX5000");
    cat().PrepareRX();
    cat().SetIdentification("0362");
    cat().SetTransceiverAutoDetect(false);
    cat().SetClarifierRange(5000);
    cat().SetDigitalMeter(false);
    cat().SetShowMeter(false);
    cat().RX()->SetContourGain(7);
    cat().GUISettings()->SetBandmapVFO(vfoB);
    const QString presets[4] = {"FR0;FT2;MD03;", "MD02;", "MD06;PC050;", "MD0C;SH016;"};
    // TPresetMode(0) to TPresetMode(3) are stored separately; index 3 is the one written under the
    // "Client/Presets/JT" key.
    for (int m = 0; m < 4; ++m)
        cat().Presets()->SetPreset(TPresetMode(m), presets[m]);
    // Enabled before writing and disabled before reading, so the enabled flag seen after IniRead
    // can only have come from the file.
    ipc.SetEnabled(true);
    radio->IniWrite();
    app->Close();

    QSettings raw(TDMApplication::SettingsFileName(), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Client/RadioCOMPort/Port").toString(), "/dev/ttyUSB0");
    EXPECT_EQ(raw.value("Client/RadioCOMPort/BaudRate").toString(), "115200");
    // StopBits::OneAndHalf is stored as the text "1.5".
    EXPECT_EQ(raw.value("Client/RadioCOMPort/StopBits").toString(), "1.5");
    EXPECT_EQ(raw.value("Client/UserInterface/Transceiver").toString(), "FTDX5000");
    EXPECT_EQ(raw.value("Client/UserInterface/TransceiverID").toString(), "0362");
    EXPECT_EQ(raw.value("Client/Bandmap/BandmapVFO").toString(), "B");
    EXPECT_EQ(raw.value("Client/Presets/JT").toString(), presets[3]);

    ipc.SetEnabled(false);
    // A new module knows none of the written values, so everything checked below came through
    // IniRead.
    Fresh();
    radio->IniRead();
    app->Close();
    const vx::SerialPort& p = *radio->RadioComPort();
    EXPECT_EQ(p.port(), "/dev/ttyUSB0");
    EXPECT_EQ(p.baudRate(), 115200);
    EXPECT_EQ(p.stopBits(), vx::SerialPort::StopBits::OneAndHalf);
    EXPECT_TRUE(p.rts());
    EXPECT_EQ(cat().Transceiver(), FTDX5000);
    EXPECT_FALSE(cat().TransceiverAutoDetect());
    EXPECT_EQ(cat().ClarifierRange(), 5000);
    EXPECT_FALSE(cat().DigitalMeter());
    // DigitalMeter false shows as the analog action checked and the digital one unchecked.
    EXPECT_TRUE(radio->MeterAnalogAction->isChecked());
    EXPECT_FALSE(radio->MeterDigitalAction->isChecked());
    EXPECT_FALSE(cat().ShowMeter());
    EXPECT_FALSE(radio->ShowMeterAction->isChecked());
    EXPECT_EQ(cat().RX()->ContourGain(), 7);
    EXPECT_EQ(cat().GUISettings()->BandmapVFO(), vfoB);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(cat().Presets()->Preset(TPresetMode(m)), presets[m]);
    // All four presets were stored non-empty, so each load action is enabled after reading.
    for (QAction* a : {radio->LoadPresetsCWAction, radio->LoadPresetsSSBAction, radio->LoadPresetsRTTYAction,
                       radio->LoadPresetsJT65Action})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(ipc.Enabled());
    // The stored identification is not taken over: the engine asks the radio.
    EXPECT_EQ(cat().Identification(), "");
    // The engine sends "ID;" to ask the radio instead of taking the stored identification.
    EXPECT_TRUE(sent.contains("ID;"));
}

TEST_F(DMRadioTest, FallBacksForMissingAndBadValues)
{
    struct Case {
        const char* baud;
        const char* stop;
        const char* vfo;
        int32_t wantBaud;
        vx::SerialPort::StopBits wantStop;
        TVFO wantVfo;
    };
    // With no file, the port keeps its present settings. "foo" gives 9600 and "3" gives one stop
    // bit. Lower-case "b" is not VFO B. "CUSTOM" leaves 38400. "256000" is taken as is. "9600.0"
    // reads as 9600. "1,5" with a comma is not 1.5, so it gives one stop bit.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 38400, vx::SerialPort::StopBits::Two, vfoA}, // the port's present settings
        {"foo", "3", "b", 9600, vx::SerialPort::StopBits::One, vfoA},
        {"CUSTOM", "1", "B", 38400, vx::SerialPort::StopBits::One, vfoB}, // no fixed rate: the present one stays
        {"256000", "2", "", 256000, vx::SerialPort::StopBits::Two, vfoA},
        {"9600.0", "1,5", "A", 9600, vx::SerialPort::StopBits::One, vfoA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.baud ? c.baud : "-") + " " + (c.stop ? c.stop : "-") + " " + (c.vfo ? c.vfo : "-"));
        // Each case gets its own configuration home, so one case's file never reaches the next;
        // the first case writes nothing at all.
        ScopedConfigHome own;
        if (c.baud)
            WriteRaw({{"Client/RadioCOMPort/BaudRate", c.baud}, {"Client/RadioCOMPort/StopBits", c.stop},
                      {"Client/Bandmap/BandmapVFO", c.vfo}});
        // Rebuilt after the file is written, so this module's state comes only from defaults plus
        // IniRead.
        Fresh();
        radio->IniRead();
        app->Close();
        EXPECT_EQ(radio->RadioComPort()->baudRate(), c.wantBaud);
        EXPECT_EQ(radio->RadioComPort()->stopBits(), c.wantStop);
        EXPECT_EQ(cat().GUISettings()->BandmapVFO(), c.wantVfo);
    }

    // Missing values of the rest, and text where numbers belong.
    ScopedConfigHome own;
    // Non-numeric text where numbers belong: "wide" gives a clarifier range of 9999, "?" gives a
    // contour gain of -15, and "maybe" leaves the meter shown.
    WriteRaw({{"Client/UserInterface/Transceiver", "FTDX5000"}, {"Client/UserInterface/ClarifierRange", "wide"},
              {"Client/Transceiver/ContourGain", "?"}, {"Client/UserInterface/ShowMeter", "maybe"}});
    Fresh();
    radio->IniRead();
    app->Close();
    EXPECT_EQ(radio->RadioComPort()->port(), "");
    EXPECT_FALSE(radio->RadioComPort()->rts());
    EXPECT_EQ(cat().ClarifierRange(), 9999);
    EXPECT_EQ(cat().RX()->ContourGain(), -15);
    EXPECT_TRUE(cat().ShowMeter());
    EXPECT_TRUE(cat().TransceiverAutoDetect()) << "the radio names its model unless told otherwise";
    // Without a stored choice the FT DX 5000 shows the analog meter.
    EXPECT_FALSE(cat().DigitalMeter());
    EXPECT_TRUE(radio->MeterAnalogAction->isChecked());
    // No stored IPC flag leaves the IPC server disabled.
    EXPECT_FALSE(ipc.Enabled());

    // An unknown model name gives the FT-2000 and its digital meter.
    WriteRaw({{"Client/UserInterface/Transceiver", "FT-1000"}});
    // The same configuration home is reused and only the transceiver key is overwritten, so the
    // odd values written above are still in the file.
    Fresh();
    radio->IniRead();
    app->Close();
    EXPECT_EQ(cat().Transceiver(), FT2000);
    EXPECT_TRUE(cat().DigitalMeter());
    EXPECT_TRUE(radio->MeterDigitalAction->isChecked());
}

// Saving SSB stores a non-empty preset and enables only the SSB load action; loading then sends
// the stored text unchanged as exactly one command.
TEST_F(DMRadioTest, PresetActions)
{
    radio->IniRead();
    EXPECT_FALSE(radio->LoadPresetsSSBAction->isEnabled());
    radio->SavePresetsSSBAction->trigger();
    EXPECT_TRUE(radio->LoadPresetsSSBAction->isEnabled());
    EXPECT_FALSE(radio->LoadPresetsCWAction->isEnabled());
    const QString stored = cat().Presets()->Preset(pmSSB);
    ASSERT_FALSE(stored.isEmpty());
    sent.clear();
    radio->LoadPresetsSSBAction->trigger();
    EXPECT_EQ(sent, QStringList{stored});
}

// Each answer is passed on with leading spaces and the CR LF stripped, so " FA00014074000;\r\n"
// arrives as "FA00014074000;". Only the two server roles send it to the server, with an "A0:"
// prefix.
TEST_F(DMRadioTest, AnswersAreBroadcastInTheServerRolesOnly)
{
    struct Case {
        TApplicationType role;
        bool broadcast;
    };
    for (const Case& c : {Case{isLocal, false}, Case{isLocalAndRemoteServer, true}, Case{isRemoteServer, true},
                          Case{isRemoteClient, false}}) {
        SCOPED_TRACE(int(c.role));
        dm.SetApplicationType(c.role);
        server.Lines.clear();
        received.clear();
        cat().HandleCATCommand(" FA00014074000;\r\n");
        cat().HandleCATCommand("SM0100;");
        EXPECT_EQ(received, (QStringList{"FA00014074000;", "SM0100;"}));
        EXPECT_EQ(server.Lines, (c.broadcast ? QStringList{"A0:FA00014074000;", "A0:SM0100;"} : QStringList{}));
    }

    // Meter answers go out only while the meter display is on.
    dm.SetApplicationType(isRemoteServer);
    // With the meter display off, the SM and RM answers reach neither the RX hook nor the server,
    // while the MD answer still does.
    cat().SetShowMeter(false);
    server.Lines.clear();
    received.clear();
    cat().HandleCATCommand("SM0100;");
    cat().HandleCATCommand("RM3045;");
    cat().HandleCATCommand("MD03;");
    EXPECT_EQ(received, QStringList{"MD03;"});
    EXPECT_EQ(server.Lines, QStringList{"A0:MD03;"});
}

// The remote client sends the meter switch to its server; both server roles broadcast it; a local
// program sends it nowhere. The off state gives "SM:0" and the on state "SM:1".
TEST_F(DMRadioTest, MeterSwitchGoesToTheOtherEndByRole)
{
    struct Case {
        TApplicationType role;
        QStringList broadcast;
        QStringList toServer;
    };
    const Case cases[] = {
        {isLocal, {}, {}},
        {isLocalAndRemoteServer, {"SM:0", "SM:1"}, {}},
        {isRemoteServer, {"SM:0", "SM:1"}, {}},
        {isRemoteClient, {}, {"SM:0", "SM:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.role));
        dm.SetApplicationType(c.role);
        server.Lines.clear();
        client.Lines.clear();
        // Each pass expects the meter to be on here. The SetShowMeter(true) call at the end of the
        // previous pass restores that state.
        radio->ShowMeterAction->trigger(); // off
        EXPECT_FALSE(cat().ShowMeter());
        EXPECT_FALSE(radio->ShowMeterAction->isChecked());
        cat().SetShowMeter(true); // from the other end
        EXPECT_TRUE(radio->ShowMeterAction->isChecked());
        // (Switching the meters off also drops them to 0 through the answer path, which the
        // server roles relay as an "A0:" line.)
        EXPECT_EQ(server.Lines.filter(QRegularExpression("^SM:")), c.broadcast);
        // The server's lines are filtered to "SM:" ones because it also receives "A0:" answer
        // lines, while the client's lines are compared whole.
        EXPECT_EQ(client.Lines, c.toServer);
    }
}

TEST_F(DMRadioTest, MeterActionsAndTheEngineKeepTheCheckMarksInStep)
{
    // The analog and digital check marks are exclusive, whether the action or the engine changes
    // the state.
    radio->MeterAnalogAction->trigger();
    EXPECT_FALSE(cat().DigitalMeter());
    EXPECT_TRUE(radio->MeterAnalogAction->isChecked());
    EXPECT_FALSE(radio->MeterDigitalAction->isChecked());
    cat().SetDigitalMeter(true);
    EXPECT_TRUE(radio->MeterDigitalAction->isChecked());
    EXPECT_FALSE(radio->MeterAnalogAction->isChecked());
}

TEST_F(DMRadioTest, IPCRecordFollowsTheRadio)
{
    // A single string holds several answers, and each one becomes a key=value call on the IPC
    // double. MD02 sets ModeA to mdUSB, MD15 sets ModeB to mdAM, FT1 gives Split=1, TX2 gives
    // TX=1, and the PowerLevel value comes from the engine's watt figure for PC050.
    cat().HandleCATCommand("FA00014074000;FB00021074000;MD02;MD15;FT1;PS1;TX2;PC050;");
    const QStringList expected = {
        "FrequencyA=14074000", "FrequencyB=21074000", QStringLiteral("ModeA=%1").arg(int(mdUSB)),
        QStringLiteral("ModeB=%1").arg(int(mdAM)), "Split=1", "PowerSwitch=1", "TX=1",
        QStringLiteral("PowerLevel=%1").arg(cat().TX()->PowerControlWatt()),
    };
    for (const QString& e : expected)
        EXPECT_TRUE(ipc.Calls.contains(e)) << e.toStdString() << " in " << ipc.Calls.join(", ").toStdString();

    int statusEvents = 0;
    // The IPC server's status event is passed on to the module's own OnIPCStatus.
    radio->OnIPCStatus = [&] { ++statusEvents; };
    Fire(ipc.OnIPCStatus);
    EXPECT_EQ(statusEvents, 1);

    // Without an IPC server nothing is fed and nothing fails.
    radio->SetIPCServer(nullptr);
    EXPECT_FALSE(bool(ipc.OnIPCStatus));
    ipc.Calls.clear();
    cat().HandleCATCommand("FA00021074000;");
    EXPECT_TRUE(ipc.Calls.isEmpty());
}

TEST_F(DMRadioTest, SubReceiverToggle)
{
    struct Case {
        TTransceiver model;
        TFunctionRX from;
        const char* command; // nullptr: nothing is sent
    };
    // Each case names a model, the receiver state the radio reports, and the command the toggle
    // should send. The FT950 sends "FR4;" from three different states, "FR5;" from frxAOff_BRX,
    // and nothing from frxARX_BRX.
    const Case cases[] = {
        {FT2000, frxARX_BOFF, "FR2;"},  {FT2000, frxAMute_BOFF, "FR3;"}, {FT2000, frxARX_BRX, "FR0;"},
        {FTDX5000, frxAMute_BRX, "FR1;"}, {FTDX5000, frxAOff_BRX, nullptr}, {FT950, frxARX_BOFF, "FR4;"},
        {FT950, frxAMute_BOFF, "FR4;"}, {FT950, frxAOff_BMute, "FR4;"},  {FT950, frxAOff_BRX, "FR5;"},
        {FT950, frxARX_BRX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " from " + std::to_string(c.from));
        // A new module for each case, so the model and receiver state of one case never carry into
        // the next.
        Fresh();
        cat().SetTransceiver(c.model);
        cat().HandleCATCommand(QStringLiteral("FR%1;").arg(int(c.from))); // the radio reports; the link is up
        // Checked before the toggle, so any failure below concerns the command and not the state
        // that was reported.
        ASSERT_EQ(cat().FunctionRX(), c.from);
        sent.clear();
        radio->SubRXAction->trigger();
        EXPECT_EQ(sent, (c.command ? QStringList{c.command} : QStringList{}));
    }
}

TEST_F(DMRadioTest, ActionsFollowTheCommandRule)
{
    // The power-on answer comes first; after it each action is expected to send its command.
    cat().HandleCATCommand("PS1;");
    sent.clear();
    radio->SplitAction->trigger();
    radio->TransmitAction->trigger();
    radio->ClarifierDownAction->trigger();
    radio->ClarifierRXAction->trigger();
    radio->Band60mAction->trigger();
    radio->BandUpAction->trigger();
    // Band60mAction sends "BS02;" even though it starts hidden, because trigger works regardless
    // of visibility.
    EXPECT_EQ(sent, (QStringList{"FT3;", "MX1;", "RD0010;", "RT1;", "BS02;", "BU0;"}));

    // The resolution actions behave as one exclusive group: checking B4 sets 1000 and unchecks the
    // default B3.
    radio->ResolutionB4Action->trigger();
    EXPECT_EQ(cat().Tuning()->ResolutionB(), 1000);
    EXPECT_TRUE(radio->ResolutionB4Action->isChecked());
    EXPECT_FALSE(radio->ResolutionB3Action->isChecked());
    // One step up from the default A3 setting gives 1000 for VFO A.
    radio->StepSizeUpAAction->trigger();
    EXPECT_EQ(cat().Tuning()->ResolutionA(), 1000);
}

TEST_F(DMRadioTest, PortEventsOnARealPort)
{
    // This test uses a real port on a simulated radio, so it runs on the system clock.
    vx::Clock::useSystem();
    vxtest::RadioSimulator sim(FT2000);
    ASSERT_TRUE(sim.ok());
    dm.SetApplicationType(isRemoteServer);

    QStringList events;
    radio->RadioComPortEvent = [&](TCOMPortState s) { events << QStringLiteral("port %1").arg(int(s)); };
    cat().OnComState = [&](TComState s) { events << QStringLiteral("state %1").arg(int(s)); };
    cat().OnCAT = [&](bool on) { events << QStringLiteral("CAT %1").arg(on); };

    // A device that does not exist is reported, not silently skipped; it is not tried again.
    radio->RadioComPort()->setPort("/dev/vornix-no-such-port");
    cat().SetUsingCOMPort(true);
    // A port that cannot be opened is reported once as ComError, and the 3 s retry timer stays
    // off.
    EXPECT_FALSE(cat().Open());
    EXPECT_EQ(events, QStringList{QStringLiteral("port %1").arg(int(ComError))});
    EXPECT_FALSE(cat().COMPortTimer()->isActive());
    events.clear();

    radio->RadioComPort()->setPort(sim.portName());
    ASSERT_TRUE(cat().Open());
    // On open, the link state goes offline before the port reports comOpen.
    EXPECT_EQ(events, (QStringList{QStringLiteral("state %1").arg(int(csOffline)), QStringLiteral("port %1").arg(int(comOpen))}));

    // Every answer the radio sends reaches the remote clients.
    sim.push("FA00014074000;MD03;");
    ASSERT_TRUE(waitUntil([&] { return server.Lines.size() >= 2; }, 3000));
    EXPECT_EQ(server.Lines.mid(0, 2), (QStringList{"A0:FA00014074000;", "A0:MD03;"}));
    EXPECT_EQ(cat().FrequencyA(), 14074000);
    // Answers from the radio move the link state to connected.
    EXPECT_EQ(cat().ComState(), csConnected);

    events.clear();
    cat().Close();
    // Closing reports comClosed and then CAT off, and stops the retry timer.
    EXPECT_EQ(events, (QStringList{QStringLiteral("port %1").arg(int(comClosed)), "CAT 0"}));
    EXPECT_EQ(cat().ComState(), csConnected); // closing the port leaves the link state
    EXPECT_FALSE(cat().COMPortTimer()->isActive());
}

// The radio's device goes away while in use (the radio or its USB adapter unplugged) and comes
// back under the stored name, here a link as a udev rule makes one.  The link state says it
// is gone meanwhile, the engine tries the name every 3 s and, once it opens, starts over.
TEST_F(DMRadioTest, ALostPortIsWaitedForUnderItsNameOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("ttyRadio");
    auto sim = std::make_unique<vxtest::RadioSimulator>(FT2000);
    ASSERT_TRUE(QFile::link(sim->portName(), name));
    // The command hook is replaced so commands really go out on the port; the simulator has to be
    // asked before it answers.
    TCATCommandWriter writer(radio.get());
    radio->FT2KCATCommandTXEvent = [&](const QString& s) { writer.DoCATCommandTX(s); };
    QStringList events;
    radio->RadioComPortEvent = [&](TCOMPortState s) { events << QStringLiteral("port %1").arg(int(s)); };
    cat().OnComPortState = [&](TCOMPortState s) { events << QStringLiteral("engine %1").arg(int(s)); };
    bool power = false;
    cat().OnPowerSwitch = [&](bool on) { power = on; };

    radio->RadioComPort()->setPort(name);
    cat().SetUsingCOMPort(true);
    ASSERT_TRUE(cat().Open());
    // Waits for the first frequency answer, which shows the link works before any loss.
    ASSERT_TRUE(vxtest::runUntil([&] { return cat().FrequencyA() == 14074000; }, 5000));
    ASSERT_TRUE(power);

    const struct {
        const char* name;
        bool gone; // the name vanishes for a while, another device appears meanwhile
    } cases[] = {{"back at once", false}, {"gone for a while", true}};
    // Raised by 1000 each pass, giving 21074000 then 21075000, so each reconnection must read a
    // new frequency and not keep the old one.
    int hz = 21074000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Destroys the simulator and then removes the link, so the device and its name are both
        // gone.
        sim.reset();
        QFile::remove(name);
        ASSERT_TRUE(waitUntil([&] { return !radio->RadioComPort()->connected(); }));
        EXPECT_EQ(events.mid(0, 2), (QStringList{QStringLiteral("port %1").arg(int(comClosed)),
                                                 QStringLiteral("engine %1").arg(int(comClosed))}));
        EXPECT_EQ(cat().ComState(), csOffline);
        EXPECT_FALSE(cat().CAT());
        EXPECT_FALSE(power);
        // A lost port, unlike one that could not be opened, keeps the retry timer running.
        EXPECT_TRUE(cat().COMPortTimer()->isActive());

        std::unique_ptr<vxtest::RadioSimulator> other;
        if (c.gone) {
            other = std::make_unique<vxtest::RadioSimulator>(FT950);
            // 2 × 3000 + 100 = 6100 ms, enough for two retries on the missing name while another
            // simulator exists under a different name.
            vxtest::run(2 * 3000 + 100);
            EXPECT_TRUE(events.contains(QStringLiteral("engine %1").arg(int(comWaiting))));
            EXPECT_FALSE(radio->RadioComPort()->connected());
        }
        sim = std::make_unique<vxtest::RadioSimulator>(FT2000);
        sim->setFrequency(vfoA, hz);
        ASSERT_TRUE(QFile::link(sim->portName(), name));
        // The new simulator is linked under the same name, and the retry finds it and starts over:
        // connected, power on, timer stopped.
        EXPECT_TRUE(vxtest::runUntil([&] { return cat().FrequencyA() == hz; }, 4000));
        EXPECT_EQ(cat().ComState(), csConnected);
        EXPECT_TRUE(power);
        EXPECT_FALSE(cat().COMPortTimer()->isActive());
        if (other) {
            EXPECT_TRUE(other->commands().isEmpty()) << "a device under another name is not taken";
        }
        hz += 1000;
    }

    // A port its owner closes stays closed.
    radio->RadioComPort()->close();
    EXPECT_FALSE(cat().COMPortTimer()->isActive());
    vxtest::run(3100);
    EXPECT_FALSE(radio->RadioComPort()->connected());
}

// Why no radio is heard, as the module tells the window, through a port's life: no name, a
// name no device has, one that is no serial device, open and silent, answering, unplugged and
// waited for, renamed meanwhile, and closed by the program.
TEST_F(DMRadioTest, RadioPortStateFollowsThePortAndTheRadiosAnswers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    vxtest::RadioSimulator sim(FT2000);
    sim.setPower(false); // silent until the test lets it speak
    // The powered-off simulator is linked into the temporary directory. A missing file there, and
    // the directory itself, act as the two bad names.
    ASSERT_TRUE(sim.linkAs(dir.filePath("ttyRadio")));
    QList<TRadioPortState> reported;
    radio->OnRadioPortState = [&] { reported << radio->RadioPortState(); };
    vx::SerialPort* port = radio->RadioComPort();
    cat().SetUsingCOMPort(true);
    // The state is read straight after Open, and Open's own result is ignored.
    const auto openOn = [&](const QString& name) {
        port->setPort(name);
        cat().Open();
        return radio->RadioPortState();
    };

    EXPECT_EQ(radio->RadioPortState(), rpsNotSet);
    // A name with no file gives rpsMissing, the directory (which exists but is no serial device)
    // gives rpsOpenFailed, and the silent simulator's port gives rpsNoAnswer.
    EXPECT_EQ(openOn(dir.filePath("ttyUSB7")), rpsMissing);
    EXPECT_EQ(openOn(dir.path()), rpsOpenFailed);
    EXPECT_EQ(openOn(sim.portName()), rpsNoAnswer);
    vxtest::run(4100); // the power request goes unanswered
    EXPECT_EQ(radio->RadioPortState(), rpsNoAnswer);
    sim.setPower(true);
    sim.push("PS1;");
    ASSERT_TRUE(vxtest::runUntil([&] { return radio->RadioPortState() == rpsAnswering; }, 1000));

    sim.closeDevice();
    ASSERT_TRUE(vxtest::runUntil([&] { return radio->RadioPortState() == rpsLost; }, 1000));
    // 6100 ms covers two retries on the vanished name.
    vxtest::run(2 * 3000 + 100); // the attempts on its name find nothing: still the lost port
    EXPECT_EQ(radio->RadioPortState(), rpsLost);
    // Opening a missing name replaces the lost state with rpsMissing.
    EXPECT_EQ(openOn(dir.filePath("ttyUSB8")), rpsMissing) << "another name is not the lost port";

    ASSERT_TRUE(sim.reopenDevice());
    EXPECT_EQ(openOn(sim.portName()), rpsNoAnswer);
    port->close();
    EXPECT_EQ(radio->RadioPortState(), rpsClosed);
    // An answer fed in directly, as a server relays it, does not change the state of a port that
    // has been closed.
    cat().HandleCATCommand("PS1;"); // relayed by a server: not the port's radio
    EXPECT_EQ(radio->RadioPortState(), rpsClosed);
    // The initial rpsNotSet is never reported, and the long waits add no entries, so the list
    // holds eight states in order, with rpsMissing and rpsNoAnswer each appearing twice.
    EXPECT_EQ(reported, (QList<TRadioPortState>{rpsMissing, rpsOpenFailed, rpsNoAnswer, rpsAnswering, rpsLost,
                                                 rpsMissing, rpsNoAnswer, rpsClosed}));
}
