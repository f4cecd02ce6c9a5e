/*
 * Checks the transmitter side of the CAT engine: its starting values, how each setter turns a
 * value into a clamped command for each radio model, how values received from the radio are stored
 * and raised as events, how the power control value maps to output watts under the maximum-power
 * menu's limit, and how the delay knob position maps to the CW break-in or VOX delay. Tests drive
 * the fixture's engine through received() for values coming from the radio and user() for changes
 * that go out as commands, then read outgoing commands from sent. The power tests build their own
 * TFTCATInterface per case so no model or menu state carries over.
 */
#include "CATFixture.h"

#include "core/cat/TX.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

// Fixture whose only addition is tx(), a shortcut to the engine's transmitter object that every
// test here reads and drives.
class CATTX : public CATFixture {
protected:
    TTX* tx() { return cat->TX(); }
};

// Defaults on a fresh engine; PowerControl 5 already maps to 5 W, which is why a later command
// clamped to 5 raises no watt event.
TEST_F(CATTX, InitialValues)
{
    EXPECT_FALSE(tx()->ClassA());
    EXPECT_EQ(tx()->CWBreakInDelay(), 200);
    EXPECT_EQ(tx()->MaximumPowerMenu(), 3);
    EXPECT_EQ(tx()->MaximumPowerWatt(), 100);
    EXPECT_EQ(tx()->MicGain(), 0);
    EXPECT_EQ(tx()->MonitorLevel(), 1);
    EXPECT_EQ(tx()->PowerControl(), 5);
    EXPECT_EQ(tx()->PowerControlWatt(), 5);
    EXPECT_EQ(tx()->Processor(), pOff);
    EXPECT_EQ(tx()->VoxDelay(), 200);
    EXPECT_EQ(tx()->VoxGain(), 0);
}

namespace {

// The transmitter state, to show that a command changed none of it.  PowerControlWatt is left
// out: every power command derives it afresh from the stored PowerControl.
QString snapshot(const TFTCATInterface& c)
{
    const TTX& t = *c.TX();
    // Thirteen values joined by commas, so a single string compare tells whether anything moved.
    return QStringList({QString::number(t.ClassA()), QString::number(t.CWBreakInDelay()),
                        QString::number(t.MaximumPowerMenu()), QString::number(t.MaximumPowerWatt()),
                        QString::number(t.MicGain()), QString::number(t.Monitor()), QString::number(t.MonitorLevel()),
                        QString::number(t.PowerControl()), QString::number(t.Processor()), QString::number(t.ProcessorLevel()), QString::number(t.Vox()),
                        QString::number(t.VoxDelay()), QString::number(t.VoxGain())})
        .join(',');
}

} // namespace

TEST_F(CATTX, EveryPropertyFollowsTheCommandRuleWithItsClamps)
{
    // Each row gives a property and model, the setter, getter and event to bind, a value to set,
    // the commands expected out and the value expected afterwards. The clamps differ by model:
    // CWBreakInDelay 10 becomes SD0030 on FT950 and SD0020 on FTDX5000 but stays 10 on FT2000;
    // PowerControl tops out at 100 on FT950 and 255 on FT2000; MonitorLevel 0 goes out as 1.
    // FTDX5000's pMicEq still goes out as PR2 while the value afterwards reads pOff.
    const PropertyCase cases[] = {
        {"ClassA", FT2000, VX_SET(TX()->SetClassA(v)), VX_GET(TX()->ClassA()), VX_ON(OnClassA), true, {"CA0001;"}, true},
        {"MicGain", FT2000, VX_SET(TX()->SetMicGain(v)), VX_GET(TX()->MicGain()), VX_ON(OnMicGain), 50, {"MG050;"}, 50},
        {"Monitor", FT2000, VX_SET(TX()->SetMonitor(v)), VX_GET(TX()->Monitor()), VX_ON(OnMonitor), true, {"ML0001;"}, true},
        {"MonitorLevel", FT2000, VX_SET(TX()->SetMonitorLevel(v)), VX_GET(TX()->MonitorLevel()), VX_ON(OnMonitorLevel), 0, {"ML1001;"}, 1},
        {"MonitorLevel", FT950, VX_SET(TX()->SetMonitorLevel(v)), VX_GET(TX()->MonitorLevel()), VX_ON(OnMonitorLevel), 300, {"ML1255;"}, 255},
        {"MonitorLevel", FTDX5000, VX_SET(TX()->SetMonitorLevel(v)), VX_GET(TX()->MonitorLevel()), VX_ON(OnMonitorLevel), 77, {"ML1077;"}, 77},
        {"PowerControl", FT950, VX_SET(TX()->SetPowerControl(v)), VX_GET(TX()->PowerControl()), VX_ON(OnPowerControl), 2, {"PC005;"}, 5},
        {"PowerControl", FT950, VX_SET(TX()->SetPowerControl(v)), VX_GET(TX()->PowerControl()), VX_ON(OnPowerControl), 150, {"PC100;"}, 100},
        {"PowerControl", FT2000, VX_SET(TX()->SetPowerControl(v)), VX_GET(TX()->PowerControl()), VX_ON(OnPowerControl), 300, {"PC255;"}, 255},
        {"PowerControl", FT2000D, VX_SET(TX()->SetPowerControl(v)), VX_GET(TX()->PowerControl()), VX_ON(OnPowerControl), -1, {"PC000;"}, 0},
        {"PowerControl", FTDX5000, VX_SET(TX()->SetPowerControl(v)), VX_GET(TX()->PowerControl()), VX_ON(OnPowerControl), 150, {"PC150;"}, 150},
        {"Processor", FT2000, VX_SET(TX()->SetProcessor(TProcessor(v))), VX_GET(TX()->Processor()), VX_ON(OnProcessor), pOn, {"PR1;"}, pOn},
        {"Processor", FTDX5000, VX_SET(TX()->SetProcessor(TProcessor(v))), VX_GET(TX()->Processor()), VX_ON(OnProcessor), pMicEq, {"PR2;"}, pOff},
        {"ProcessorLevel", FT950, VX_SET(TX()->SetProcessorLevel(v)), VX_GET(TX()->ProcessorLevel()), VX_ON(OnProcessorLevel), 150, {"PL100;"}, 100},
        {"ProcessorLevel", FT950, VX_SET(TX()->SetProcessorLevel(v)), VX_GET(TX()->ProcessorLevel()), VX_ON(OnProcessorLevel), -5, {"PL000;"}, 0},
        {"ProcessorLevel", FT2000D, VX_SET(TX()->SetProcessorLevel(v)), VX_GET(TX()->ProcessorLevel()), VX_ON(OnProcessorLevel), 150, {"PL150;"}, 150},
        {"ProcessorLevel", FT2000, VX_SET(TX()->SetProcessorLevel(v)), VX_GET(TX()->ProcessorLevel()), VX_ON(OnProcessorLevel), 300, {"PL255;"}, 255},
        {"ProcessorLevel", FTDX5000, VX_SET(TX()->SetProcessorLevel(v)), VX_GET(TX()->ProcessorLevel()), VX_ON(OnProcessorLevel), -1, {"PL000;"}, 0},
        {"Vox", FT2000, VX_SET(TX()->SetVox(v)), VX_GET(TX()->Vox()), VX_ON(OnVox), true, {"VX1;"}, true},
        {"VoxGain", FT950, VX_SET(TX()->SetVoxGain(v)), VX_GET(TX()->VoxGain()), VX_ON(OnVoxGain), 150, {"VG100;"}, 100},
        {"VoxGain", FT950, VX_SET(TX()->SetVoxGain(v)), VX_GET(TX()->VoxGain()), VX_ON(OnVoxGain), -5, {"VG000;"}, 0},
        {"VoxGain", FT2000, VX_SET(TX()->SetVoxGain(v)), VX_GET(TX()->VoxGain()), VX_ON(OnVoxGain), 300, {"VG255;"}, 255},
        {"VoxGain", FTDX5000, VX_SET(TX()->SetVoxGain(v)), VX_GET(TX()->VoxGain()), VX_ON(OnVoxGain), 180, {"VG180;"}, 180},
        {"CWBreakInDelay", FT2000, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), 10, {"SD0010;"}, 10},
        {"CWBreakInDelay", FT2000, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), -5, {"SD0000;"}, 0},
        {"CWBreakInDelay", FT2000D, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), 6000, {"SD5000;"}, 5000},
        {"CWBreakInDelay", FT950, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), 10, {"SD0030;"}, 30},
        {"CWBreakInDelay", FT950, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), 4000, {"SD3000;"}, 3000},
        {"CWBreakInDelay", FTDX5000, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), 10, {"SD0020;"}, 20},
        {"CWBreakInDelay", FTDX5000, VX_SET(TX()->SetCWBreakInDelay(v)), VX_GET(TX()->CWBreakInDelay()), VX_ON(OnCWBreakInDelay), 6000, {"SD5000;"}, 5000},
        {"VoxDelay", FT2000, VX_SET(TX()->SetVoxDelay(v)), VX_GET(TX()->VoxDelay()), VX_ON(OnVoxDelay), 9000, {"VD5000;"}, 5000},
        {"VoxDelay", FT2000D, VX_SET(TX()->SetVoxDelay(v)), VX_GET(TX()->VoxDelay()), VX_ON(OnVoxDelay), -5, {"VD0000;"}, 0},
        {"VoxDelay", FT950, VX_SET(TX()->SetVoxDelay(v)), VX_GET(TX()->VoxDelay()), VX_ON(OnVoxDelay), 0, {"VD0030;"}, 30},
        {"VoxDelay", FT950, VX_SET(TX()->SetVoxDelay(v)), VX_GET(TX()->VoxDelay()), VX_ON(OnVoxDelay), 3500, {"VD3000;"}, 3000},
        {"VoxDelay", FTDX5000, VX_SET(TX()->SetVoxDelay(v)), VX_GET(TX()->VoxDelay()), VX_ON(OnVoxDelay), 0, {"VD0020;"}, 20},
        {"VoxDelay", FTDX5000, VX_SET(TX()->SetVoxDelay(v)), VX_GET(TX()->VoxDelay()), VX_ON(OnVoxDelay), 5001, {"VD5000;"}, 5000},
    };
    // checkCommandRule gets snapshot so it can compare the rest of the transmitter state around
    // each command.
    for (const auto& c : cases)
        checkCommandRule(c, snapshot);
}

TEST_F(CATTX, ReceivedValuesStoreAndRaise)
{
    std::vector<QString> events;
    // Every handler records a tagged value, so the order and content of all events can be compared
    // as one vector.
    cat->OnClassA = [&](bool v) { events.push_back(QString("classa %1").arg(v)); };
    cat->OnMicGain = [&](uint8_t v) { events.push_back(QString("mic %1").arg(v)); };
    cat->OnMonitor = [&](bool v) { events.push_back(QString("mon %1").arg(v)); };
    cat->OnMonitorLevel = [&](uint8_t v) { events.push_back(QString("monlevel %1").arg(v)); };
    cat->OnProcessorLevel = [&](uint8_t v) { events.push_back(QString("proclevel %1").arg(v)); };
    cat->OnVox = [&](bool v) { events.push_back(QString("vox %1").arg(v)); };
    cat->OnVoxChange = [&](bool v) { events.push_back(QString("voxchange %1").arg(v)); };
    cat->OnVoxDelay = [&](int32_t v) { events.push_back(QString("voxdelay %1").arg(v)); };
    cat->OnVoxGain = [&](int32_t v) { events.push_back(QString("voxgain %1").arg(v)); };
    cat->OnCWBreakInDelay = [&](int32_t v) { events.push_back(QString("bkin %1").arg(v)); };
    connect();
    received([&] { tx()->SetClassA(true); });
    received([&] { tx()->SetMicGain(128); });
    // CmdRcvd is checked between received values: it is clear after MicGain, VoxDelay and VoxGain,
    // while Monitor leaves it set.
    EXPECT_FALSE(cat->CmdRcvd());
    received([&] { tx()->SetMonitor(true); });
    EXPECT_TRUE(cat->CmdRcvd());
    received([&] { tx()->SetMonitorLevel(77); });
    received([&] { tx()->SetProcessorLevel(60); });
    // One received Vox on raises both OnVox and OnVoxChange, as the expected list shows.
    received([&] { tx()->SetVox(true); });
    received([&] { tx()->SetVoxDelay(700); });
    EXPECT_FALSE(cat->CmdRcvd());
    received([&] { tx()->SetVoxGain(90); });
    EXPECT_FALSE(cat->CmdRcvd());
    // 6000 is over the range and is held as 5000 even when it comes from the radio.
    received([&] { tx()->SetCWBreakInDelay(6000); });
    EXPECT_EQ(events, std::vector<QString>({"classa 1", "mic 128", "mon 1", "monlevel 77", "proclevel 60", "vox 1",
                                            "voxchange 1", "voxdelay 700", "voxgain 90", "bkin 5000"}));
    EXPECT_EQ(tx()->CWBreakInDelay(), 5000);
    // Received values produce no outgoing commands.
    EXPECT_TRUE(sent.isEmpty());

    // Receiving values that are already held raises nothing: events fire only on change.
    events.clear();
    received([&] { tx()->SetVox(true); });
    received([&] { tx()->SetMicGain(128); });
    EXPECT_TRUE(events.empty());
}

TEST_F(CATTX, ReceivedMicEqualizerProcessorCountsAsOff)
{
    std::vector<TProcessor> events;
    cat->OnProcessor = [&](TProcessor p) { events.push_back(p); };
    received([&] { tx()->SetProcessor(pOn); });
    // pMicEq from the radio is stored and reported as pOff, so the event list is pOn then pOff.
    received([&] { tx()->SetProcessor(pMicEq); });
    EXPECT_EQ(tx()->Processor(), pOff);
    EXPECT_EQ(events, std::vector<TProcessor>({pOn, pOff}));
    EXPECT_TRUE(cat->CmdRcvd()); // left set, as the radio's answers always re-arm it
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(CATTX, PowerControlGivesOutputWatts)
{
    // Rows are model, maximum-power menu, power control value and expected watts. The menu caps
    // the table's watts: FT2000 menu 1 turns 255 from 100 W into 20 W, and FTDX5000 menu 2 turns
    // 160 from 140 W into 100 W, while FT950 menu 0 still gives 100 W.
    const struct {
        TTransceiver model;
        int menu;
        int value;
        int watt;
    } cases[] = {
        {FT2000, 3, 50, 8},       {FT2000, 3, 255, 100},    {FT2000, 3, 0, 5},        {FT2000, 3, 29, 5},
        {FT2000, 3, 30, 6},       {FT2000, 3, 229, 95},     {FT2000, 3, 230, 100},    {FT2000, 1, 255, 20},
        {FT2000, 0, 0, 5},        {FT2000D, 3, 0, 10},      {FT2000D, 3, 140, 100},   {FT2000D, 3, 144, 110},
        {FT2000D, 3, 215, 190},   {FT2000D, 3, 216, 200},   {FTDX5000, 1, 255, 50},   {FTDX5000, 3, 255, 200},
        {FTDX5000, 2, 160, 100},  {FTDX5000, 3, 45, 18},    {FT950, 3, 75, 75},       {FT950, 0, 100, 100},
    };
    for (const auto& c : cases) {
        // A fresh engine per row, so the model and menu of one row cannot leak into the next.
        TFTCATInterface engine;
        engine.SetTransceiver(c.model);
        engine.TX()->SetMaximumPowerMenu(c.menu);
        std::vector<int> watts;
        engine.OnPowerControlWatt = [&](uint8_t w) { watts.push_back(w); };
        // Start away from the value so that the setter runs.
        engine.PrepareRX();
        engine.TX()->SetPowerControl(c.value == 75 ? 76 : 75);
        engine.PrepareRX();
        engine.TX()->SetPowerControl(c.value);
        EXPECT_EQ(engine.TX()->PowerControl(), c.value) << int(c.model) << " " << c.value;
        EXPECT_EQ(engine.TX()->PowerControlWatt(), c.watt) << int(c.model) << " " << c.value;
        // For a row like FTDX5000 menu 1 with 255, the start value 75 is already capped to 50 W,
        // the same as the target, so the last event seen can come from the first set.
        EXPECT_EQ(watts.back(), c.watt) << int(c.model) << " " << c.value;
    }
}

TEST_F(CATTX, PowerTablesCoverEveryValue)
{
    // The radios' tables as ranges of the 0..255 power control value and their watts.
    const QString ft2000 = "0-29: 5, 30-32: 6, 33-42: 7, 43-54: 8, 55-58: 9, 59-66: 10, 67-70: 12, 71-74: 14, "
                           "75-82: 16, 83-94: 18, 95-98: 20, 99-106: 25, 107-114: 30, 115-118: 35, 119-130: 40, "
                           "131-141: 45, 142-148: 50, 149-153: 55, 154-161: 60, 162-169: 65, 170-173: 70, "
                           "174-177: 75, 178-193: 80, 194-201: 85, 202-217: 90, 218-229: 95, 230-255: 100";
    const QString ft200W = "0-30: 10, 31-41: 12, 42-44: 14, 45-49: 18, 50-54: 20, 55-62: 25, 63-70: 30, 71-78: 35, "
                           "79-82: 40, 83-86: 45, 87-94: 50, 95-98: 55, 99-102: 60, 103-106: 65, 107-110: 70, "
                           "111-116: 75, 117-119: 80, 120-123: 85, 124-127: 90, 128-139: 95, 140-143: 100, "
                           "144-147: 110, 148-151: 120, 152-159: 130, 160-167: 140, 168-171: 150, 172-179: 160, "
                           "180-191: 170, 192-203: 180, 204-215: 190, 216-255: 200";
    // Turns a text table into 256 watt values indexed by power control value, checking that the
    // ranges are contiguous.
    const auto expand = [](const QString& table) {
        std::vector<int> watts;
        for (const QString& range : table.split(", ")) {
            // The pattern splits on a dash or colon plus an optional space, so "30-32: 6" yields
            // 30, 32 and 6.
            const QStringList parts = range.split(QRegularExpression("[-:] ?"));
            // Each range must begin where the last ended, so a gap or an overlap fails here.
            EXPECT_EQ(parts[0].toInt(), int(watts.size())) << range.toStdString();
            // Growing to end+1 fills the new slots with the range's watts: after "0-29: 5" the
            // vector holds 30 fives, and "30-32: 6" then adds three sixes.
            watts.resize(parts[1].toInt() + 1, parts[2].toInt());
        }
        // The last range must end at 255.
        EXPECT_EQ(watts.size(), 256u);
        return watts;
    };
    std::vector<int> ft950(256);
    for (int v = 0; v < 256; ++v)
        ft950[v] = std::clamp(v, 5, 100);
    const struct {
        TTransceiver model;
        std::vector<int> watts;
    } models[] = {{FT2000, expand(ft2000)}, {FT2000D, expand(ft200W)}, {FTDX5000, expand(ft200W)}, {FT950, ft950}};
    for (const auto& m : models) {
        TFTCATInterface engine;
        engine.SetTransceiver(m.model);
        for (int v = 0; v < 256; ++v) {
            engine.PrepareRX();
            engine.TX()->SetPowerControl(v);
            // ASSERT stops at the first wrong value, so one bad table entry does not flood the
            // output with failures.
            ASSERT_EQ(int(engine.TX()->PowerControlWatt()), m.watts[v]) << int(m.model) << " " << v;
        }
    }
}

TEST_F(CATTX, PowerCommandAlwaysNotifiesThePowerLevel)
{
    setModel(FT950);
    connect();
    std::vector<TIPCInformation> ipc;
    std::vector<int> watts;
    cat->OnIPCInformation = [&](TIPCInformation i) { ipc.push_back(i); };
    cat->OnPowerControlWatt = [&](uint8_t w) { watts.push_back(w); };
    // 2 is clamped to 5 on FT950; the watts stay at the starting 5, so OnPowerControlWatt is
    // silent while OnIPCInformation still gets ipcPowerLevel.
    user([&] { tx()->SetPowerControl(2); });
    EXPECT_EQ(sent, QStringList({"PC005;"}));
    EXPECT_EQ(ipc, std::vector<TIPCInformation>({ipcPowerLevel}));
    EXPECT_TRUE(watts.empty());
    EXPECT_EQ(tx()->PowerControlWatt(), 5);

    // The same watts again: no watt event, but the power level is fed all the same.
    received([&] { tx()->SetPowerControl(75); });
    received([&] { tx()->SetPowerControl(80); });
    received([&] { tx()->SetPowerControl(80); });
    EXPECT_EQ(watts, std::vector<int>({75, 80}));
    // Three notifications: one from the user command and one each from 75 and 80; the repeated 80
    // adds neither watts nor power level.
    EXPECT_EQ(ipc.size(), 3u);
}

TEST_F(CATTX, MaximumPowerMenuSetsTheWattLimitByModel)
{
    const struct {
        TTransceiver model;
        int menu;
        int stored;
        int watt;
    } cases[] = {{FT2000, 0, 0, 10},    {FT2000, 1, 1, 20},    {FT2000, 2, 2, 50},    {FT2000, 7, 3, 100},
                 {FT2000D, 0, 0, 20},   {FTDX5000, 1, 1, 50},  {FTDX5000, 2, 2, 100}, {FTDX5000, -4, 0, 20},
                 {FT950, 1, 1, 100}};
    for (const auto& c : cases) {
        TFTCATInterface engine;
        QStringList out;
        engine.OnCATCommandTX = [&](const QString& s) { out << s; };
        engine.SetTransceiver(c.model);
        // Menus outside 0..3 are clamped: FT2000 7 is held as 3 (100 W) and FTDX5000 -4 as 0 (20
        // W). The watt limit for each menu depends on the model.
        engine.TX()->SetMaximumPowerMenu(c.menu);
        EXPECT_EQ(engine.TX()->MaximumPowerMenu(), c.stored) << int(c.model) << " " << c.menu;
        EXPECT_EQ(engine.TX()->MaximumPowerWatt(), c.watt) << int(c.model) << " " << c.menu;
        // Setting the menu sends no command through OnCATCommandTX.
        EXPECT_TRUE(out.isEmpty());
    }
}

// The poll asks for the power before the maximum-power menu: the limit still reaches the
// watts, a limit lifted lifts them, and naming the same model again keeps the menu's limit.
TEST_F(CATTX, TheMenusLimitReachesTheWattsWhicheverArrivesFirst)
{
    setModel(FTDX5000);
    std::vector<int> watts;
    cat->OnPowerControlWatt = [&](uint8_t w) { watts.push_back(w); };
    // Both answers arrive in one string: PC255 first gives 200 W under the limit held before, then
    // the EX answer brings the limit to 50 W, and the watts are recomputed, raising a second
    // event.
    cat->HandleCATCommand("PC255;EX1711;");
    EXPECT_EQ(tx()->MaximumPowerWatt(), 50);
    EXPECT_EQ(tx()->PowerControlWatt(), 50);
    EXPECT_EQ(watts, std::vector<int>({200, 50}));

    // Naming the same model again leaves the 50 W limit and the watts as they were.
    setModel(FTDX5000);
    EXPECT_EQ(tx()->MaximumPowerWatt(), 50);
    EXPECT_EQ(tx()->PowerControlWatt(), 50);

    // Raising the limit to 200 W lifts the watts from the stored PowerControl 255 back to 200 and
    // raises an event.
    cat->HandleCATCommand("EX1713;");
    EXPECT_EQ(tx()->PowerControlWatt(), 200);
    EXPECT_EQ(watts, std::vector<int>({200, 50, 200}));
}

TEST_F(CATTX, DelayKnobPositionFollowsTheMode)
{
    // FT-950 in CW: the position is the break-in delay in tens of milliseconds.
    setModel(FT950);
    // 250 ms divides to position 25, and position 30 multiplies back to 300 ms.
    received([&] { tx()->SetCWBreakInDelay(250); });
    EXPECT_EQ(tx()->VoxDelayPosition(), 25);
    user([&] { tx()->SetVoxDelayPosition(30); });
    EXPECT_EQ(tx()->CWBreakInDelay(), 300);
    // The VOX delay keeps its default 200 while the knob drives break-in.
    EXPECT_EQ(tx()->VoxDelay(), 200);

    // FT-2000 in SSB: the VOX delay in twenties, sent on a connected link.
    setModel(FT2000);
    // A received mode of USB switches the knob over to the VOX delay.
    received([&] { cat->SetModeA(mdUSB); });
    user([&] { tx()->SetVoxDelayPosition(30); });
    // Position 30 times 20 gives 600 ms, and 600 reads back as position 30.
    EXPECT_EQ(tx()->VoxDelay(), 600);
    EXPECT_EQ(tx()->VoxDelayPosition(), 30);
    connect();
    user([&] { tx()->SetVoxDelayPosition(40); });
    // Once connected, the position goes out as VD0800 (40 × 20), and the held delay stays at 600
    // rather than taking 800.
    EXPECT_EQ(sent, QStringList({"VD0800;"}));
    EXPECT_EQ(tx()->VoxDelay(), 600);
}
