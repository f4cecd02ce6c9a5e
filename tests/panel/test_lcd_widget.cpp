// The LCD widget: sizes per model, every indicator's lit and dim colour in an offscreen render,
// which area a state change repaints, the DSP rows and the click events.
#include "PanelTestUtils.h"
#include "panel/widgets/FTxBargraph.h"
#include "panel/widgets/FTxDisplay.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace lcd;

namespace {

// Gives the name for a model index in the order ModelOf and ModelIdx use (0 FT-2000, 1 FT-950, 2
// FT DX 5000); the index must lie in 0..2, and the name is used only in failure messages.
const char* ModelName(int m)
{
    static const char* const names[] = {"FT-2000", "FT-950", "FT DX 5000"};
    return names[m];
}

// Turns a model index back into a transceiver: 0 gives FT2000, 1 gives FT950, and any other value
// gives FTDX5000. FT2000D is never produced here, although it shares index 0 with FT2000.
TTransceiver ModelOf(int m)
{
    return m == 0 ? FT2000 : (m == 1 ? FT950 : FTDX5000);
}

// Records the areas the LCD repaints.
class TPaintSpy : public TFTxDisplay {
public:
    // The union of every region painted since a test last cleared it. Tests read its bounding rect
    // or test it against the whole widget.
    QRegion Painted;
    // The number of paint events since the last reset. Tests wait on it to know a repaint has
    // reached the screen, and check it stays 0 when a change should draw nothing.
    int Paints = 0;

protected:
    // Records the region before the base class draws, so every paint is logged. The LCD is still
    // really painted, which is what lets window grabs read its pixels.
    void paintEvent(QPaintEvent* event) override
    {
        Painted += event->region();
        ++Paints;
        TFTxDisplay::paintEvent(event);
    }
};

// Runs five rounds because handling one event can post another, such as an update scheduling a
// paint. A single pass could leave a paint queued when a test checks Paints or Painted.
void ProcessEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// A shown LCD that has had its first full paint.
void ShowAndSettle(TPaintSpy& spy)
{
    // Waits up to 2 s for the first paint and goes on even if none came. It then runs one more
    // round and clears both counters, so later checks see only what a state change repaints, not
    // the initial expose.
    spy.show();
    QElapsedTimer t;
    t.start();
    while (spy.Paints == 0 && t.elapsed() < 2000)
        ProcessEvents();
    ProcessEvents();
    spy.Painted = QRegion();
    spy.Paints = 0;
}

// The held-buttons state is the button only on a press; a move or release reports no buttons held.
// The global position is mapped from the widget, and sendEvent delivers the event synchronously,
// so the effects can be checked on the next line.
void SendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// One pixel inside the top-left corner of the indicator's rectangle on the given model, so the hit
// test lands inside it rather than on its edge.
QPoint Inside(int id, int model)
{
    const TLcdRect r = Position(id, model);
    return {r.Left + 1, r.Top + 1};
}

} // namespace

// A default-constructed LCD is the FT-2000 at 558x87.
TEST(LcdWidget, TakesEachModelsSizeAndPlacesItsBargraphs)
{
    TFTxDisplay lcd;
    EXPECT_EQ(lcd.size(), QSize(558, 87));
    EXPECT_EQ(lcd.Transceiver(), FT2000);
    const struct {
        TTransceiver Model;
        QSize Size;
        int Index;
        bool SubMeter;
        TBargraphType SubKind;
        QPoint SubAt, OffsetAt;
    } cases[] = {
        {FTDX5000, {472, 95}, 2, true, btSMeterB5K, {18, 58}, {329, 77}},
        {FT950, {565, 87}, 1, false, btSMeterB5K, {18, 58}, {357, 77}},
        {FT2000D, {558, 87}, 0, true, btSMeterB, {409, 13}, {224, 67}},
        {FT2000, {558, 87}, 0, true, btSMeterB, {409, 13}, {224, 67}},
    };
    // One widget runs through every case, and the sub meter is set to 99 before each model change.
    // Each check of a zero value therefore proves the change reset it, including FT2000D to
    // FT2000, which keeps index 0.
    for (const auto& c : cases) {
        lcd.SMeterB()->SetMeterValue(99);
        lcd.SetTransceiver(c.Model);
        EXPECT_EQ(lcd.size(), c.Size) << int(c.Model);
        EXPECT_EQ(lcd.ModelIdx(), c.Index);
        // The FT-950 hides the sub meter but still gives it the btSMeterB5K type, so its type is
        // checked even when it is not visible.
        EXPECT_EQ(lcd.SMeterB()->isVisibleTo(&lcd), c.SubMeter) << int(c.Model);
        EXPECT_EQ(lcd.SMeterB()->BargraphType(), c.SubKind) << int(c.Model);
        // The position is checked only where the sub meter is visible.
        if (c.SubMeter) {
            EXPECT_EQ(lcd.SMeterB()->pos(), c.SubAt);
        }
        EXPECT_EQ(lcd.BargraphMeter()->pos(), c.OffsetAt);
        EXPECT_EQ(lcd.BargraphMeter()->BargraphType(), btBargraph);
        EXPECT_EQ(lcd.SMeterB()->MeterValue(), 0) << "a model change zeroes the sub meter";
    }
}

TEST(LcdWidget, EveryIndicatorShowsItsLitAndDimColour)
{
    using TSet = std::function<void(lcd::TDisplay&)>;
    // Lit puts the display in a state that lights the indicator, and Unlit in one that dims it. An
    // empty lambda means a fresh display's default state already gives that result. Colors holds
    // the lit colour per model index.
    struct TIndicator {
        TSet Lit;
        TSet Unlit; // null: always lit
        std::array<uint32_t, 3> Colors;
    };
    // The same lit colour on all three models.
    const auto all = [](uint32_t c) { return std::array<uint32_t, 3>{c, c, c}; };
    const uint32_t G = clLitGreen, R = clTransmitRed, B = clLabelBlue, S = clSubGrey;
    // Keyed by position id. Some ids are paired by opposite settings: id 12 is lit by default and
    // dimmed by SetAntennaA(ant2), while id 13 is lit only by it. Ids 213 to 219 have a null Unlit
    // and are checked only lit. Ids 210 to 212 differ per model: for id 210, green on the FT-2000
    // and FT DX 5000 and red on the FT-950.
    std::map<int, TIndicator> table = {
        {0, {[](lcd::TDisplay& d) { d.SetProcessor(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {1, {[](lcd::TDisplay& d) { d.SetMonitor(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {2, {[](lcd::TDisplay& d) { d.SetKeyer(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {3, {[](lcd::TDisplay& d) { d.SetBreakIn(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {4, {[](lcd::TDisplay& d) { d.SetNarrowA(true); }, [](lcd::TDisplay&) {}, all(G)}},
        {5, {[](lcd::TDisplay& d) { d.SetNarrowB(true); }, [](lcd::TDisplay&) {}, all(S)}},
        {6, {[](lcd::TDisplay& d) { d.SetNoiseBlankerA(nbOn); }, [](lcd::TDisplay&) {}, all(G)}},
        {7, {[](lcd::TDisplay& d) { d.SetNoiseBlankerB(nbWide); }, [](lcd::TDisplay&) {}, all(S)}},
        {8, {[](lcd::TDisplay& d) { d.SetFastStepA(true); }, [](lcd::TDisplay&) {}, all(B)}},
        {9, {[](lcd::TDisplay& d) { d.SetFastStepB(true); }, [](lcd::TDisplay&) {}, all(S)}},
        {10, {[](lcd::TDisplay& d) { d.SetLockA(true); }, [](lcd::TDisplay&) {}, all(B)}},
        {11, {[](lcd::TDisplay& d) { d.SetLockB(true); }, [](lcd::TDisplay&) {}, all(S)}},
        {12, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetAntennaA(ant2); }, all(G)}},
        {13, {[](lcd::TDisplay& d) { d.SetAntennaA(ant2); }, [](lcd::TDisplay&) {}, all(G)}},
        {16, {[](lcd::TDisplay& d) { d.SetAntennaRXA(true); }, [](lcd::TDisplay&) {}, all(G)}},
        {23, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetAttenuatorA(att6dB); }, all(G)}},
        {24, {[](lcd::TDisplay& d) { d.SetAttenuatorA(att6dB); }, [](lcd::TDisplay&) {}, all(G)}},
        {25, {[](lcd::TDisplay& d) { d.SetAttenuatorA(att12dB); }, [](lcd::TDisplay&) {}, all(G)}},
        {26, {[](lcd::TDisplay& d) { d.SetAttenuatorA(att18dB); }, [](lcd::TDisplay&) {}, all(G)}},
        {31, {[](lcd::TDisplay& d) { d.SetVRFStateA(vrfStateOn); }, [](lcd::TDisplay&) {}, all(G)}},
        {32, {[](lcd::TDisplay& d) { d.SetVRFStateA(vrfStateOn), d.SetVRFTypeA(vrfuTuneTypeOn); },
              [](lcd::TDisplay& d) { d.SetVRFTypeA(vrfuTuneTypeOn); }, all(G)}},
        {33, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetVRFStateA(vrfStateOn); }, all(G)}},
        {36, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetIPOA(ipoAmp2); }, all(G)}},
        {37, {[](lcd::TDisplay& d) { d.SetIPOA(ipoAmp2); }, [](lcd::TDisplay&) {}, all(G)}},
        {38, {[](lcd::TDisplay& d) { d.SetIPOA(ipo1); }, [](lcd::TDisplay&) {}, all(G)}},
        {43, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetRoofingFilterA(rflt3kHz); }, all(G)}},
        {46, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetRoofingFilterA(rfltAuto); }, all(G)}},
        {47, {[](lcd::TDisplay& d) { d.SetRoofingFilterA(rflt6kHz); }, [](lcd::TDisplay&) {}, all(G)}},
        {48, {[](lcd::TDisplay& d) { d.SetRoofingFilterA(rfltAuto15kHz); }, [](lcd::TDisplay&) {}, all(G)}},
        {53, {[](lcd::TDisplay& d) { d.SetAGCA(agcAutoSlow); }, [](lcd::TDisplay& d) { d.SetAGCA(agcSlow); }, all(G)}},
        {54, {[](lcd::TDisplay& d) { d.SetAGCA(agcFast); }, [](lcd::TDisplay& d) { d.SetAGCA(agcAuto); }, all(G)}},
        {55, {[](lcd::TDisplay& d) { d.SetAGCA(agcAutoMid); }, [](lcd::TDisplay& d) { d.SetAGCA(agcFast); }, all(G)}},
        {56, {[](lcd::TDisplay& d) { d.SetAGCA(agcSlow); }, [](lcd::TDisplay& d) { d.SetAGCA(agcMid); }, all(G)}},
        {57, {[](lcd::TDisplay& d) { d.SetAGCB(agcAuto); }, [](lcd::TDisplay&) {}, all(S)}},
        {58, {[](lcd::TDisplay& d) { d.SetAGCB(agcAutoFast); }, [](lcd::TDisplay&) {}, all(S)}},
        {59, {[](lcd::TDisplay& d) { d.SetAGCB(agcMid); }, [](lcd::TDisplay&) {}, all(S)}},
        {60, {[](lcd::TDisplay& d) { d.SetAGCB(agcSlow); }, [](lcd::TDisplay&) {}, all(S)}},
        {61, {[](lcd::TDisplay& d) { d.SetModeA(mdLSB); }, [](lcd::TDisplay&) {}, all(B)}},
        {62, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetModeA(mdAM); }, all(B)}},
        {63, {[](lcd::TDisplay& d) { d.SetModeA(mdCW_R); }, [](lcd::TDisplay& d) { d.SetModeA(mdUSB); }, all(B)}},
        {64, {[](lcd::TDisplay& d) { d.SetModeA(mdAM); }, [](lcd::TDisplay&) {}, all(B)}},
        {65, {[](lcd::TDisplay& d) { d.SetModeA(mdFM_N); }, [](lcd::TDisplay&) {}, all(B)}},
        {66, {[](lcd::TDisplay& d) { d.SetModeA(mdFSK); }, [](lcd::TDisplay&) {}, all(B)}},
        {67, {[](lcd::TDisplay& d) { d.SetModeA(mdPKT_L); }, [](lcd::TDisplay&) {}, all(B)}},
        {68, {[](lcd::TDisplay& d) { d.SetModeB(mdLSB); }, [](lcd::TDisplay&) {}, all(S)}},
        {69, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetModeB(mdAM); }, all(S)}},
        {70, {[](lcd::TDisplay&) {}, [](lcd::TDisplay& d) { d.SetModeB(mdUSB); }, all(S)}},
        {71, {[](lcd::TDisplay& d) { d.SetModeB(mdAM); }, [](lcd::TDisplay&) {}, all(S)}},
        {72, {[](lcd::TDisplay& d) { d.SetModeB(mdPKT_FM); }, [](lcd::TDisplay&) {}, all(S)}},
        {73, {[](lcd::TDisplay& d) { d.SetModeB(mdFSK_R); }, [](lcd::TDisplay&) {}, all(S)}},
        {74, {[](lcd::TDisplay& d) { d.SetModeB(mdPKT_U); }, [](lcd::TDisplay&) {}, all(S)}},
        {75, {[](lcd::TDisplay& d) { d.SetDNF(true); }, [](lcd::TDisplay&) {}, all(B)}},
        {76, {[](lcd::TDisplay& d) { d.SetDNR(true); }, [](lcd::TDisplay&) {}, all(B)}},
        {77, {[](lcd::TDisplay& d) { d.SetNoiseBlankerA(nbWide); }, [](lcd::TDisplay& d) { d.SetNoiseBlankerA(nbOn); }, all(G)}},
        {78, {[](lcd::TDisplay& d) { d.SetNoiseBlankerB(nbWide); }, [](lcd::TDisplay& d) { d.SetNoiseBlankerB(nbOn); }, all(S)}},
        {200, {[](lcd::TDisplay& d) { d.SetTXSetA(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {201, {[](lcd::TDisplay& d) { d.SetTXSetB(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {202, {[](lcd::TDisplay& d) { d.SetBusyA(true); }, [](lcd::TDisplay&) {}, all(G)}},
        {203, {[](lcd::TDisplay& d) { d.SetBusyB(true); }, [](lcd::TDisplay&) {}, all(G)}},
        {204, {[](lcd::TDisplay& d) { d.SetAntennaTuner(atStart); }, [](lcd::TDisplay&) {}, all(R)}},
        {205, {[](lcd::TDisplay& d) { d.SetRIClassA(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {206, {[](lcd::TDisplay& d) { d.SetRIHiSWR(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {207, {[](lcd::TDisplay& d) { d.SetRIMicEq(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {208, {[](lcd::TDisplay& d) { d.SetRIPlay(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {209, {[](lcd::TDisplay& d) { d.SetRIRec(true); }, [](lcd::TDisplay&) {}, all(R)}},
        {210, {[](lcd::TDisplay& d) { d.SetClarifier(true); }, [](lcd::TDisplay&) {}, {G, R, G}}},
        {211, {[](lcd::TDisplay& d) { d.SetVFOMemoryMode(vmMemoryMode); }, [](lcd::TDisplay& d) { d.SetVFOMemoryMode(vmMemoryTune); }, {G, R, R}}},
        {212, {[](lcd::TDisplay& d) { d.SetVFOMemoryMode(vmMemoryTune); }, [](lcd::TDisplay& d) { d.SetVFOMemoryMode(vmQMB); }, {G, R, R}}},
        {213, {[](lcd::TDisplay&) {}, nullptr, all(S)}},
        {214, {[](lcd::TDisplay&) {}, nullptr, all(B)}},
        {215, {[](lcd::TDisplay&) {}, nullptr, all(B)}},
        {216, {[](lcd::TDisplay&) {}, nullptr, all(B)}},
        {217, {[](lcd::TDisplay&) {}, nullptr, all(B)}},
        {218, {[](lcd::TDisplay&) {}, nullptr, all(B)}},
        {219, {[](lcd::TDisplay&) {}, nullptr, all(S)}},
    };

    // Covers every id from 0 to 219 on every model. It skips ids that are not positions, are not
    // on that model, or whose rect sits at the origin. Any remaining id without a table entry
    // stops the test through the ASSERT.
    for (int m = 0; m < ModelCount; ++m) {
        for (int id = 0; id <= 219; ++id) {
            const TLcdRect r = Position(id, m);
            if (!IsPositionId(id) || !r.OnModel() || r.IsOrigin())
                continue;
            const auto it = table.find(id);
            ASSERT_NE(it, table.end()) << "no case for indicator " << id << " on the " << ModelName(m);
            const TIndicator& ind = it->second;
            for (bool lit : {true, false}) {
                // Indicators with a null Unlit have no dim state to test.
                if (!lit && !ind.Unlit)
                    continue;
                // A fresh widget for each check, so state set for an earlier indicator cannot
                // light or dim this one.
                TFTxDisplay lcd;
                lcd.SetTransceiver(ModelOf(m));
                (lit ? ind.Lit : ind.Unlit)(lcd.Display());
                // Only one pixel, the rect's top-left corner, is compared. It is expected to be
                // the model's lit colour, or clDim in the dim case.
                const QImage img = RenderWidget(lcd);
                EXPECT_EQ(PixelName(img, r.Left, r.Top), BGRName(lit ? ind.Colors[size_t(m)] : clDim))
                    << "indicator " << id << (lit ? " lit" : " dim") << " on the " << ModelName(m);
            }
        }
    }
}

TEST(LcdWidget, AChangeRepaintsOnlyItsGroup)
{
    TPaintSpy lcd;
    ShowAndSettle(lcd);

    // Each of these should draw nothing. PROC off matches the default, the FT-2000 draws no main
    // modes, and setting the model it already has changes nothing.
    lcd.Display().SetProcessor(false);
    lcd.Display().SetModeA(mdCW); // also: the FT-2000 shows no main modes
    lcd.SetTransceiver(FT2000);
    lcd.Display().SetModeA(mdLSB);
    ProcessEvents();
    EXPECT_EQ(lcd.Paints, 0) << "equal values and groups the model lacks draw nothing";

    lcd.Display().SetBusyA(true);
    ProcessEvents();
    EXPECT_GE(lcd.Paints, 1);
    // The repainted area is exactly the BusyA group's rect on model 0, not the whole widget.
    EXPECT_EQ(lcd.Painted.boundingRect(), GroupRect(TLcdGroup::BusyA, 0));

    lcd.Painted = QRegion();
    // The key pitch moves cells in more than one group, so the whole widget is invalidated.
    lcd.Display().SetKeyPitch(10);
    ProcessEvents();
    EXPECT_TRUE(lcd.Painted.contains(lcd.rect())) << "the key pitch repaints the whole LCD";

    // The counters are cleared after the model change has settled, so only the sub-receiver
    // setters below are measured.
    lcd.SetTransceiver(FT950);
    ProcessEvents();
    lcd.Painted = QRegion();
    lcd.Paints = 0;
    lcd.Display().SetModeB(mdUSB);
    lcd.Display().SetAntennaB(ant2);
    lcd.Display().SetNarrowB(true);
    lcd.Display().SetSMeterValueB(200);
    ProcessEvents();
    EXPECT_EQ(lcd.Paints, 0) << "the FT-950 has no sub receiver indicators";
    // On the FT-950 the sub meter value does not reach the child meter, which keeps the zero the
    // model change left.
    EXPECT_EQ(lcd.SMeterB()->MeterValue(), 0);

    lcd.SetTransceiver(FTDX5000);
    ProcessEvents();
    lcd.Paints = 0;
    lcd.Display().SetContour(conAPF);
    lcd.Display().SetContourLevel(3);
    lcd.Display().SetNotchLevelA(10);
    lcd.Display().SetIFShift(300);
    lcd.Display().SetFilterWidthBars(2);
    ProcessEvents();
    EXPECT_EQ(lcd.Paints, 0) << "the FT DX 5000 has no DSP rows";
    // The DSP setters draw nothing on the FT DX 5000, but the state is still stored.
    EXPECT_EQ(lcd.Display().Contour(), conAPF);
}

TEST(LcdWidget, ContourRowIsDimAfterSwitchingOffAndBlackAfterAFullRepaint)
{
    // A shown LCD: a state change reaches the screen as a group redraw (grabbed from the
    // window), a render is one paint of the whole LCD and stands for a full repaint (expose,
    // resize).
    TPaintSpy lcd;
    ShowAndSettle(lcd);
    // The left x of the DSP rows on model 0, the default FT-2000.
    const int x0 = DSPRowX0(0);
    // Samples each cell 3 pixels into it, with cells 9 pixels apart. It writes '#' for lit green,
    // '-' for dim and a space for anything else, such as black. The expected strings below have
    // eleven cells.
    auto rowOf = [&](const QImage& img, int y) {
        QString s;
        for (int k = 0; k < DSPCellCount; ++k)
            s += img.pixel(x0 + 9 * k + 3, y) == BGRColor(clLitGreen).rgb() ? u'#'
                 : img.pixel(x0 + 9 * k + 3, y) == BGRColor(clDim).rgb()    ? u'-'
                                                                              : u' ';
        return s;
    };
    // Renders the whole widget in one paint each time, which stands for a full repaint.
    auto row = [&](int y) { return rowOf(RenderWidget(lcd), y); };
    // Both contour lines, "upper|lower".
    auto linesOf = [&](const QImage& img) { return rowOf(img, ContourUpperY) + u'|' + rowOf(img, ContourLowerY); };
    // Waits up to 1 s for a paint newer than the last one. It then grabs the window's own pixels,
    // which show the result of group redraws.
    auto onScreen = [&] {
        const int before = lcd.Paints;
        vxtest::waitUntil([&] { return lcd.Paints > before; }, 1000);
        ProcessEvents();
        return linesOf(lcd.screen()->grabWindow(lcd.winId()).toImage());
    };
    auto rendered = [&] { return linesOf(RenderWidget(lcd)); };

    // A fresh LCD with the contour off shows no dim cells at all.
    EXPECT_EQ(rendered(), QStringLiteral("           |           ")) << "off at start: black";
    lcd.Display().SetContourGain(4);
    lcd.Display().SetContour(conOn); // level 15 -> peak at cell 4
    // The upper line lights only the peak cell. The lower line lights the peak and its two
    // neighbours, cells 3 to 5, and every other cell is dim.
    EXPECT_EQ(onScreen(), QStringLiteral("----#------|---###-----"));
    lcd.Display().SetContour(conOff);
    // A group redraw on switch-off erases the cells to dim.
    EXPECT_EQ(onScreen(), QStringLiteral("-----------|-----------")) << "switched off: erased dim";
    const QImage offImage = RenderWidget(lcd);
    EXPECT_TRUE(SaveArtifact(offImage, QStringLiteral("lcd-contour-off-repainted.png")));
    // A full repaint of the same state leaves the row black. The on-screen dim and rendered black
    // differ on purpose for the same state.
    EXPECT_EQ(linesOf(offImage), QStringLiteral("           |           "))
        << "a full repaint with the contour off leaves the row black";
    lcd.Display().SetContourLevel(20); // a group redraw while off draws nothing
    EXPECT_EQ(onScreen(), QStringLiteral("           |           "));

    lcd.Display().SetContour(conAPF); // key pitch 0 -> cell 1
    // The lower line lights cells 0 to 2, around the APF cell 1.
    EXPECT_EQ(onScreen(), QStringLiteral("-#---------|###--------"));
    const QImage apfImage = RenderWidget(lcd);
    EXPECT_TRUE(SaveArtifact(apfImage, QStringLiteral("lcd-contour-apf-repainted.png")));
    // A full repaint in APF draws the APF cells and no dim background.
    EXPECT_EQ(linesOf(apfImage), QStringLiteral(" #         |###        "))
        << "a full repaint with APF draws only the APF cells";
    lcd.Display().SetContour(conOn);
    lcd.Display().SetContour(conAPF);
    lcd.Display().SetKeyPitch(14); // full repaint: only the APF cells, now at cell 3
    // Switching through on and back to APF, then changing the key pitch, forces a full repaint, so
    // the dim cells left by the group redraws disappear. The lower line moves to cells 2 to 4.
    EXPECT_EQ(onScreen(), QStringLiteral("   #       |  ###      "));

    lcd.Display().SetNotchA(true);
    lcd.Display().SetNotchLevelA(-1);
    // A level of -1 leaves every notch cell dim, with none lit.
    EXPECT_EQ(row(NotchUpperY), QStringLiteral("-----------"));
    lcd.Display().SetNotchLevelA(150); // position 4: a gap between cells 3 and 5
    EXPECT_EQ(row(NotchLowerY), QStringLiteral("---#-#-----"));
    lcd.Display().SetNotchA(false);
    // Notch off in a full render leaves the row black.
    EXPECT_EQ(row(NotchUpperY), QStringLiteral("           "));

    lcd.Display().SetIFShift(10000);
    // A shift of 10000 lights the middle cell, cell 5.
    EXPECT_EQ(row(ShiftRowY), QStringLiteral("-----#-----"));
    lcd.Display().SetFilterWidthBars(6);
    // Six width bars light cells 3 to 7.
    EXPECT_EQ(row(WidthRowY), QStringLiteral("---#####---"));
}

// A display never put on screen has nothing drawn to erase: its first paint, a render or its
// first show, draws the contour row as a display that never had the contour or APF on.
TEST(LcdWidget, ANeverShownDisplayDrawsTheContourRowByItsStateAtTheFirstPaint)
{
    // Each case switches the contour to First and then to Last. The result must equal a display
    // that was set straight to Last.
    const struct {
        TTransceiver Model;
        TContour First, Last;
    } cases[] = {
        {FT2000, conOn, conOff}, {FT2000, conAPF, conOff}, {FT2000, conOn, conAPF},
        {FT950, conOn, conOff},  {FT950, conAPF, conOff},  {FT950, conOn, conAPF},
    };
    // Crops the contour group's rect on that model from a full image.
    const auto rowPixels = [](const QImage& img, int model) { return img.copy(GroupRect(TLcdGroup::ContourRow, model)); };
    // Counts non-black pixels, using HSV value above 0. It is used only to make a mismatch
    // readable.
    const auto lit = [](const QImage& row) {
        int n = 0;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                n += QColor(row.pixel(x, y)).value() > 0;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ModelName(ModelIndex(c.Model))) + " " + std::to_string(c.First) + " -> "
                     + std::to_string(c.Last));
        // Gain and level are the same for every display. Only the switched display passes through
        // First before Last.
        const auto prepare = [&](TFTxDisplay& lcd, bool switched) {
            lcd.SetTransceiver(c.Model);
            lcd.Display().SetContourGain(4);
            lcd.Display().SetContourLevel(15);
            if (switched)
                lcd.Display().SetContour(c.First);
            lcd.Display().SetContour(c.Last);
        };
        TFTxDisplay fresh;
        prepare(fresh, false);
        // The reference: the same final state with no earlier switch.
        const QImage expected = rowPixels(RenderWidget(fresh), fresh.ModelIdx());

        TFTxDisplay rendered;
        prepare(rendered, true);
        // The first paint as an offscreen render must not show traces of First.
        const QImage row = rowPixels(RenderWidget(rendered), rendered.ModelIdx());
        EXPECT_EQ(row, expected) << lit(row) << " lit pixels in the row, " << lit(expected) << " expected";

        TPaintSpy shown;
        prepare(shown, true);
        shown.show();
        ASSERT_TRUE(vxtest::waitUntil([&] { return shown.Paints > 0; }));
        ProcessEvents();
        // The first paint on screen after show must match the reference too.
        EXPECT_EQ(rowPixels(shown.screen()->grabWindow(shown.winId()).toImage(), shown.ModelIdx()), expected);
    }
}

TEST(LcdWidget, AContourChangeWhileHiddenLeavesTheRowBlackAtTheFirstPaintOnShowing)
{
    // What the shown LCD really painted: the window's own pixels, not a render of it.
    const auto contourOnScreen = [](TPaintSpy& lcd) {
        const QImage img = lcd.screen()->grabWindow(lcd.winId()).toImage();
        const int x0 = DSPRowX0(lcd.ModelIdx());
        QString s;
        for (const int y : {ContourUpperY, ContourLowerY}) {
            for (int k = 0; k < DSPCellCount; ++k) {
                const QRgb c = img.pixel(x0 + 9 * k + 3, y);
                s += c == BGRColor(clLitGreen).rgb() ? u'#' : c == BGRColor(clDim).rgb() ? u'-' : u' ';
            }
            s += u'|';
        }
        return s;
    };
    const struct {
        TTransceiver Model;
        TContour Last;
        const char* Row;
    } cases[] = {
        {FT2000, conOff, "           |           |"},
        {FT950, conOff, "           |           |"},
        {FT2000, conAPF, " #         |###        |"}, // key pitch 0: cell 1, and nothing dim
        {FT950, conAPF, " #         |###        |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ModelName(ModelIndex(c.Model))) + (c.Last == conAPF ? " APF" : " off"));
        TPaintSpy lcd;
        // The model is set before the first show, so the settle covers it.
        lcd.SetTransceiver(c.Model);
        ShowAndSettle(lcd);
        // Hidden after its first full paint, so the window has content. The changes below happen
        // while it is not on screen.
        lcd.hide();
        lcd.Display().SetContour(conOn);
        lcd.Display().SetContour(c.Last);
        lcd.show();
        // ShowAndSettle cleared Paints, so this waits for the first paint after showing again.
        // That paint must show the last state with no dim cells.
        ASSERT_TRUE(vxtest::waitUntil([&] { return lcd.Paints > 0; }));
        EXPECT_EQ(contourOnScreen(lcd), QString::fromLatin1(c.Row));
    }
}

TEST(LcdWidget, ClicksOnSwitchIndicatorsRaiseTheirEvents)
{
    TFTxDisplay lcd;
    std::map<QString, int> raised;
    // Builds a handler that counts calls under the given name. The name is a string literal, so
    // the captured pointer stays valid.
    auto count = [&raised](const char* name) { return [&raised, name] { ++raised[QString::fromLatin1(name)]; }; };
    lcd.OnProcessor = count("Processor");
    lcd.OnFastB = count("FastB");
    lcd.OnLockB = count("LockB");

    // Runs for each model. The same widget is reused and the counts are cleared after each model
    // change.
    for (int m = 0; m < ModelCount; ++m) {
        lcd.SetTransceiver(ModelOf(m));
        raised.clear();
        const QPoint proc = Inside(0, m);
        SendMouse(lcd, QEvent::MouseMove, proc);
        // Hovering PROC makes row 0 hot and shows the hand cursor.
        EXPECT_EQ(lcd.HotRow(), 0);
        EXPECT_EQ(lcd.cursor().shape(), Qt::PointingHandCursor) << ModelName(m);
        SendMouse(lcd, QEvent::MouseButtonPress, proc, Qt::LeftButton);
        EXPECT_EQ(raised["Processor"], 0) << "only the release clicks";
        SendMouse(lcd, QEvent::MouseButtonRelease, proc, Qt::LeftButton);
        EXPECT_EQ(raised["Processor"], 1) << ModelName(m);

        // Pressed elsewhere, released over PROC: the hot row followed the mouse.
        SendMouse(lcd, QEvent::MouseMove, {2, lcd.height() - 2});
        EXPECT_EQ(lcd.HotRow(), -1);
        EXPECT_NE(lcd.cursor().shape(), Qt::PointingHandCursor);
        SendMouse(lcd, QEvent::MouseButtonPress, {2, lcd.height() - 2}, Qt::RightButton);
        SendMouse(lcd, QEvent::MouseMove, proc);
        SendMouse(lcd, QEvent::MouseButtonRelease, proc, Qt::RightButton);
        // The press was elsewhere and with the right button. The release over PROC still counts,
        // because the hot row follows moves and the release's position decides the click.
        EXPECT_EQ(raised["Processor"], 2) << ModelName(m);
    }

    // The FT-2000's attenuator labels show the hand but raise nothing.
    lcd.SetTransceiver(FT2000);
    raised.clear();
    // On the FT-2000, id 24 is the attenuator label. It shows the hand, but releasing over it
    // raises no event.
    SendMouse(lcd, QEvent::MouseMove, Inside(24, 0));
    EXPECT_EQ(lcd.cursor().shape(), Qt::PointingHandCursor);
    SendMouse(lcd, QEvent::MouseButtonRelease, Inside(24, 0), Qt::LeftButton);
    // The map is still empty, so no handler ran and nothing read a count.
    EXPECT_TRUE(raised.empty());

    SendMouse(lcd, QEvent::MouseMove, Inside(9, 0));
    SendMouse(lcd, QEvent::MouseButtonRelease, Inside(9, 0), Qt::LeftButton);
    EXPECT_EQ(raised["FastB"], 1);

    lcd.SetTransceiver(FTDX5000);
    SendMouse(lcd, QEvent::MouseMove, Inside(11, 2));
    SendMouse(lcd, QEvent::MouseButtonRelease, Inside(11, 2), Qt::LeftButton);
    EXPECT_EQ(raised["LockB"], 1);

    // Unassigned events do nothing.
    SendMouse(lcd, QEvent::MouseMove, Inside(1, 2));
    SendMouse(lcd, QEvent::MouseButtonRelease, Inside(1, 2), Qt::LeftButton);
    EXPECT_EQ(raised.size(), 2u);
}

TEST(LcdWidget, BargraphTextAndSubMeterReachTheChildBargraphs)
{
    TFTxDisplay lcd;
    lcd.Display().SetBargraph(QStringLiteral("205"));
    EXPECT_EQ(lcd.BargraphMeter()->Bargraph(), QStringLiteral("205"));
    // A value of 130 gives 18 bars on the sub meter.
    lcd.Display().SetSMeterValueB(130);
    EXPECT_EQ(lcd.SMeterB()->MeterValue(), 130);
    EXPECT_EQ(lcd.SMeterB()->Bars(), 18);

    const QImage img = RenderWidget(lcd);
    const QPoint at = lcd.BargraphMeter()->pos();
    // Bargraph cells are 4 pixels apart and are sampled 2 pixels below the child's top, so cell n
    // sits at x + 4*(n-1).
    EXPECT_EQ(PixelName(img, at.x() + 4 * 8, at.y() + 2), BGRName(BargraphCellGreen)); // cell 9
    EXPECT_EQ(PixelName(img, at.x() + 4 * 10, at.y() + 2), BGRName(BargraphCellRed)); // cell 11
    EXPECT_EQ(PixelName(img, at.x() + 4 * 11, at.y() + 2), BGRName(clDim));           // cell 12
}

TEST(LcdWidget, FramesFollowTheModel)
{
    TFTxDisplay ft2000, ft2000d, ft950;
    ft2000d.SetTransceiver(FT2000D);
    ft950.SetTransceiver(FT950);
    for (TFTxDisplay* lcd : {&ft2000, &ft2000d, &ft950}) {
        // The same DSP state on each model, so any difference in the images comes from the frame
        // and layout.
        lcd->Display().SetContour(conOn);
        lcd->Display().SetContourLevel(10); // peak at cell 3 on both scales
        lcd->Display().SetDNR(true);
    }
    const QImage a = RenderWidget(ft2000);
    // The whole image must be identical pixel for pixel.
    EXPECT_EQ(a, RenderWidget(ft2000d)) << "the FT-2000D shows the FT-2000's LCD";
    // The FT-950's DSP block is the FT-2000's, 163 pixels further right.
    const QImage b = RenderWidget(ft950);
    // A 134x39 block starting at y 48 is compared: x 0 on the FT-2000 against x 163 on the FT-950.
    EXPECT_EQ(a.copy(0, 48, 134, 39), b.copy(163, 48, 134, 39));
    // Headings in label blue, the FT-2000's sub receiver box in grey.
    EXPECT_EQ(PixelName(a, 1, 5), BGRName(clLabelBlue));   // ANT box, left edge
    EXPECT_EQ(PixelName(a, 399, 60), BGRName(clSubGrey)); // sub receiver box
    EXPECT_EQ(PixelName(a, 129, 51), BGRName(clTransmitRed)); // centre mark over the contour row
    // At the spot where the FT-2000 draws its grey sub receiver box, the FT-950 is black.
    EXPECT_EQ(PixelName(b, 399, 60), BGRName(clBlack));
}
