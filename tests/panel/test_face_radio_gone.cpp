// Every face while it has no radio to show, on the real radio module and its CAT port: the
// radio simulator's device unplugged and plugged in again, a port name no device has, no port
// at all, the radio switched off at its own front and by the face's POWER key.  The face goes
// dark as a switched-off radio does (displays, readouts and meters unlit, lamps out, the bars
// without thumb or value, the tuning strip in its idle blue), the same on every model, and
// lights again with the radio's first answer.
#include "PanelTestUtils.h"
#include "controls/widgets/BandmapControls.h"
#include "core/CATCommandWriter.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "panel/widgets/FTPanelFrequency.h"
#include "panel/widgets/FTTransceiverPanel.h"
#include "panel/widgets/FTTransceiverPanel2000.h"
#include "panel/widgets/FTxDisplay.h"
#include "panel/widgets/FTxMeter2.h"
#include "panel/widgets/FTxSubdisplay.h"
#include "panel/widgets/PanelParts.h"
#include "panel/widgets/SmallControls.h"
#include "panel/widgets/TuningPanel3.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/support/RadioSimulator.h"
#include "tests/support/Wait.h"
#include "tests/support/WidgetInput.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* FaceFileWord(TTransceiver model)
{
    switch (model) {
    case FT950: return "ft950";
    case FTDX5000: return "ftdx5000";
    default: return "ft2000";
    }
}

// Pixels a person sees as lit: a lamp's or a lit display's bright colour.
bool LitPixel(QRgb rgb)
{
    const QColor c(rgb);
    return c.value() > 150 && c.hsvSaturation() > 90;
}

int LitPixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += LitPixel(img.pixel(x, y));
    return n;
}

int Brightest(const QImage& img, const QRect& r)
{
    int v = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            v = std::max(v, QColor(img.pixel(x, y)).value());
    return v;
}

class FaceRadioGone : public ::testing::TestWithParam<TTransceiver> {
protected:
    void SetUp() override
    {
        vx::Clock::useManual();
        ASSERT_TRUE(Dir.isValid());
        Radio = std::make_unique<TDMRadio>();
        Writer = std::make_unique<TCATCommandWriter>(Radio.get());
        Radio->FT2KCATCommandTXEvent = [this](const QString& c) { Writer->DoCATCommandTX(c); };
        Cat()->SetTransceiver(GetParam());
        Cat()->SetTransceiverAutoDetect(false);
    }
    void TearDown() override
    {
        Host.reset();
        Writer.reset();
        Radio.reset();
        Sim.reset();
        vx::Clock::useSystem();
    }

    TFTCATInterface* Cat() const { return Radio->FTCATInterface(); }
    TFTTransceiverPanelBase* Face() const { return Host->FTPanel(); }

    // The simulator under a name of the test's own, which goes when it is unplugged.
    void Plug()
    {
        Sim = std::make_unique<vxtest::RadioSimulator>(GetParam());
        ASSERT_TRUE(Sim->ok());
        Sim->setFrequency(vfoA, 14074000);
        ASSERT_TRUE(Sim->linkAs(Dir.filePath("ttyRadio")));
    }
    // As the program starts: the port opens (or fails to), then the face of the model is built
    // and handed the engine.
    void Start(const QString& port)
    {
        Radio->RadioComPort()->setPort(port);
        Cat()->SetUsingCOMPort(true);
        Cat()->Open();
        Host = std::make_unique<TFTTransceiverPanel>();
        Host->SetTransceiver(GetParam());
        Host->SetFTCATInterface(Cat());
        Host->show();
    }
    // The radio has been heard in full: the face shows its frequency and the power is on.
    bool ShowsTheRadio() const
    {
        return Face()->RadioLive() && Face()->PanelFrequencyA->Frequency() == 14074000 && Cat()->PowerSwitch();
    }
    QImage Render(qreal ratio = 1.0) const
    {
        QImage img(Face()->size() * ratio, QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::magenta);
        Face()->render(&img);
        return img;
    }
    QString Png(const char* what) const
    {
        return QStringLiteral("face-%1-%2.png").arg(QLatin1String(FaceFileWord(GetParam())), QLatin1String(what));
    }
    QRect At(const QWidget* w) const { return QRect(w->mapTo(Face(), QPoint()), w->size()); }

    // What a person sees at a glance on a face without its radio: every display, readout and
    // meter unlit, the power lamp and the receive lamp out.
    void ExpectDark(const QImage& dark, const QImage& live)
    {
        QList<QWidget*> displays;
        for (QWidget* w : Face()->findChildren<QWidget*>())
            if (qobject_cast<lcd::TFTxDisplay*>(w) || qobject_cast<TFTPanelFrequency*>(w) || qobject_cast<TFTxMeter2*>(w)
                || qobject_cast<TFTxSubdisplay*>(w))
                if (w->isVisibleTo(Face()))
                    displays << w;
        EXPECT_GE(displays.size(), 4);
        for (QWidget* w : displays) {
            EXPECT_LE(Brightest(dark, At(w)), 0x60) << w->metaObject()->className() << " at " << w->x() << "," << w->y();
        }
        EXPECT_GT(Brightest(live, At(Face()->PanelFrequencyA)), 0xC0) << "the live readout is lit";
        for (const QWidget* lamp : {static_cast<QWidget*>(Face()->PowerSwitchButton),
                                    static_cast<QWidget*>(Face()->FunctionRXAButton)}) {
            EXPECT_GT(LitPixels(live, At(lamp)), 0) << lamp->toolTip().toStdString() << " is lit while live";
            EXPECT_EQ(LitPixels(dark, At(lamp)), 0) << lamp->toolTip().toStdString() << " is out";
        }
        // No key's lamp is lit: what stays bright on a key is its printed legend.
        int keysLive = 0, keysDark = 0;
        for (const QWidget* w : Face()->findChildren<QWidget*>())
            if (qobject_cast<const TPanelSpeedButton*>(w) || qobject_cast<const TVFOABButton*>(w)) {
                keysLive += LitPixels(live, At(w));
                keysDark += LitPixels(dark, At(w));
                EXPECT_LE(LitPixels(dark, At(w)), LitPixels(live, At(w))) << w->toolTip().toStdString();
            }
        EXPECT_LT(keysDark, keysLive);
        // The bars show no setting: no thumb, no filled groove, no value under them.
        int bars = 0;
        for (const QWidget* w : Face()->findChildren<TRCTrackBar*>())
            if (w->isVisibleTo(Face())) {
                ++bars;
                EXPECT_EQ(LitPixels(dark, At(w)), 0) << "bar at " << w->x();
                if (w->isEnabled()) {
                    EXPECT_GT(LitPixels(live, At(w)), 0) << "bar at " << w->x() << " shows its thumb while live";
                }
            }
        EXPECT_GE(bars, 19);
        int values = 0;
        for (const TValueLabel* l : Face()->findChildren<TValueLabel*>())
            if (l->isVisibleTo(Face()) && !l->text().isEmpty()) {
                ++values;
                EXPECT_LE(Brightest(dark, At(l)), 0x60) << l->text().toStdString() << " at " << l->x();
                EXPECT_GT(Brightest(live, At(l)), 0x80) << l->text().toStdString() << " at " << l->x();
            }
        EXPECT_GE(values, 10);
        // The FT-2000's lines from the sub dial to VFO-B's keys.
        if (const auto* ft2000 = qobject_cast<const TFTTransceiverPanel2000*>(Face())) {
            for (const QWidget* line : {ft2000->SDFImage1, ft2000->SDFImage2}) {
                EXPECT_EQ(LitPixels(dark, At(line)), 0) << "sub-dial line at " << line->x();
            }
        }
        // The tuning strip below: nothing brighter than its idle blue (no scale numbers,
        // markers or split offset in the bright one).
        const QRect strip = At(Face()->TuningPanelB);
        EXPECT_LE(Brightest(dark, strip), bandmap::clDim.value()) << "the tuning strip is unlit";
        EXPECT_GT(Brightest(live, strip), 0xC0) << "the live strip shows the radio";
    }
    // The strip on its own, twice the size, to look at.
    bool SaveStrip(const char* what) const
    {
        const QRect strip = At(Face()->TuningPanelB);
        return SaveArtifact(Render(2.0).copy(QRect(strip.topLeft() * 2, strip.size() * 2)), Png(what));
    }

    QTemporaryDir Dir;
    std::unique_ptr<vxtest::RadioSimulator> Sim;
    std::unique_ptr<TDMRadio> Radio;
    std::unique_ptr<TCATCommandWriter> Writer;
    std::unique_ptr<TFTTransceiverPanel> Host;
};

// The radio's USB link is unplugged while in use and plugged in again under its name.
TEST_P(FaceRadioGone, APortLostDarkensTheFaceUntilTheRadioAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(Plug());
    Start(Sim->portName());
    ASSERT_TRUE(vxtest::runUntil([&] { return ShowsTheRadio(); }, 6000));
    vxtest::run(6000); // the full poll, and the power the FT DX 5000 shows for 5 s after it
    const QImage live = Render();

    // The radio reports itself switched off: the look every face takes without its radio.
    Sim->push("PS0;");
    ASSERT_TRUE(vxtest::runUntil([&] { return !Face()->RadioLive(); }, 1000));
    const QImage off = Render();

    Sim->closeDevice();
    ASSERT_TRUE(vxtest::runUntil([&] { return Radio->RadioPortState() == rpsLost; }, 2000));
    EXPECT_FALSE(Face()->RadioLive());
    const QImage lost = Render();
    ASSERT_TRUE(SaveArtifact(lost, Png("port-lost")));
    ASSERT_TRUE(SaveArtifact(Render(2.0), Png("port-lost@2x")));
    ASSERT_TRUE(SaveStrip("port-lost-strip@2x"));
    ExpectDark(lost, live);
    EXPECT_TRUE(lost == off) << "a lost port looks as a switched-off radio";
    vxtest::run(7000); // attempts on the missing name leave it lost and dark
    EXPECT_EQ(Radio->RadioPortState(), rpsLost);
    EXPECT_EQ(Render(), lost);

    ASSERT_TRUE(Sim->reopenDevice());
    ASSERT_TRUE(vxtest::runUntil([&] { return Face()->RadioLive(); }, 4000));
    EXPECT_EQ(Radio->RadioPortState(), rpsAnswering);
    vxtest::run(6000);
    const QImage back = Render();
    ASSERT_TRUE(SaveArtifact(back, Png("back")));
    ASSERT_TRUE(SaveStrip("back-strip@2x"));
    EXPECT_TRUE(back == live) << "the face is back as it was";
}

// The port names a device that is not there: dark from the start; once a radio is there under
// that name and the port opens (as the settings dialog opens a renamed port), it lights with
// the first answer.
TEST_P(FaceRadioGone, ADeviceThatIsNotThereLeavesTheFaceDark)
{
    const QString name = Dir.filePath("ttyRadio");
    Start(name);
    EXPECT_EQ(Radio->RadioPortState(), rpsMissing);
    vxtest::run(5000);
    EXPECT_FALSE(Face()->RadioLive());
    const QImage missing = Render();
    ASSERT_TRUE(SaveArtifact(missing, Png("no-device")));
    ASSERT_TRUE(SaveStrip("no-device-strip@2x"));

    ASSERT_NO_FATAL_FAILURE(Plug());
    ASSERT_TRUE(Radio->RadioComPort()->open());
    EXPECT_EQ(Radio->RadioPortState(), rpsNoAnswer);
    EXPECT_FALSE(Face()->RadioLive()) << "nothing heard yet";
    ASSERT_TRUE(vxtest::runUntil([&] { return ShowsTheRadio(); }, 6000));
    vxtest::run(6000);
    ExpectDark(missing, Render());
}

// A user's first start without a radio port: dark from the start; the radio chosen later lights
// it with its first answer.
TEST_P(FaceRadioGone, AFreshStartWithoutAPortLeavesTheFaceDark)
{
    Start(QString());
    EXPECT_EQ(Radio->RadioPortState(), rpsNotSet);
    vxtest::run(5000);
    const QImage fresh = Render();
    ASSERT_TRUE(SaveArtifact(fresh, Png("fresh-start")));
    ASSERT_TRUE(SaveArtifact(Render(2.0), Png("fresh-start@2x")));

    ASSERT_NO_FATAL_FAILURE(Plug());
    Radio->RadioComPort()->setPort(Sim->portName());
    ASSERT_TRUE(Radio->RadioComPort()->open());
    ASSERT_TRUE(vxtest::runUntil([&] { return ShowsTheRadio(); }, 6000));
    vxtest::run(6000);
    ExpectDark(fresh, Render());
}

// The radio switched off at its own front says nothing more: within 10 s the face is dark and
// the port's state says no answer; switched on again, the face lights with the radio's
// readouts, what was changed at the radio meanwhile included.
TEST_P(FaceRadioGone, ARadioSwitchedOffAtItsFrontDarkensTheFaceUntilItIsOnAgain)
{
    ASSERT_NO_FATAL_FAILURE(Plug());
    Start(Sim->portName());
    ASSERT_TRUE(vxtest::runUntil([&] { return ShowsTheRadio(); }, 6000));
    vxtest::run(6000);
    const QImage live = Render();

    Sim->setPower(false);
    ASSERT_TRUE(vxtest::runUntil([&] { return !Face()->RadioLive(); }, 10000));
    EXPECT_EQ(Radio->RadioPortState(), rpsNoAnswer);
    EXPECT_EQ(Cat()->ComState(), csConnected) << "the engine's values stay";
    EXPECT_TRUE(Cat()->PowerSwitch());
    EXPECT_EQ(Face()->PanelFrequencyA->Frequency(), 14074000) << "kept for the first answer";
    const QImage dark = Render();
    ASSERT_TRUE(SaveArtifact(dark, Png("front-off")));
    ASSERT_TRUE(SaveArtifact(Render(2.0), Png("front-off@2x")));
    ExpectDark(dark, live);
    vxtest::run(30000);
    EXPECT_EQ(Render(), dark) << "it stays dark";

    Sim->setFrequency(vfoA, 21074000);
    Sim->setPower(true);
    ASSERT_TRUE(vxtest::runUntil([&] { return Face()->RadioLive(); }, 4500));
    EXPECT_EQ(Radio->RadioPortState(), rpsAnswering);
    EXPECT_TRUE(vxtest::runUntil([&] { return Face()->PanelFrequencyA->Frequency() == 21074000; }, 1000))
        << "asked for everything, as at power on";
}

// The face's POWER key switches the radio off and, pressed again, on: "PS0;", then the
// wake-up pair "PS1;" 500 ms apart, and the face lights with the radio's values.
TEST_P(FaceRadioGone, ThePowerKeySwitchesTheRadioOffAndOnAgain)
{
    ASSERT_NO_FATAL_FAILURE(Plug());
    Start(Sim->portName());
    ASSERT_TRUE(vxtest::runUntil([&] { return ShowsTheRadio(); }, 6000));
    vxtest::run(6000);
    const QImage live = Render();
    const auto count = [&](const char* command) { return int(Sim->commands().count(QLatin1String(command))); };

    Sim->clearCommands();
    vxtest::Click(Face()->PowerSwitchButton);
    ASSERT_TRUE(vxtest::runUntil([&] { return count("PS0") == 1; }, 1000));
    EXPECT_FALSE(Sim->power());
    EXPECT_FALSE(Face()->RadioLive());
    EXPECT_EQ(Radio->RadioPortState(), rpsSwitchedOff);
    // The radio keeps silent, the key waits out its 3 s, and nothing sends "off" again.
    vxtest::run(15000);
    EXPECT_EQ(count("PS0"), 1);
    EXPECT_EQ(count("PS1"), 0);
    EXPECT_EQ(Radio->RadioPortState(), rpsSwitchedOff);
    ExpectDark(Render(), live);

    Sim->setFrequency(vfoA, 21074000); // turned at the radio before it was off
    ASSERT_TRUE(Face()->PowerSwitchButton->isEnabled());
    vxtest::Click(Face()->PowerSwitchButton);
    // Seen as the event loop carries the device's bytes, a step late at most.
    EXPECT_GE(vxtest::WakeUpPairGap(*Sim, [](auto pred) { return vxtest::runUntil(pred, 1000); }, vx::Clock::monotonicMs), 495);
    EXPECT_EQ(count("PS0"), 1);
    EXPECT_TRUE(Sim->power());
    ASSERT_TRUE(vxtest::runUntil([&] { return Face()->RadioLive(); }, 4500));
    EXPECT_TRUE(Face()->PowerSwitchButton->Down());
    EXPECT_EQ(Radio->RadioPortState(), rpsAnswering);
    EXPECT_TRUE(vxtest::runUntil([&] { return Face()->PanelFrequencyA->Frequency() == 21074000; }, 1000));
    ASSERT_TRUE(SaveArtifact(Render(), Png("power-key-on-again")));
}

INSTANTIATE_TEST_SUITE_P(Models, FaceRadioGone, ::testing::Values(FT2000, FT950, FTDX5000),
                         [](const ::testing::TestParamInfo<TTransceiver>& info) {
                             return std::string(FaceFileWord(info.param));
                         });

} // namespace
