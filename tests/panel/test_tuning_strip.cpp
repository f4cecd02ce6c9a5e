// The tuning strip: its rows of controls, what it forwards and shows, the display bandwidth,
// its dark look and the offscreen renders.
#include "PanelTestUtils.h"
#include "controls/widgets/BandmapControls.h"
#include "core/cat/FTCATInterface.h"
#include "dx/DXSpots.h"
#include "panel/widgets/SmallControls.h"
#include "panel/widgets/TuningPanel3.h"
#include "tests/support/WidgetInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using vx::Clock;

namespace {

// The clock is manual during each test and back on the system clock afterwards.
class TuningStrip : public ::testing::Test {
protected:
    void SetUp() override { Clock::useManual(); }
    void TearDown() override { Clock::useSystem(); }
};

// The strip as the front panel places it. A hidden widget hears of its new size only when
// shown; the test delivers that at once.
void PanelWidth(TTuningPanel3& s)
{
    // Resizes to 359 by 98 and sends the resize event at once; sendEvent delivers it
    // synchronously, so the child layout is done before the caller reads any geometry.
    const QSize old = s.size();
    s.resize(359, 98);
    QResizeEvent e(s.size(), old);
    QCoreApplication::sendEvent(&s, &e);
}

// Turns a BGR value into a colour that can be compared with pixels read from a render.
QColor Shade(uint32_t bgr)
{
    return BGRColor(bgr);
}

// Renders at the given ratio into an image of the widget's size times the ratio; the magenta fill
// is left wherever nothing was painted.
QImage Render(QWidget& w, qreal ratio)
{
    QImage img(w.size() * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::magenta);
    w.render(&img);
    return img;
}

// Reads a pixel by logical coordinates: at ratio 2.0, (10, 5) reads image pixel (20, 10).
QColor Logical(const QImage& img, int x, int y)
{
    const qreal r = img.devicePixelRatio();
    return QColor(img.pixel(int(x * r), int(y * r)));
}

} // namespace

// The default size is 400 by 98, and a resize to 500 by 120 keeps the height at 98. After the
// panel width is applied, the ruler and clarifier share one rectangle and only the ruler is shown.
TEST_F(TuningStrip, RowsOfControlsAtTheirPlaces)
{
    TTuningPanel3 s;
    EXPECT_EQ(s.size(), QSize(400, 98));
    s.resize(500, 120);
    EXPECT_EQ(s.height(), 98);
    PanelWidth(s);
    EXPECT_EQ(s.Slider->geometry(), QRect(0, 26, 359, 44));
    EXPECT_EQ(s.Clarifier->geometry(), QRect(0, 26, 359, 44));
    EXPECT_TRUE(s.Slider->isVisibleTo(&s));
    EXPECT_FALSE(s.Clarifier->isVisibleTo(&s));

    const struct {
        QWidget* Control;
        QRect Geometry;
    } header[] = {
        {s.VFOButton, {4, 0, 43, 19}},        {s.SplitButton, {100, 0, 43, 19}},
        {s.QSXButton, {147, 0, 82, 19}},      {s.QSXLabel1, {151, 2, 26, 16}},
        {s.QSXLabel2, {179, 2, 46, 16}},      {s.BandWidthLabel, {278, 3, 46, 16}},
        {s.BandwidthDownButton, {329, 3, 13, 13}}, {s.BandwidthUpButton, {344, 3, 13, 13}},
    };
    // The x value is printed on failure to tell the header rows apart.
    for (const auto& h : header)
        EXPECT_EQ(h.Control->geometry(), h.Geometry) << h.Geometry.x();
    // Shows the first state of the header: VFO B is tuned, the QSX key is down and transparent,
    // the offset reads 0.00 and the bandwidth reads 3 kHz.
    EXPECT_EQ(s.VFOButton->Caption(), "VFO B");
    EXPECT_EQ(s.QSXLabel1->Caption(), "QSX");
    EXPECT_EQ(s.QSXLabel2->Caption(), "0.00");
    EXPECT_EQ(s.BandWidthLabel->Caption(), "3 kHz");
    EXPECT_TRUE(s.QSXButton->Down());
    EXPECT_TRUE(s.QSXButton->Transparent());
    EXPECT_EQ(s.BandwidthDownButton->ArrowType(), atDown);
    EXPECT_EQ(s.BandwidthUpButton->ArrowType(), atUp);

    // Each split offset button raises its step and sits in the bottom row.
    const struct {
        TSplitButton* Button;
        int Left;
        int Width;
        const char* Caption;
        const char* Hint;
        int Tag;
    } row[] = {
        {s.SplitDown, 4, 37, "down", "down 1kHz", -1000}, {s.SplitDown10, 43, 23, "10", "down 10", -10},
        {s.SplitDown5, 68, 23, "5", "down 5", -5},        {s.SplitDown3, 93, 23, "3", "down 3", -3},
        {s.SplitDown2, 118, 23, "2", "down 2", -2},       {s.SplitDown1, 143, 23, "1", "down 1", -1},
        {s.SplitTransceive, 168, 23, "0", "transceive", 0}, {s.SplitUp1, 193, 23, "1", "up 1", 1},
        {s.SplitUp2, 218, 23, "2", "up 2", 2},            {s.SplitUp3, 243, 23, "3", "up 3", 3},
        {s.SplitUp5, 268, 23, "5", "up 5", 5},            {s.SplitUp10, 293, 23, "10", "up 10", 10},
        {s.SplitUp, 318, 37, "up", "up 1kHz", 1000},
    };
    // Each click records the button's step; 13 buttons give 13 entries, and the last entry must
    // equal that row's step.
    std::vector<int> steps;
    s.OnSplitClick = [&](int32_t v) { steps.push_back(v); };
    for (const auto& r : row) {
        // All split buttons share top 77 and height 18 in the bottom row.
        EXPECT_EQ(r.Button->geometry(), QRect(r.Left, 77, r.Width, 18)) << r.Hint;
        EXPECT_EQ(r.Button->Caption(), r.Caption);
        EXPECT_EQ(r.Button->toolTip(), r.Hint);
        EXPECT_TRUE(r.Button->Blur());
        vxtest::Click(r.Button);
        EXPECT_EQ(steps.back(), r.Tag) << r.Hint;
    }
    EXPECT_EQ(steps.size(), 13u);
}

// The label shows B − A in kHz with two decimals, a sign and width 7: 14205000 − 14200000 = 5000
// Hz gives "  +5.00", 15450000 gives 1250 kHz, which is shown as "+999.99", and zero has no sign.
TEST_F(TuningStrip, SplitOffsetShowsBMinusA)
{
    TTuningPanel3 s;
    const struct {
        int32_t B;
        const char* Text;
    } rows[] = {{14205000, "  +5.00"}, {14195000, "  -5.00"}, {15450000, "+999.99"}, {14200000, "   0.00"}};
    s.SetFrequencyA(14200000);
    for (const auto& r : rows) {
        s.SetFrequencyB(r.B);
        EXPECT_EQ(s.QSXLabel2->Caption(), r.Text) << r.B;
    }
    // The operator tuning VFO B on the ruler changes it too, and the strip reports it.
    std::vector<std::pair<TVFO, int32_t>> changes;
    s.OnFrequencyChange = [&](TVFO vfo, int32_t f) { changes.emplace_back(vfo, f); };
    s.SetFrequencyA(7000000);
    s.SetFrequencyB(7000000);
    // With A and B both at 7000000, a press at x 200 on the ruler tunes B to 7001700 and reports
    // it once; the label then reads +1.70, i.e. 1700 Hz.
    vxtest::MousePress(s.Slider, {200, 30});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(vfoB, int32_t(7001700)));
    EXPECT_EQ(s.FrequencyB(), 7001700);
    EXPECT_EQ(s.QSXLabel2->Caption(), "  +1.70");
}

// Eight up-clicks: the label changes on six of them and stays at 320 kHz on the last two, so the
// table ends at index 8, and the table starts at index 2 (3 kHz).
TEST_F(TuningStrip, BandwidthStepsThroughTheResolutionTable)
{
    TTuningPanel3 s;
    PanelWidth(s);
    const char* up[] = {"6 kHz", "10 kHz", "30 kHz", "60 kHz", "160 kHz", "320 kHz", "320 kHz", "320 kHz"};
    for (const char* text : up) {
        vxtest::Click(s.BandwidthUpButton);
        EXPECT_EQ(s.BandWidthLabel->Caption(), text);
    }
    EXPECT_EQ(s.ResolutionIndex(), 8);
    EXPECT_EQ(s.Slider->Resolution(), 1000);
    EXPECT_EQ(s.Bandwidth(), 329000);
    // Nine down-clicks go from index 8 to 0 in eight steps; the ninth checks that the bottom end
    // holds at 320 Hz with resolution 1.
    for (int i = 0; i < 9; ++i)
        vxtest::Click(s.BandwidthDownButton);
    EXPECT_EQ(s.BandWidthLabel->Caption(), "320 Hz");
    EXPECT_EQ(s.Slider->Resolution(), 1);
    EXPECT_TRUE(s.IsFocused());
}

// B at 7001700 puts the ruler position at x 200. After one step up, the position is moved onto B's
// marker, and one Right key then tunes B by 20 Hz to 7001720.
TEST_F(TuningStrip, NewBandwidthKeepsTheKeysStepFromVFOB)
{
    // After the scale changes, one key step moves VFO B by one pixel of the new scale, not
    // from where the old scale had the position.
    TTuningPanel3 s;
    PanelWidth(s);
    s.SetFrequencyB(7001700);
    ASSERT_EQ(s.Slider->PositionX(), 200);
    std::vector<int32_t> tuned;
    s.OnFrequencyChange = [&](TVFO, int32_t f) { tuned.push_back(f); };
    s.BandwidthUp();
    EXPECT_EQ(s.Slider->PositionX(), s.Slider->MarkerXB());
    vxtest::KeyPress(s.Slider, Qt::Key_Right);
    ASSERT_EQ(tuned.size(), 1u);
    EXPECT_EQ(tuned[0], 7001720);
}

// Clicking any strip button focuses the strip: the VFO key is down, the bandwidth key is focused
// and the label is bright. Losing focus dims the label and raises the VFO key again.
TEST_F(TuningStrip, ButtonClicksFocusTheStrip)
{
    TTuningPanel3 s;
    int splits = 0;
    std::vector<int> steps;
    s.OnSplit = [&] { ++splits; };
    s.OnSplitClick = [&](int32_t v) { steps.push_back(v); };
    vxtest::Click(s.SplitUp5);
    EXPECT_EQ(steps, std::vector<int>{5});
    EXPECT_TRUE(s.IsFocused());
    EXPECT_TRUE(s.VFOButton->Down());
    EXPECT_TRUE(s.BandwidthUpButton->IsFocused());
    EXPECT_EQ(s.BandWidthLabel->FontColor(), bandmap::clBright);
    s.SetIsFocused(false);
    EXPECT_FALSE(s.VFOButton->Down());
    EXPECT_EQ(s.BandWidthLabel->FontColor(), bandmap::clDim);
    // The SPLIT click only calls OnSplit; the key goes down only through SetSplit, which also sets
    // the ruler's split state.
    vxtest::Click(s.SplitButton);
    EXPECT_EQ(splits, 1);
    EXPECT_TRUE(s.IsFocused());
    EXPECT_FALSE(s.SplitButton->Down()); // down only when the radio reports split
    s.SetSplit(true);
    EXPECT_TRUE(s.SplitButton->Down());
    EXPECT_TRUE(s.Slider->Split());
}

// In clarifier mode the clarifier replaces the ruler, and a press 30 pixels right of its marker
// reports the change 30, not the new offset. VFO clicks then go from the clarifier to VFO A and
// then to VFO B.
TEST_F(TuningStrip, TunedVFOAndTheClarifier)
{
    TTuningPanel3 s;
    std::vector<int32_t> clar;
    s.OnClarifierChange = [&](int32_t d) { clar.push_back(d); };
    s.SetTuningControl(tcClarifier);
    EXPECT_EQ(s.VFOButton->Caption(), "CLAR");
    EXPECT_EQ(s.VFOButton->toolTip(), "Tune Clarifier");
    EXPECT_TRUE(s.Clarifier->isVisibleTo(&s));
    EXPECT_FALSE(s.Slider->isVisibleTo(&s));
    s.SetClarifierOffset(120);
    EXPECT_EQ(s.Clarifier->ClarifierOffset(), 120);
    vxtest::MousePress(s.Clarifier, {s.Clarifier->MarkerX() + 30, 30});
    EXPECT_EQ(clar, std::vector<int32_t>{30});

    vxtest::Click(s.VFOButton);
    EXPECT_EQ(s.TuningControl(), tcVFOA);
    EXPECT_EQ(s.VFOButton->Caption(), "VFO A");
    EXPECT_EQ(s.VFOButton->toolTip(), "Tune VFO A");
    EXPECT_EQ(s.Slider->VFO(), vfoA);
    EXPECT_TRUE(s.Slider->isVisibleTo(&s));
    EXPECT_FALSE(s.Clarifier->isVisibleTo(&s));
    EXPECT_TRUE(s.IsFocused());
    vxtest::Click(s.VFOButton);
    EXPECT_EQ(s.TuningControl(), tcVFOB);
    EXPECT_EQ(s.Slider->VFO(), vfoB);
}

// The ruler's band segment comes from the spot engine's band plan for B's band. Without an engine
// it stays empty, bdAll keeps the last segment, and a strip that only ever had bdAll gets none.
TEST_F(TuningStrip, BandPlanOfVFOBFromTheSpotEngine)
{
    TDXSpots spots;
    const TBandSegment none{};
    const TBandSegment m20 = spots.DXBandplan().GetBandSegment(bd20);
    ASSERT_NE(m20, none);

    TTuningPanel3 s;
    s.SetBandB(bd20);
    EXPECT_EQ(s.Slider->BandSegment(), none); // no engine yet
    s.SetDXSpots(&spots);
    EXPECT_EQ(s.Slider->BandSegment(), m20);
    s.SetBandB(bdAll);
    EXPECT_EQ(s.Slider->BandSegment(), m20);
    s.SetBandB(bd40);
    EXPECT_EQ(s.Slider->BandSegment(), spots.DXBandplan().GetBandSegment(bd40));

    TTuningPanel3 all;
    all.SetBandB(bdAll);
    all.SetDXSpots(&spots);
    EXPECT_EQ(all.Slider->BandSegment(), none);
}

// Focus is tracked across a real window; processEvents delivers the queued focus changes before
// each check.
TEST_F(TuningStrip, KeyboardFocusEntersAndLeavesTheStrip)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* strip = new TTuningPanel3;
    auto* other = new QLineEdit;
    layout->addWidget(strip);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_FALSE(strip->IsFocused());
    strip->Slider->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip->IsFocused());
    EXPECT_TRUE(strip->Slider->Selected());
    EXPECT_TRUE(strip->VFOButton->Down());
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(strip->IsFocused());
    EXPECT_FALSE(strip->Slider->Selected());
    // Destroying the strip while it holds the focus is quiet.
    strip->Slider->setFocus();
    delete strip;
    // Reaching this line means the strip was deleted while it held the focus, with no failure.
    EXPECT_TRUE(true);
}

// Builds four strips (plain, split, clarifier, and near with A and B 1200 Hz apart), checks the
// marker and band plan colours at both ratios, and saves them stacked in one sheet.
TEST_F(TuningStrip, RendersBandPlanMarkersSplitAndClarifier)
{
    TDXSpots spots;
    // Five steps up show CW, digital and phone in view; B is first tuned to 14139500 so the scale
    // starts at 13.990 MHz, then to 14074000. The split flag also sets focus.
    const auto make = [&](bool split, TTuningControlType control) {
        auto s = std::make_unique<TTuningPanel3>();
        PanelWidth(*s);
        s->SetDXSpots(&spots);
        s->SetBandB(bd20);
        for (int i = 0; i < 5; ++i)
            s->BandwidthUp(); // 500 Hz per pixel: CW, digital and phone in view
        s->SetFrequencyA(14025000);
        s->SetFrequencyB(14139500); // the scale then starts at 13.990 MHz
        s->SetFrequencyB(14074000);
        s->SetSplit(split);
        s->SetIsFocused(split);
        s->SetClarifierOffset(120);
        s->SetTuningControl(control);
        return s;
    };
    auto plain = make(false, tcVFOB);
    auto split = make(true, tcVFOB);
    auto clar = make(false, tcClarifier);
    auto near = std::make_unique<TTuningPanel3>();
    PanelWidth(*near);
    near->SetFrequencyA(7001000);
    near->SetFrequencyB(7002200);

    TTuningPanelSlider* sl = plain->Slider;
    // Marker A must be shown and lie more than 20 pixels from B, so reading at xA and xB cannot
    // hit the same marker.
    ASSERT_TRUE(sl->MarkerAShown());
    const int xA = sl->MarkerXA();
    const int xB = sl->MarkerXB();
    ASSERT_GT(xB - xA, 20);

    for (qreal ratio : {1.0, 2.0}) {
        const QImage p = Render(*plain, ratio);
        const QImage q = Render(*split, ratio);
        const QImage c = Render(*clar, ratio);
        const QImage n = Render(*near, ratio);
        // Without split A transmits (red) and B is green; with split the other way round.
        EXPECT_EQ(Logical(p, xA, 26 + 24), Shade(0x0033CC)) << ratio;
        EXPECT_EQ(Logical(p, xB, 26 + 24), Shade(0x60FF60)) << ratio;
        EXPECT_EQ(Logical(q, xA, 26 + 24), Shade(0x60FF60)) << ratio;
        EXPECT_EQ(Logical(q, xB, 26 + 24), Shade(0x0033CC)) << ratio;
        EXPECT_EQ(Logical(c, clar->Clarifier->MarkerX(), 26 + 24), Shade(0x60FF60)) << ratio;
        // The rails and the CW segment of the band plan.
        EXPECT_EQ(Logical(p, 5, 26 + 21), Shade(0xFCDB83)) << ratio;
        EXPECT_EQ(Logical(p, sl->MarkerXA() + 10, 26 + 26), Shade(BandSegmentColors[0])) << ratio;

        // Four renders 98 tall with a 6-pixel gap stack into 359 by 410 logical pixels; the grey
        // fill keeps the gaps from counting as unpainted.
        const int gap = 6;
        QImage sheet(QSize(359, 4 * 98 + 3 * gap) * ratio, QImage::Format_RGB32);
        sheet.setDevicePixelRatio(ratio);
        sheet.fill(QColor(0x41, 0x41, 0x41));
        {
            QPainter painter(&sheet);
            int y = 0;
            // The sheet's order from the top is near, plain, split and clarifier.
            for (const QImage* img : {&n, &p, &q, &c}) {
                painter.drawImage(QPoint(0, y), *img);
                y += 98 + gap;
            }
        }
        // Any magenta pixel left means a strip did not paint part of itself.
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                ASSERT_NE(sheet.pixel(x, y), QColor(Qt::magenta).rgb()) << x << "," << y;
        EXPECT_TRUE(SaveArtifact(sheet, ratio == 1.0 ? "control-tuningstrip.png" : "control-tuningstrip-2x.png"));
    }
}

// Dark (no radio), the strip and the memory channel panel in its place keep their frames and
// captions in the idle blue and show nothing of the radio: no scale numbers, band plan,
// markers, split offset or lit SPLIT key, no channel.  Lit again they look as before.
TEST_F(TuningStrip, DarkShowsNothingOfTheRadioAndLightsAsBefore)
{
    // brightest returns the highest HSV value over all pixels; strip returns a QWidget pointer so
    // that the strips and the memory panel fit in one list.
    TDXSpots spots;
    const auto brightest = [](const QImage& img) {
        int v = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                v = std::max(v, QColor(img.pixel(x, y)).value());
        return v;
    };
    const auto strip = [&](bool split, TTuningControlType control) {
        auto s = std::make_unique<TTuningPanel3>();
        PanelWidth(*s);
        s->SetDXSpots(&spots);
        s->SetBandB(bd20);
        s->SetFrequencyA(14025000);
        s->SetFrequencyB(14074000);
        s->SetSplit(split);
        s->SetIsFocused(true);
        s->SetClarifierOffset(120);
        s->SetTuningControl(control);
        return std::unique_ptr<QWidget>(std::move(s));
    };
    TFTCATInterface cat;
    // A memory channel report is fed to a local engine, and the channel it holds is handed to the
    // memory panel.
    cat.HandleCATCommand(QStringLiteral("MR01214074000+000000200000;"));
    auto memory = std::make_unique<TMemoryChannelPanel>();
    memory->SetMemoryChannel(cat.MemoryChannel());

    std::vector<std::unique_ptr<QWidget>> parts;
    parts.push_back(strip(true, tcVFOB));
    parts.push_back(strip(false, tcClarifier));
    parts.push_back(std::move(memory));
    // Three rows of 101 pixels for the dark renders; the grey fill keeps the gaps from counting as
    // painted.
    QImage sheet(QSize(362, 3 * 101), QImage::Format_RGB32);
    sheet.fill(QColor(0x41, 0x41, 0x41));
    QPainter painter(&sheet);
    for (size_t i = 0; i < parts.size(); ++i) {
        QWidget& w = *parts[i];
        // Each part must support the face-light interface, or the test cannot switch it dark.
        auto* light = dynamic_cast<TFaceLight*>(&w);
        ASSERT_NE(light, nullptr);
        const QImage lit = Render(w, 1.0);
        // Lit, some pixel is brighter than 0xC0; dark, no pixel may be brighter than the idle
        // colour.
        EXPECT_GT(brightest(lit), 0xC0) << i;
        light->SetDark(true);
        const QImage dark = Render(w, 1.0);
        EXPECT_LE(brightest(dark), bandmap::clDim.value()) << i;
        // Unlit, not gone: the idle blue is there.
        int idle = 0;
        for (int y = 0; y < dark.height(); ++y)
            for (int x = 0; x < dark.width(); ++x)
                idle += QColor(dark.pixel(x, y)) == bandmap::clDim;
        EXPECT_GT(idle, 20) << i;
        // Only the dark renders go onto the sheet, one per 101-pixel row.
        painter.drawImage(QPoint(0, int(i) * 101), dark);
        light->SetDark(false);
        // Lit again, the render must match the first lit render pixel for pixel.
        EXPECT_EQ(Render(w, 1.0), lit) << i;
    }
    // The painter is ended so all drawing is done before the sheet is saved.
    painter.end();
    EXPECT_TRUE(SaveArtifact(sheet, "control-tuningstrip-dark.png"));
}
