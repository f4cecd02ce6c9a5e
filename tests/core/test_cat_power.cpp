// The radio's power as the engine knows it: switched off by the program, which a radio that is
// off never confirms, and switched off at the radio's own front, which it only shows by falling
// silent.  The engine's stored values stay as the radio last reported them; what changes is
// whether the radio counts as live, and what a power key asks for.
#include "tests/core/RadioBench.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using vxtest::RadioBench;
using vxtest::RadioSimulator;

namespace {

class CATPower : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine's timers run on the manual clock from its creation on.
        vx::Clock::useManual();
        Engine = std::make_unique<TFTCATInterface>();
        Bench = std::make_unique<RadioBench>(Cat(), &Radio);
        Cat().OnRadioLive = [this](bool live) { Live.push_back(live); };
        // Heard and switched on, and polled in full.
        Cat().PowerSwitchRequest();
        Bench->Pump();
        Run(1000);
        ASSERT_TRUE(Cat().RadioLive());
        ASSERT_EQ(Cat().FrequencyA(), 14074000);
        Live.clear();
    }
    void TearDown() override
    {
        Bench.reset();
        Engine.reset();
        vx::Clock::useSystem();
    }
    TFTCATInterface& Cat() { return *Engine; }

    // The engine's clock runs on, every command answered as the radio answers it.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 50) {
            vx::Clock::advance(50);
            Bench->Pump();
        }
    }
    // What a power key asks: off for a radio that is live, on otherwise.
    void PowerKey()
    {
        Cat().PrepareTX();
        Cat().SetPowerSwitch(!Cat().RadioLive());
        Bench->Pump();
    }
    int Count(const QString& command) const { return int(Radio.commands().count(command)); }

    RadioSimulator Radio{FT2000};
    std::unique_ptr<TFTCATInterface> Engine;
    std::unique_ptr<RadioBench> Bench;
    std::vector<bool> Live;
};

} // namespace

// Switched off by the key, the radio keeps silent, so the stored switch stays on; the key's
// next press switches it on again, and its answer lights it and polls it in full.
TEST_F(CATPower, AfterTheProgramSwitchedTheRadioOffTheKeySwitchesItOn)
{
    std::vector<bool> reported;
    Cat().OnPowerSwitch = [&](bool on) { reported.push_back(on); };
    PowerKey();
    EXPECT_EQ(Count("PS0"), 1);
    EXPECT_FALSE(Radio.power());
    EXPECT_EQ(Cat().ComState(), csOffline);
    EXPECT_TRUE(Cat().PowerSwitch()) << "the stored switch is the radio's word";
    EXPECT_TRUE(Cat().PowerOffSent());
    EXPECT_FALSE(Cat().RadioLive());
    EXPECT_EQ(Live, std::vector<bool>({false}));

    // An answer still on its way as the radio went off brings the link up, not the radio.
    Cat().HandleCATCommand("FA00014074000;");
    EXPECT_TRUE(Cat().CAT());
    EXPECT_FALSE(Cat().RadioLive());

    // Silent for a while, then the key: "on", and "on" again while no answer has come.
    Run(12000);
    EXPECT_EQ(Count("PS0"), 1);
    EXPECT_FALSE(Cat().RadioLive());
    Radio.setFrequency(vfoA, 21074000); // turned at the radio meanwhile
    PowerKey();
    PowerKey();
    EXPECT_EQ(Count("PS1"), 2);
    EXPECT_EQ(Count("PS0"), 1);
    EXPECT_TRUE(Radio.power());
    EXPECT_FALSE(Cat().RadioLive());

    // The radio's first answer: on again, reported, and asked for everything.
    Radio.clearCommands();
    Run(4000);
    EXPECT_TRUE(Cat().RadioLive());
    EXPECT_FALSE(Cat().PowerOffSent());
    EXPECT_EQ(reported, std::vector<bool>({true}));
    EXPECT_EQ(Live, std::vector<bool>({false, true}));
    Run(1000);
    EXPECT_EQ(Cat().FrequencyA(), 21074000);
    EXPECT_TRUE(Radio.commands().contains("FA"));

    // On and live: "on" asks nothing, and the key switches it off.
    Radio.clearCommands();
    Cat().PrepareTX();
    Cat().SetPowerSwitch(true);
    Bench->Pump();
    EXPECT_TRUE(Radio.commands().isEmpty());
    PowerKey();
    EXPECT_EQ(Radio.commands(), QStringList({"PS0"}));
}

// A radio that says "off" itself ends what the sent "off" made of it: its "on" later is the
// ordinary change of the stored switch.
TEST_F(CATPower, TheRadiosOwnWordEndsASentOff)
{
    PowerKey();
    ASSERT_TRUE(Cat().PowerOffSent());
    Bench->Report("PS0;");
    EXPECT_FALSE(Cat().PowerSwitch());
    EXPECT_FALSE(Cat().PowerOffSent());
    Bench->Report("PS1;");
    EXPECT_TRUE(Cat().PowerSwitch());
    EXPECT_TRUE(Cat().RadioLive());
    EXPECT_TRUE(Cat().RequestTimer()->isActive());
}

// Switched off at its front, the radio just stops answering: after two power requests in a row
// without an answer it is no longer live, though every stored value stays as it was; its first
// answer makes it live again with those values and polls it in full.
TEST_F(CATPower, ARadioThatFallsSilentIsNotLiveUntilItAnswersAgain)
{
    const QStringList before = vxtest::CATState(Cat());

    // One answer lost is no silence.
    Radio.setPower(false);
    Run(4000);
    Radio.setPower(true);
    Run(8000);
    EXPECT_TRUE(Live.empty());

    Radio.setPower(false);
    Run(6000);
    EXPECT_TRUE(Cat().RadioLive()) << "one request unanswered";
    Run(4000);
    EXPECT_FALSE(Cat().RadioLive()) << "two in a row, within 10 s";
    EXPECT_TRUE(Cat().RadioSilent());
    EXPECT_EQ(Live, std::vector<bool>({false}));
    EXPECT_EQ(Cat().ComState(), csConnected);
    EXPECT_EQ(vxtest::StateDifferences(before, vxtest::CATState(Cat())).toStdString(), "") << "before | silent";
    Run(20000);
    EXPECT_EQ(Live, std::vector<bool>({false}));

    // Switched on at its front with another frequency: lit at its first answer, then polled.
    Radio.setFrequency(vfoA, 7030000);
    Radio.setPower(true);
    Radio.clearCommands();
    Run(4000);
    EXPECT_TRUE(Cat().RadioLive());
    EXPECT_FALSE(Cat().RadioSilent());
    EXPECT_EQ(Live, std::vector<bool>({false, true}));
    Run(1000);
    EXPECT_TRUE(Radio.commands().contains("FA"));
    EXPECT_EQ(Cat().FrequencyA(), 7030000);
}

// However often its power is asked (the server's window asks every 2 s beside the engine's own
// 4 s, each request sooner than the last one's wait ends), two requests left unanswered mark the
// radio silent; a radio that answers every request is never marked, however the requests fall.
TEST_F(CATPower, RequestsAskedMoreOftenThanTheirWaitStillFindASilentRadio)
{
    for (const int every : {2000, 1000, 300}) {
        const auto run = [&](int ms) {
            for (int t = 50; t <= ms; t += 50) {
                vx::Clock::advance(50);
                if (t % every == 0)
                    Cat().PowerSwitchRequest();
                Bench->Pump();
            }
        };
        run(20000);
        EXPECT_TRUE(Live.empty()) << every;

        Radio.setPower(false);
        run(6500);
        EXPECT_FALSE(Cat().RadioLive()) << every;
        EXPECT_TRUE(Cat().RadioSilent()) << every;
        EXPECT_EQ(Live, std::vector<bool>({false})) << every;

        Radio.setPower(true);
        run(4500);
        EXPECT_TRUE(Cat().RadioLive()) << every;
        Live.clear();
    }
}

// A silent radio is asked to switch on by the key (its stored switch still says on), and the
// key does not send "off" to it.
TEST_F(CATPower, TheKeyWakesASilentRadio)
{
    Radio.setPower(false);
    Run(12000);
    ASSERT_TRUE(Cat().RadioSilent());
    Radio.clearCommands();
    PowerKey();
    EXPECT_EQ(Radio.commands(), QStringList({"PS1"}));
    EXPECT_FALSE(Cat().PowerOffSent());
    Run(4000);
    EXPECT_TRUE(Cat().RadioLive());
}

// A port that opens again, or is lost, starts over: no silence and no sent "off" carried over.
TEST_F(CATPower, AFreshStartForgetsSilenceAndASentOff)
{
    Radio.setPower(false);
    Run(12000);
    ASSERT_TRUE(Cat().RadioSilent());
    PowerKey();
    Cat().Reset();
    EXPECT_FALSE(Cat().RadioSilent());
    EXPECT_FALSE(Cat().PowerOffSent());

    Run(4000);
    PowerKey();
    ASSERT_TRUE(Cat().PowerOffSent());
    Cat().COMPortLost();
    EXPECT_FALSE(Cat().PowerOffSent());
    EXPECT_FALSE(Cat().RadioLive());
    EXPECT_EQ(Live.back(), false);
}
