// Another radio on the port: after the model change and the poll it brings, the engine holds
// what a fresh start on that radio holds.
#include "tests/core/RadioBench.h"

#include <gtest/gtest.h>

using vxtest::ModelChange;
using vxtest::RadioBench;
using vxtest::RadioSimulator;

namespace {

class CATModelChange : public ::testing::TestWithParam<ModelChange> {
protected:
    void SetUp() override { vx::Clock::useManual(); }
    void TearDown() override { vx::Clock::useSystem(); }
};

} // namespace

TEST_P(CATModelChange, TheEngineHoldsWhatAFreshStartOnTheNewRadioHolds)
{
    const ModelChange c = GetParam();
    RadioSimulator last(c.from);
    ASSERT_TRUE(vxtest::SetAwayFromDefaults(last));
    TFTCATInterface switched;
    RadioBench line(switched, &last);
    line.Poll();
    line.Report(QString::fromLatin1(vxtest::UnaskedReports));
    ASSERT_EQ(switched.Transceiver(), c.from);
    ASSERT_EQ(switched.FrequencyA(), 21074000);

    // The new radio names itself in the next poll; the change polls it in full.
    RadioSimulator next(c.to);
    line.SetRadio(&next);
    line.Poll();
    ASSERT_EQ(switched.Transceiver(), c.to);
    EXPECT_FALSE(switched.RequestTimer()->isActive());

    RadioSimulator same(c.to);
    TFTCATInterface fresh;
    RadioBench freshLine(fresh, &same);
    freshLine.Poll();

    EXPECT_EQ(vxtest::StateDifferences(vxtest::CATState(switched), vxtest::CATState(fresh)).toStdString(), "")
        << "after the change | after a fresh start";
}

INSTANTIATE_TEST_SUITE_P(Pairs, CATModelChange, ::testing::ValuesIn(vxtest::ModelChanges),
                         [](const ::testing::TestParamInfo<ModelChange>& info) { return vxtest::Name(info.param); });
