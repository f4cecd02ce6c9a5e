// The face after another radio took the port looks as the face of a fresh start on that radio.
#include "PanelTestUtils.h"
#include "panel/widgets/FTTransceiverPanel.h"
#include "panel/widgets/FTTransceiverPanelBase.h"
#include "tests/core/RadioBench.h"

#include <gtest/gtest.h>

using vxtest::ModelChange;
using vxtest::RadioSimulator;

namespace {

// An engine on a line to a radio and the panel host showing it, wired as the main window wires
// them: a model change builds the model's face and hands it the engine again.
struct Station {
    explicit Station(RadioSimulator* radio)
        : line(cat, radio)
    {
        host.SetTransceiver(cat.Transceiver());
        host.SetFTCATInterface(&cat);
        host.show();
        cat.OnTransceiver = [this](TTransceiver model) {
            host.SetTransceiver(model);
            host.SetFTCATInterface(&cat);
        };
    }
    QImage Face()
    {
        TFTTransceiverPanelBase* face = host.FTPanel();
        host.resize(face->size());
        return RenderWidget(*face);
    }

    TFTCATInterface cat;
    vxtest::RadioBench line;
    TFTTransceiverPanel host;
};

// The pixels where two pictures differ, and the rectangle around them.
struct PixelDifference {
    int count = 0;
    QRect area;
};

PixelDifference Compare(const QImage& a, const QImage& b)
{
    PixelDifference d;
    if (a.size() != b.size()) {
        d.count = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            ++d.count;
            d.area |= QRect(x, y, 1, 1);
        }
    }
    return d;
}

class FaceAfterModelChange : public ::testing::TestWithParam<ModelChange> {
protected:
    void SetUp() override { vx::Clock::useManual(); }
    void TearDown() override { vx::Clock::useSystem(); }
};

} // namespace

TEST_P(FaceAfterModelChange, LooksAsAFreshStartsFaceOnTheNewRadio)
{
    const ModelChange c = GetParam();
    RadioSimulator last(c.from);
    ASSERT_TRUE(vxtest::SetAwayFromDefaults(last));
    Station switched(&last);
    switched.line.Poll();
    switched.line.Report(QString::fromLatin1(vxtest::UnaskedReports));
    ASSERT_EQ(switched.host.Transceiver(), c.from);

    RadioSimulator next(c.to);
    switched.line.SetRadio(&next);
    switched.line.Poll();
    ASSERT_EQ(switched.host.Transceiver(), c.to);

    RadioSimulator same(c.to);
    Station fresh(&same);
    fresh.line.Poll();

    // Both stations run on until what a face shows for a while (the power text) has gone.
    for (int t = 0; t < 6000; t += 50) {
        vx::Clock::advance(50);
        switched.line.Pump();
        fresh.line.Pump();
    }
    EXPECT_EQ(vxtest::StateDifferences(vxtest::CATState(switched.cat), vxtest::CATState(fresh.cat)).toStdString(), "");

    const QImage after = switched.Face();
    const QImage start = fresh.Face();
    const QString name = QString::fromStdString(vxtest::Name(c));
    EXPECT_TRUE(SaveArtifact(after, QStringLiteral("face-model-change-%1.png").arg(name)));
    EXPECT_TRUE(SaveArtifact(start, QStringLiteral("face-model-change-%1-fresh.png").arg(name)));
    const PixelDifference d = Compare(after, start);
    EXPECT_EQ(d.count, 0) << "differing pixels in " << d.area.x() << "," << d.area.y() << " " << d.area.width() << "x"
                          << d.area.height();
}

INSTANTIATE_TEST_SUITE_P(Pairs, FaceAfterModelChange, ::testing::ValuesIn(vxtest::ModelChanges),
                         [](const ::testing::TestParamInfo<ModelChange>& info) { return vxtest::Name(info.param); });
