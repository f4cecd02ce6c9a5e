/*
 * Tests the CAT engine TFTCATInterface: which commands it sends and when, how its link state,
 * power switch and model follow the radio's answers, and how a serial port carries the text both
 * ways. The CATLink fixture runs the engine on the manual clock and records every sent command
 * with its time through OnCATCommandTX, so timing checks compare those stamps with a clock that is
 * advanced by hand. The CATPort fixture runs on the system clock instead and binds the engine to a
 * pty. Received bytes reach DoRxChar, and sent commands are written to the port.
 */
#include "core/cat/FTCATInterface.h"
#include "core/cat/TX.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/support/Pty.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using vx::Clock;

namespace {

// One recorded command: the manual clock's time in milliseconds when it was sent, and its text.
// Defaulted equality lets whole records be compared.
struct Sent {
    qint64 at;
    QString text;
    bool operator==(const Sent&) const = default;
};

class CATLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock turns manual before the engine is built, because the tests count the
        // power-request period from the engine's creation; the first PS; is expected at 4000 ms.
        Clock::useManual();
        cat = std::make_unique<TFTCATInterface>();
        // Each sent command is stamped with the manual clock's time at the moment of sending, so
        // gaps between commands can be checked exactly.
        cat->OnCATCommandTX = [this](const QString& s) { sent.push_back({Clock::monotonicMs(), s}); };
    }
    void TearDown() override
    {
        // The engine and its timers go while the manual clock is still in use, and only then does
        // the system clock return.
        cat.reset();
        Clock::useSystem();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : sent)
            out << s.text;
        return out;
    }
    // Drops every copy of one text. The tests use it to ignore the periodic PS; requests that fall
    // between other commands.
    QStringList textsWithout(const QString& skip) const
    {
        QStringList out = texts();
        out.removeAll(skip);
        return out;
    }
    // A received PS1; is a well-formed answer, so it takes the link to csConnected and switches
    // the stored power on.
    void connect() { cat->HandleCATCommand("PS1;"); }

    std::unique_ptr<TFTCATInterface> cat;
    std::vector<Sent> sent;
};

} // namespace

// A new engine is initializing, not connected, powered off, set to FT2000 with auto-detection on,
// and has no port. Of the four timers only the power-switch timer runs.
TEST_F(CATLink, InitialLinkState)
{
    EXPECT_EQ(cat->ComState(), csInitializing);
    EXPECT_FALSE(cat->CAT());
    EXPECT_FALSE(cat->PowerSwitch());
    EXPECT_EQ(cat->Transceiver(), FT2000);
    EXPECT_TRUE(cat->TransceiverAutoDetect());
    EXPECT_FALSE(cat->UsingCOMPort());
    EXPECT_EQ(cat->COMPort(), nullptr);
    EXPECT_TRUE(cat->PowerSwitchTimer()->isActive());
    EXPECT_FALSE(cat->RequestTimer()->isActive());
    EXPECT_FALSE(cat->PollRequestTimer()->isActive());
    EXPECT_FALSE(cat->COMPortTimer()->isActive());
    EXPECT_EQ(cat->TX()->MaximumPowerWatt(), 100);
}

// For each model, ParameterRequest sends that model's ten poll lines. The first goes 50 ms after
// the call and each next one 50 ms after the one before, so nothing has gone at 49 ms and all ten
// have gone by 50 + 9 × 50 = 500 ms.
TEST_F(CATLink, PollTablesGoOutFiftyMillisecondsApartPerModel)
{
    for (TTransceiver model : {FT2000, FT2000D, FT950, FTDX5000}) {
        sent.clear();
        cat->SetTransceiver(model);
        const qint64 start = Clock::monotonicMs();
        cat->ParameterRequest();
        Clock::advance(49);
        EXPECT_TRUE(sent.empty());
        Clock::advance(1 + 9 * 50);
        ASSERT_EQ(sent.size(), 10u) << model;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(sent[i].at, start + 50 * (i + 1));
            EXPECT_EQ(sent[i].text, TFTCATInterface::PollLine(model, i + 1) + ";");
        }
        // After the tenth line the request timer stops, and the poll-request timer runs on to
        // repeat the poll later.
        EXPECT_FALSE(cat->RequestTimer()->isActive());
        EXPECT_TRUE(cat->PollRequestTimer()->isActive());
        // The poll-request and power-switch timers are stopped so the next model's round records
        // only its own poll lines.
        cat->PollRequestTimer()->stop();
        cat->PowerSwitchTimer()->stop();
        cat->PowerSwitchTimer()->setEnabled(true);
    }
    // A poll line joins its commands with semicolons but has no final one. The sent text adds it,
    // as the loop above expects.
    EXPECT_EQ(TFTCATInterface::PollLine(FT2000, 1), "PS;AI;ID;FA;FB;AG0;AG1");
    EXPECT_EQ(TFTCATInterface::PollLine(FT950, 10), "EX011;EX044;EX069;EX090");
    EXPECT_EQ(TFTCATInterface::PollLine(FTDX5000, 7), "NL0;NL1;NR0;NR1;OI;OS0;OS1;PA0;PA1;PC;PL;PR;RA0;RA1;RF0;RF1");
    EXPECT_EQ(TFTCATInterface::PollLine(FT2000D, 10), "EX012;EX036;EX092;EX097;EX100;EX103;EX106;EX124;EX144");
}

// The full poll starts again 240000 ms after its last line, and the new round's first line follows
// 50 ms later. So nothing new goes at 1 ms short of 240000, and the next 51 ms bring the eleventh
// line.
TEST_F(CATLink, FullPollRepeatsAfter240Seconds)
{
    // Stopped so that its PS; requests, due every 4 s over these 240 s, do not add to the count.
    cat->PowerSwitchTimer()->stop();
    cat->ParameterRequest();
    Clock::advance(500);
    ASSERT_EQ(sent.size(), 10u);
    const qint64 last = sent.back().at;
    // Moves the clock to 1 ms before 240000 ms after the last line, whatever time has already
    // passed since it.
    Clock::advance(240000 - (Clock::monotonicMs() - last) - 1);
    EXPECT_EQ(sent.size(), 10u);
    Clock::advance(1 + 50);
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent.back().text, "PS;AI;ID;FA;FB;AG0;AG1;");
}

// Power requests go every 4000 ms from the engine's creation: at 4000, 8000 and 12000. Close stops
// them, and a later change of the link state restarts them with a full 4 s period before the first
// one.
TEST_F(CATLink, PowerRequestEveryFourSecondsFromCreationAndNoneAfterClose)
{
    Clock::advance(12000);
    ASSERT_EQ(texts(), QStringList({"PS;", "PS;", "PS;"}));
    EXPECT_EQ(sent[0].at, 4000);
    EXPECT_EQ(sent[2].at, 12000);
    cat->Close();
    Clock::advance(20000);
    EXPECT_EQ(sent.size(), 3u);
    // A change of the link state starts them again.
    cat->SetComState(csOffline);
    Clock::advance(4000);
    EXPECT_EQ(sent.size(), 4u);
}

// Any well-formed answer, here a frequency, connects the link. It raises OnComState and OnCAT once
// each and sends PS; at once instead of waiting for the 4 s timer.
TEST_F(CATLink, WellFormedAnswerConnectsAndAsksForPowerAtOnce)
{
    std::vector<TComState> states;
    std::vector<bool> catFlags;
    cat->OnComState = [&](TComState s) { states.push_back(s); };
    cat->OnCAT = [&](bool v) { catFlags.push_back(v); };
    cat->HandleCATCommand("FA00014074000;");
    EXPECT_EQ(cat->ComState(), csConnected);
    EXPECT_EQ(states, std::vector<TComState>({csConnected}));
    EXPECT_EQ(catFlags, std::vector<bool>({true}));
    EXPECT_EQ(texts(), QStringList({"PS;"}));

    // "?;" and noise change nothing.
    sent.clear();
    // Set back to offline. Then a bare "?;", a number with no command letters, and an answer
    // without its semicolon all leave the state unchanged and raise no state event.
    cat->SetComState(csOffline);
    states.clear();
    cat->HandleCATCommand("?;");
    cat->HandleCATCommand("12;");
    cat->HandleCATCommand("FA0001");
    EXPECT_EQ(cat->ComState(), csOffline);
    EXPECT_EQ(states, std::vector<TComState>({}));
}

// PrepareTX sets the rule flags for the next setter from the link state. When offline, the call
// counts as received, so the setter stores. When connected, it counts as a user command, so the
// setter sends. PrepareRX marks a received value whatever the state.
TEST_F(CATLink, CommandRuleFlagsFollowTheLinkState)
{
    cat->PrepareTX(); // offline: the next setter stores
    EXPECT_TRUE(cat->CmdRcvd());
    EXPECT_FALSE(cat->UserCommand());
    connect();
    cat->PrepareTX(); // connected: the next setter sends
    EXPECT_FALSE(cat->CmdRcvd());
    EXPECT_TRUE(cat->UserCommand());
    cat->PrepareRX();
    EXPECT_TRUE(cat->CmdRcvd());
    EXPECT_FALSE(cat->UserCommand());
}

// One text may hold several answers. "ID;" has an empty parameter and "FA+" holds only a sign, so
// each is skipped alone, while PS1; still connects and reports power on. After the received text
// is handled, the flags are left in the user-command state.
TEST_F(CATLink, BadAnswersAreSkippedAndTheEngineEndsInUserCommandState)
{
    std::vector<bool> power;
    cat->OnPowerSwitch = [&](bool v) { power.push_back(v); };
    QStringList ids;
    cat->OnIdentification = [&](const QString& v) { ids << v; };
    // An empty parameter and a lone sign skip only their own answer.
    cat->HandleCATCommand("ID;FA+;PS1;");
    EXPECT_EQ(cat->ComState(), csConnected);
    EXPECT_EQ(power, std::vector<bool>({true}));
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_FALSE(cat->CmdRcvd());
    EXPECT_TRUE(cat->UserCommand());
}

TEST_F(CATLink, PowerSwitchSetter)
{
    // Offline: a user's "on" sends PS1 and stores nothing.
    cat->PrepareTX();
    // While offline, a user's "on" is sent but not stored. The stored switch changes only when the
    // radio answers.
    cat->SetPowerSwitch(true);
    EXPECT_EQ(texts(), QStringList({"PS1;"}));
    EXPECT_FALSE(cat->PowerSwitch());

    // A received "on" stores, raises and starts the poll.
    sent.clear();
    std::vector<bool> events;
    std::vector<TIPCInformation> ipc;
    cat->OnPowerSwitch = [&](bool v) { events.push_back(v); };
    cat->OnIPCInformation = [&](TIPCInformation i) { ipc.push_back(i); };
    cat->HandleCATCommand("PS1;");
    EXPECT_TRUE(cat->PowerSwitch());
    EXPECT_EQ(events, std::vector<bool>({true}));
    EXPECT_EQ(ipc, std::vector<TIPCInformation>({ipcPowerSwitch}));
    // A received "on" starts the request timer. Its poll sends two lines other than PS; in the
    // next 120 ms, at 50 and 100 ms.
    EXPECT_TRUE(cat->RequestTimer()->isActive());
    Clock::advance(120);
    EXPECT_EQ(textsWithout("PS;").size(), 2);

    // A received "off" stops the request timer; the 4 s requests go on.
    sent.clear();
    cat->HandleCATCommand("PS0;");
    EXPECT_FALSE(cat->PowerSwitch());
    EXPECT_EQ(events.back(), false);
    EXPECT_FALSE(cat->RequestTimer()->isActive());
    // The 4 s power requests go on after "off": two of them in 8000 ms.
    Clock::advance(8000);
    EXPECT_EQ(texts(), QStringList({"PS;", "PS;"}));

    // A user's "off" on a connected link sends PS0 and goes offline.
    cat->HandleCATCommand("PS1;");
    sent.clear();
    cat->PrepareTX();
    // On a connected link a user's "off" sends PS0; and takes the link to csOffline, so CAT reads
    // false.
    cat->SetPowerSwitch(false);
    EXPECT_EQ(texts(), QStringList({"PS0;"}));
    EXPECT_EQ(cat->ComState(), csOffline);
    EXPECT_FALSE(cat->CAT());
}

// An ID answer that arrives during a running poll changes the model at once. The second poll line
// therefore already comes from the FT950 table.
TEST_F(CATLink, IdentificationSelectsTheModelForTheNextPollLine)
{
    std::vector<TTransceiver> models;
    cat->OnTransceiver = [&](TTransceiver t) { models.push_back(t); };
    cat->ParameterRequest();
    Clock::advance(50);
    cat->HandleCATCommand("ID0310;");
    EXPECT_EQ(cat->Transceiver(), FT950);
    EXPECT_EQ(cat->Identification(), "0310");
    EXPECT_EQ(models, std::vector<TTransceiver>({FT950}));
    Clock::advance(50);
    const QStringList lines = textsWithout("PS;");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], TFTCATInterface::PollLine(FT950, 2) + ";");

    // The same identification again does nothing, even after a change by hand.
    cat->SetTransceiver(FT2000);
    models.clear();
    cat->HandleCATCommand("ID0310;");
    EXPECT_EQ(cat->Transceiver(), FT2000);
    EXPECT_TRUE(models.empty());

    // Switching auto-detection on again makes the next answer count, and asks for it at once;
    // switching it off, or on while on, asks nothing.
    sent.clear();
    cat->SetTransceiverAutoDetect(false);
    EXPECT_TRUE(sent.empty());
    // Only the change from off to on sends ID;. Repeating true, or setting false, sends nothing.
    cat->SetTransceiverAutoDetect(true);
    cat->SetTransceiverAutoDetect(true);
    EXPECT_EQ(texts(), QStringList{"ID;"});
    cat->HandleCATCommand("ID0310;");
    EXPECT_EQ(cat->Transceiver(), FT950);
}

// Each known identity selects one model and that model's maximum power. Each engine starts on a
// model other than the expected one, so a pass shows that the answer made the change.
TEST_F(CATLink, IdentificationTable)
{
    const struct {
        const char* id;
        TTransceiver model;
        int watts;
    } cases[] = {{"0251", FT2000, 100}, {"0252", FT2000D, 200}, {"0310", FT950, 100}, {"0362", FTDX5000, 200}};
    for (const auto& c : cases) {
        TFTCATInterface engine;
        engine.SetTransceiver(c.model == FT950 ? FT2000 : FT950);
        engine.HandleCATCommand(QString("ID%1;").arg(c.id));
        EXPECT_EQ(engine.Transceiver(), c.model) << c.id;
        EXPECT_EQ(engine.TX()->MaximumPowerWatt(), c.watts) << c.id;
    }
    // With auto-detection off the identity is still stored, but the model stays at FT2000.
    TFTCATInterface manual;
    manual.SetTransceiverAutoDetect(false);
    manual.HandleCATCommand("ID0362;");
    EXPECT_EQ(manual.Transceiver(), FT2000);
    EXPECT_EQ(manual.Identification(), "0362");

    // An identity outside the table leaves the model as it was set.
    TFTCATInterface unknown;
    unknown.SetTransceiver(FT950);
    unknown.HandleCATCommand("ID0999;");
    EXPECT_EQ(unknown.Transceiver(), FT950);
}

// Each model has a text name that round-trips through the setter and getter, and a separate
// caption for display. An unknown text falls back to FT2000.
TEST_F(CATLink, TransceiverTexts)
{
    const struct {
        TTransceiver model;
        const char* text;
        const char* caption;
    } cases[] = {{FT2000, "FT2000", "FT-2000"},
                 {FT2000D, "FT2000D", "FT-2000D"},
                 {FT950, "FT950", "FT-950"},
                 {FTDX5000, "FTDX5000", "FT DX 5000"}};
    for (const auto& c : cases) {
        cat->SetTransceiverAsString(c.text);
        EXPECT_EQ(cat->Transceiver(), c.model);
        EXPECT_EQ(cat->TransceiverAsString(), c.text);
        EXPECT_EQ(cat->TransceiverCaption(), c.caption);
    }
    cat->SetTransceiverAsString("FT1000MP");
    EXPECT_EQ(cat->Transceiver(), FT2000);
}

// A received AI0 is reported and answered by sending AI1;, while a received AI1 is stored and
// sends nothing. A user's setter sends AI1; even when asked for false.
TEST_F(CATLink, AutoInformationOffIsSwitchedBackOn)
{
    std::vector<bool> events;
    cat->OnAutoInformation = [&](bool v) { events.push_back(v); };
    cat->HandleCATCommand("AI0;");
    EXPECT_EQ(events, std::vector<bool>({false}));
    EXPECT_TRUE(texts().contains("AI1;"));
    sent.clear();
    cat->HandleCATCommand("AI1;");
    EXPECT_TRUE(cat->AutoInformation());
    EXPECT_FALSE(texts().contains("AI1;"));
    cat->PrepareTX();
    cat->SetAutoInformation(false); // a user command always sends AI1
    EXPECT_EQ(texts(), QStringList({"AI1;"}));
}

// SendCATCommand appends a semicolon only when the text does not already end in one. This also
// holds when one text carries several commands.
TEST_F(CATLink, SendAppendsSemicolonOnlyWhenMissingAndMeterTextsFollowShowMeter)
{
    cat->SendCATCommand("FA");
    cat->SendCATCommand("QI;IF;OI");
    cat->SendCATCommand("IF;");
    EXPECT_EQ(texts(), QStringList({"FA;", "QI;IF;OI;", "IF;"}));

    QStringList rx;
    cat->OnCATCommandRX = [&](const QString& s) { rx << s; };
    // Leading spaces and the trailing CR LF are trimmed before OnCATCommandRX sees the text, and
    // the meter answers are passed on as one piece.
    cat->HandleCATCommand("  RM0000;SM0000;SM1000;\r\n");
    EXPECT_EQ(rx, QStringList({"RM0000;SM0000;SM1000;"}));
}

TEST_F(CATLink, ResetDisplayZeroesMeters)
{
    std::vector<int> meter;
    std::vector<std::pair<int, int>> smeter;
    QString bargraph;
    cat->OnMeter = [&](uint8_t v) { meter.push_back(v); };
    cat->OnSMeter = [&](uint8_t vfo, uint8_t v) { smeter.push_back({vfo, v}); };
    cat->OnBargraph = [&](const QString& s) { bargraph = s; };
    // ResetDisplay reports the meter as 0, then S-meters 0 and 1 as 0 in that order, and sets the
    // bargraph text to "200".
    cat->ResetDisplay();
    EXPECT_EQ(meter, std::vector<int>({0}));
    EXPECT_EQ(smeter, (std::vector<std::pair<int, int>>({{0, 0}, {1, 0}})));
    EXPECT_EQ(bargraph, "200");
}

// Each handler is a single slot: assigning a second one replaces the first, so only the later one
// runs.
TEST_F(CATLink, AHandlerAssignmentReplacesThePreviousOne)
{
    int first = 0, second = 0;
    cat->OnCAT = [&](bool) { ++first; };
    cat->OnCAT = [&](bool) { ++second; };
    connect();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Port-backed tests run on the system clock: the pty delivers bytes through the event loop.
class CATPort : public ::testing::Test {
protected:
    // The port is bound to the pty's slave side at 38400 baud with two stop bits. The power timer
    // is stopped so that only the commands under test reach the pty.
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        port.setPort(pty.slaveName());
        port.setBaudRate(38400);
        port.setStopBits(vx::SerialPort::StopBits::Two);
        port.OnRxChar = [this](int n) { cat.DoRxChar(n); };
        cat.OnCATCommandTX = [this](const QString& s) { port.writeStr(s); };
        cat.SetCOMPort(&port);
        cat.SetUsingCOMPort(true);
        cat.PowerSwitchTimer()->stop();
    }

    // Members are destroyed in reverse order, so the engine goes before the port it points at, and
    // the port before the pty.
    vxtest::Pty pty;
    vx::SerialPort port;
    TFTCATInterface cat;
};

// The bytes arrive split in the middle of answers. The engine keeps each unfinished tail until its
// semicolon, then reports every whole answer exactly once.
TEST_F(CATPort, ChunksAreCutIntoWholeAnswers)
{
    QStringList answers;
    cat.OnCATCommandRX = [&](const QString& s) { answers << s; };
    ASSERT_TRUE(cat.Open());
    for (const char* chunk : {"FA0701", "0000;FB07", "010000;"}) {
        pty.write(chunk);
        vxtest::spin(30);
    }
    ASSERT_TRUE(vxtest::waitUntil([&] { return answers.size() >= 2; }));
    // The extra spin after the wait shows that no further or duplicated answer arrives.
    vxtest::spin(30);
    EXPECT_EQ(answers, QStringList({"FA07010000;", "FB07010000;"}));
}

// The radio is to name its model: a port that opens is asked at once for the power state and
// the identity.  A port already open (a new face opens the engine again) and a model chosen by
// hand ask nothing.
TEST_F(CATPort, AnOpeningPortIsAskedAtOnceWhenTheRadioIsToNameItself)
{
    ASSERT_TRUE(cat.TransceiverAutoDetect());
    ASSERT_TRUE(cat.Open());
    EXPECT_EQ(pty.readFor(2000, 6), QByteArray("PS;ID;"));
    // A second Open on a port that is already open writes nothing.
    ASSERT_TRUE(cat.Open());
    EXPECT_EQ(pty.readFor(200), QByteArray());

    cat.Close();
    cat.SetTransceiverAutoDetect(false);
    ASSERT_TRUE(cat.Open());
    EXPECT_TRUE(port.connected());
    EXPECT_EQ(pty.readFor(200), QByteArray());
}

TEST_F(CATPort, CarriesTrafficBothWays)
{
    ASSERT_TRUE(cat.Open());
    EXPECT_EQ(pty.readFor(2000, 6), QByteArray("PS;ID;"));
    cat.HandleCATCommand("PS1;"); // connected: sends PS at once
    EXPECT_EQ(pty.readFor(2000, 3), QByteArray("PS;"));
    cat.PrepareTX();
    cat.SetIdentification("x"); // a user's identification request is a query
    EXPECT_EQ(pty.readFor(2000, 3), QByteArray("ID;"));
    // The radio's answer on the pty reaches the engine through the port and DoRxChar and selects
    // the model.
    pty.write("ID0362;");
    ASSERT_TRUE(vxtest::waitUntil([&] { return cat.Transceiver() == FTDX5000; }));
}

TEST_F(CATPort, NoiseWithoutSemicolonIsDroppedAndTheNextAnswerWorks)
{
    ASSERT_TRUE(cat.Open());
    QStringList ids;
    cat.OnIdentification = [&](const QString& s) { ids << s; };
    // 10,000 bytes without ";" in several reads: none of it may lead the next answer.
    for (const int n : {3000, 3000, 3000, 1000}) {
        pty.write(QByteArray(n, 'x'));
        vxtest::spin(20);
    }
    pty.write("FA07030000;");
    ASSERT_TRUE(vxtest::waitUntil([&] { return cat.FrequencyA() == 7030000; }));

    // Noise that overflows within a read runs to its ";"; the answers after it count.
    pty.write(QByteArray(5000, 'x') + "ID0251;ID0310;");
    EXPECT_TRUE(vxtest::waitUntil([&] { return ids.contains("0310"); }));
}

TEST_F(CATPort, OpenAndCloseHandleThePort)
{
    vx::SerialPort unnamed;
    TFTCATInterface engine;
    std::vector<TCOMPortState> states;
    engine.OnComPortState = [&](TCOMPortState s) { states.push_back(s); };
    engine.SetCOMPort(&unnamed);
    engine.SetUsingCOMPort(true);
    EXPECT_TRUE(engine.Open()); // no name: reported as invalid, no retry
    EXPECT_EQ(states, std::vector<TCOMPortState>({comInvalid}));
    EXPECT_FALSE(engine.COMPortTimer()->isActive());

    vx::SerialPort missing;
    missing.setPort("/dev/ttyVornixMissing0");
    engine.SetCOMPort(&missing);
    // A port whose name cannot be opened makes Open return false.
    EXPECT_FALSE(engine.Open());

    ASSERT_TRUE(cat.Open());
    EXPECT_TRUE(port.connected());
    cat.Close();
    EXPECT_FALSE(port.connected());

    // Without a bound port UsingCOMPort stays off; a destroyed port unbinds itself.
    TFTCATInterface lone;
    lone.SetUsingCOMPort(true);
    EXPECT_FALSE(lone.UsingCOMPort());
    auto* temp = new vx::SerialPort;
    lone.SetCOMPort(temp);
    delete temp;
    EXPECT_EQ(lone.COMPort(), nullptr);
}
