/*
 * A Qt widget that draws a seven-segment readout showing either a frequency or a clarifier offset,
 * chosen by the display type, and turns mouse presses over a digit into tuning steps. Setters
 * store state, refresh the cached digits when the current type shows that value, and request a
 * repaint. paintEvent clears to the background and hands off to the frequency or clarifier
 * painter; both draw glyphs with DrawDigit at positions taken from SharedPositions. Mouse handlers
 * call HitTest to pick the digit and tuning direction under the cursor. A held left button drives
 * a repeating timer into TuningStep, which reports through OnTuning or OnClarifierChange only in
 * VFO mode.
 */
#include "panel/widgets/FTPanelFrequency.h"

#include "panel/PanelColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <vector>

namespace {

// Raw values passed through BGRColor, like the theme colours. LitBlueTuning replaces LitBlue while
// FIsTuning is set, and the Bar colours fill the bars that are neither hovered nor the resolution
// digit.
constexpr uint32_t LitBlue = 0xFCDB83;
constexpr uint32_t LitBlueTuning = 0xFDE7AC;
constexpr uint32_t BarBlue = 0xA44444;
constexpr uint32_t BarGreyFT2000B = 0x737373;

// Outside these modes a clarifier-type readout shows memory-channel digits (see ShownDigits), and
// its marks and point are not drawn.
bool ShowsClarifier(TVFOMemoryMode mode)
{
    return mode == vmVFOMode || mode == vmMemoryTune || mode == vmQMBMT;
}

struct MarkLine {
    QPoint From, To;
};
using Mark = std::vector<MarkLine>;

// Chains of pen lines, each segment from -> to.
Mark Chain(std::initializer_list<QPoint> points)
{
    Mark m;
    // Each point after the first is joined to the one before, so n points give n-1 lines, and zero
    // or one point gives an empty Mark. prev points into the initializer list, which stays alive
    // for the whole call.
    const QPoint* prev = nullptr;
    for (const QPoint& pt : points) {
        if (prev)
            m.push_back({*prev, pt});
        prev = &pt;
    }
    return m;
}

// Each Mark is drawn lit or in the background colour according to its flag. Point is a single
// pixel filled whenever the clarifier is shown.
struct ClarifierMarks {
    Mark TX, RX, Plus, Minus;
    QPoint Point;
};

// Only dtFT5K_Clarifier gets the second set, and every other type falls back to the first. Both
// sets are built once, on first use.
const ClarifierMarks& MarksOf(TDisplayType type)
{
    static const ClarifierMarks ft2000{
        {{{2, 2}, {7, 2}}, {{4, 2}, {4, 7}}, {{8, 2}, {13, 7}}, {{12, 2}, {7, 7}}},
        {{{2, 15}, {2, 10}}, {{2, 11}, {6, 11}}, {{5, 11}, {7, 13}}, {{6, 12}, {4, 14}}, {{3, 13}, {5, 13}},
         {{6, 14}, {6, 16}}, {{8, 11}, {13, 16}}, {{12, 11}, {7, 16}}},
        {{{17, 6}, {22, 6}}, {{19, 4}, {19, 9}}},
        {{{17, 12}, {22, 12}}},
        {35, 15},
    };
    static const ClarifierMarks ftdx5000 = [] {
        ClarifierMarks m{
            {{{0, 1}, {5, 1}}, {{2, 1}, {2, 6}}, {{6, 1}, {11, 6}}, {{10, 1}, {5, 6}}},
            Chain({{4, 11}, {4, 10}, {3, 9}, {4, 8}, {3, 7}, {0, 7}, {0, 11}, {0, 9}, {4, 9}}),
            {{{12, 4}, {17, 4}}, {{14, 2}, {14, 7}}},
            {{{12, 8}, {17, 8}}},
            {28, 11},
        };
        // Two separate strokes that cannot continue the chain above are appended to RX here.
        m.RX.push_back({{6, 7}, {11, 12}});
        m.RX.push_back({{10, 7}, {5, 12}});
        return m;
    }();
    return type == dtFT5K_Clarifier ? ftdx5000 : ft2000;
}

} // namespace

// A function-local static, so every instance shares one table. Whichever instance last set its
// display type decides the positions used by all of them.
TDigitPositionTables& TFTPanelFrequency::SharedPositions()
{
    static TDigitPositionTables positions = *FamilyDigitPositions(dtFT2K_A);
    return positions;
}

TFTPanelFrequency::TFTPanelFrequency(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Resets the shared table to the dtFT2K_A family, even if another instance had already changed
    // it.
    SharedPositions() = *FamilyDigitPositions(dtFT2K_A);
    // While the left button is held, each timeout calls TuningStep. mousePressEvent starts the
    // timer; release and leave stop it.
    FTuningTimer = new vx::Timer(200, false, this);
    FTuningTimer->OnTimer = [this] { TuningStep(); };
    ApplyLayout();
}

void TFTPanelFrequency::ApplyLayout()
{
    // The size is fixed from the layout table, so parent layouts cannot stretch the readout.
    const TReadoutLayout& layout = ReadoutLayout(FDisplayType);
    setFixedSize(layout.Size);
    FDigitWidth = layout.DigitWidth;
    FTopMargin = layout.TopMargin;
    // The digits always show this readout's own value, whichever type it had before.
    FFrequencyDigits = IsClarifierType(FDisplayType) ? ClarifierToDigits(FClarifierOffset) : FrequencyToDigits(FFrequency);
}

void TFTPanelFrequency::SetColorBack(uint32_t value)
{
    // Stored as a raw value and converted with BGRColor only at paint time; the other colour
    // setters work the same way.
    FColorBack = value;
    update();
}

void TFTPanelFrequency::SetColorDarkBlue(uint32_t value)
{
    FColorDarkBlue = value;
    update();
}

void TFTPanelFrequency::SetColorDim(uint32_t value)
{
    FColorDim = value;
    update();
}

void TFTPanelFrequency::SetColorGray(uint32_t value)
{
    FColorGray = value;
    update();
}

void TFTPanelFrequency::SetColorLime(uint32_t value)
{
    FColorLime = value;
    update();
}

void TFTPanelFrequency::SetColorRed(uint32_t value)
{
    FColorRed = value;
    update();
}

void TFTPanelFrequency::SetClarifierOffset(int value)
{
    // The early return compares the unclamped value, but the clamped value is what gets stored.
    // The digits are refreshed only when a clarifier type is showing them; otherwise ApplyLayout
    // refreshes them on the next type switch.
    if (FClarifierOffset == value)
        return;
    FClarifierOffset = ClampClarifierOffset(value);
    if (IsClarifierType(FDisplayType))
        FFrequencyDigits = ClarifierToDigits(FClarifierOffset);
    update();
}

void TFTPanelFrequency::SetClarifierRX(bool value)
{
    if (FClarifierRX == value)
        return;
    FClarifierRX = value;
    update();
}

void TFTPanelFrequency::SetClarifierTX(bool value)
{
    if (FClarifierTX == value)
        return;
    FClarifierTX = value;
    update();
}

void TFTPanelFrequency::SetDisplayType(TDisplayType value)
{
    // The unsigned cast also rejects negative values as out of range.
    if (FDisplayType == value || unsigned(value) >= unsigned(DisplayTypeCount))
        return;
    FDisplayType = value;
    // When no family table exists for this type, the shared positions are kept as they were.
    if (const auto family = FamilyDigitPositions(value))
        SharedPositions() = *family;
    ApplyLayout();
    update();
}

void TFTPanelFrequency::SetFrequency(int value)
{
    if (FFrequency == value)
        return;
    FFrequency = ClampReadoutFrequency(value);
    // Resets the base that TuningStep accumulates from, so each report from the radio discards any
    // steps taken ahead of it.
    FTuningFrequency = FFrequency;
    if (!IsClarifierType(FDisplayType))
        FFrequencyDigits = FrequencyToDigits(FFrequency);
    update();
}

void TFTPanelFrequency::SetIsTuning(bool value)
{
    if (FIsTuning == value)
        return;
    FIsTuning = value;
    update();
}

void TFTPanelFrequency::SetLock(bool value)
{
    if (FLock == value)
        return;
    FLock = value;
    // No repaint is needed here, because the lock only changes the cursor and makes TuningStep
    // ignore input.
    setCursor(value ? Qt::ForbiddenCursor : Qt::CrossCursor);
}

void TFTPanelFrequency::SetMemoryChannel(uint8_t value)
{
    if (FMemoryChannel == value)
        return;
    FMemoryChannel = value;
    update();
}

void TFTPanelFrequency::SetResolution(int value)
{
    if (FResolution == value)
        return;
    FResolution = value;
    // FResolutionDigit picks the bar pair that DrawFrequencyContents highlights.
    FResolutionDigit = ::ResolutionDigit(value);
    update();
}

void TFTPanelFrequency::SetVFOMemoryMode(TVFOMemoryMode value)
{
    if (FVFOMemoryMode == value)
        return;
    FVFOMemoryMode = value;
    update();
}

TReadoutDigits TFTPanelFrequency::ShownDigits() const
{
    if (IsClarifierType(FDisplayType) && !ShowsClarifier(FVFOMemoryMode))
        return MemoryChannelDigits(FMemoryChannel, FVFOMemoryMode);
    return FFrequencyDigits;
}

void TFTPanelFrequency::HitTest(QPoint pos)
{
    // Results above ReadoutDigitCount mean no digit. In that case FTuneType keeps its last
    // direction and only the hover is cleared.
    FDigit = ReadoutDigitAt(FDisplayType, pos.x(), SharedPositions());
    if (FDigit <= ReadoutDigitCount) {
        // The direction comes from the vertical position within the widget's height.
        FTuneType = ReadoutTuneType(pos.y(), height());
        FMouseOverDigit = FDigit;
    } else {
        FMouseOverDigit = 0;
    }
}

void TFTPanelFrequency::TuningStep()
{
    if (FLock)
        return;
    const int32_t step = ReadoutDigitStep(FDisplayType, FDigit);
    if (step == 0)
        return;
    // For example, if ReadoutDigitStep gives 100 and the direction is down, a base of 7000000
    // becomes 6999900, and three timer ticks later 6999600.
    const int32_t signedStep = FTuneType == tuneUp ? step : -step;
    if (IsClarifierType(FDisplayType)) {
        // In clarifier types only the signed step is reported; the offset itself changes only when
        // SetClarifierOffset is called.
        if (FVFOMemoryMode == vmVFOMode)
            Fire(OnClarifierChange, signedStep);
        update();
        return;
    }
    // Steps build on each other without waiting for the radio; its next report resets the base.
    FTuningFrequency += signedStep;
    if (FVFOMemoryMode == vmVFOMode)
        Fire(OnTuning, FTuningFrequency);
}

void TFTPanelFrequency::mousePressEvent(QMouseEvent* event)
{
    // Every button updates the hit test and repaints, but only the left button starts the timer. A
    // quick click therefore gets its single step from mouseReleaseEvent rather than from the
    // timer.
    HitTest(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FTuningTimer->start();
    update();
}

void TFTPanelFrequency::mouseMoveEvent(QMouseEvent* event)
{
    const uint8_t before = FMouseOverDigit;
    HitTest(event->position().toPoint());
    // Hover changes only affect the bars. DigitBarsRect is empty for clarifier types, which makes
    // this update a no-op there.
    if (FMouseOverDigit != before)
        update(DigitBarsRect());
}

void TFTPanelFrequency::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Re-tested at the release point, so the final step uses the digit under the cursor now, not
    // the one that was pressed.
    HitTest(pos);
    FTuningTimer->stop();
    FMouseOverDigit = 0;
    update(DigitBarsRect());
    if (event->button() == Qt::LeftButton && rect().contains(pos))
        TuningStep(); // the click
}

void TFTPanelFrequency::leaveEvent(QEvent* event)
{
    // Dragging out of the widget stops repeat tuning and clears the hover highlight.
    FTuningTimer->stop();
    FMouseOverDigit = 0;
    update(DigitBarsRect());
    QWidget::leaveEvent(event);
}

QRect TFTPanelFrequency::DigitBarsRect() const
{
    return IsClarifierType(FDisplayType) ? QRect() : rect();
}

void TFTPanelFrequency::DrawDigit(QPainter& p, QPoint origin, int glyph, const QColor& lit)
{
    const TSegmentShape& shape = SegmentShape(FDisplayType);
    // Bit s of the mask says whether segment s is lit, for seven segments.
    const uint8_t on = GlyphSegments(glyph);
    const QColor dim = BGRColor(FColorDim);
    // Unlit first, so a lit segment keeps the pixels two neighbours share.
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < 7; ++s) {
            const bool isLit = on & (1 << s);
            if (isLit != (pass == 1))
                continue;
            QPolygon poly;
            for (const QPoint& pt : shape[size_t(s)])
                poly << pt + origin;
            p.setBrush(isLit ? lit : dim);
            p.drawPolygon(poly);
        }
    }
}

void TFTPanelFrequency::DrawFrequencyContents(QPainter& p)
{
    const TDigitPositionTables& positions = SharedPositions();
    const bool smallFT2000 = FDisplayType == dtFT2K_B;
    const int barWidth = IsATypeReadout(FDisplayType) ? 15 : smallFT2000 ? 12 : 9;
    const TDigitPositions& pos = IsATypeReadout(FDisplayType) ? positions.A : positions.B;
    const bool dark = Dark();
    // Bar colour priority is dark first, then the resolution digit, then hover, then the default.
    // Digit i uses position entry i-1.
    for (int i = 1; i <= ReadoutDigitCount; ++i) {
        QColor c;
        if (dark)
            c = BGRColor(FColorDim);
        else if (i == FResolutionDigit)
            c = BGRColor(smallFT2000 ? FColorGray : FColorDarkBlue);
        else if (i == FMouseOverDigit)
            c = BGRColor(FColorGray);
        else
            c = BGRColor(smallFT2000 ? BarGreyFT2000B : BarBlue);
        const int x = pos[size_t(i - 1)] + 1;
        // One-pixel bars at y = 2 and at height - 3, above and below each digit.
        p.fillRect(QRect(x, 2, barWidth, 1), c);
        p.fillRect(QRect(x, height() - 3, barWidth, 1), c);
    }
    const QColor lit = dark          ? BGRColor(FColorDim)
                       : smallFT2000 ? (FIsTuning ? BGRColor(0xFFFFFF) : BGRColor(FColorGray))
                                     : BGRColor(FIsTuning ? LitBlueTuning : LitBlue);
    const TReadoutDigits digits = ShownDigits();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen); // filled only: the one-pixel seams between segments stay open
    for (int i = 1; i <= ReadoutDigitCount; ++i)
        DrawDigit(p, DigitOrigin(FDisplayType, i, positions), digits[size_t(i - 1)], lit);
    p.restore();
    // Square dots are placed at dx, dy from the positions of digits 3 and 6, measured from the
    // bottom margin. The defaults are overridden per type below.
    int size = 3, dx = -7, dy = -3;
    switch (FDisplayType) {
    case dtFT5K_A:
        dx = -5;
        break;
    case dtFT2K_B:
        size = 2, dx = -5, dy = -4;
        break;
    case dtFT5K_B:
        size = 2, dx = -3; // centred in the gap, clear of both digits
        break;
    default:
        break;
    }
    for (int digit : {3, 6})
        p.fillRect(QRect(pos[size_t(digit - 1)] + dx, height() - FTopMargin + dy, size, size), lit);
}

void TFTPanelFrequency::DrawClarifierContents(QPainter& p)
{
    const QColor lime = BGRColor(Dark() ? FColorDim : FColorLime);
    const TReadoutDigits digits = ShownDigits();
    // Dark, the marks are out like every other lit part.
    const bool clarifier = ShowsClarifier(FVFOMemoryMode);
    const bool showMarks = clarifier && !Dark();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel shift centres the one-pixel lines on pixel centres under antialiasing.
    p.translate(0.5, 0.5);
    if (showMarks) {
        const ClarifierMarks& marks = MarksOf(FDisplayType);
        const auto draw = [&p](const Mark& m, const QColor& c) {
            p.setPen(QPen(c, 1.0, Qt::SolidLine, Qt::SquareCap));
            for (const MarkLine& l : m)
                p.drawLine(l.From, l.To);
        };
        const QColor back = BGRColor(FColorBack);
        // Marks that are off are drawn in the background colour. The TX mark lights red, while RX
        // and the sign marks light lime.
        draw(marks.TX, FClarifierTX ? BGRColor(FColorRed) : back);
        draw(marks.RX, FClarifierRX ? lime : back);
        draw(marks.Plus, FClarifierOffset > 0 ? lime : back);
        draw(marks.Minus, FClarifierOffset < 0 ? lime : back);
    }
    p.restore();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 1; i <= 4; ++i)
        DrawDigit(p, DigitOrigin(FDisplayType, i, SharedPositions()), digits[size_t(i - 1)], lime);
    p.restore();
    // The point is drawn even when dark (in the dim colour), as long as the mode shows the
    // clarifier.
    if (clarifier)
        p.fillRect(QRect(MarksOf(FDisplayType).Point, QSize(1, 1)), lime);
}

void TFTPanelFrequency::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With WA_OpaquePaintEvent Qt does not clear the widget, so this full fill must come before
    // any contents.
    p.fillRect(rect(), BGRColor(FColorBack));
    if (IsClarifierType(FDisplayType))
        DrawClarifierContents(p);
    else
        DrawFrequencyContents(p);
}
