/*
 * Implements the rulers of the tuning strip: a base that maps mouse, key and focus input onto
 * positions of its scale and paints ticks and marker rails, and two subclasses that give a
 * position its meaning, a VFO frequency or a clarifier offset. Input flows press, move or key,
 * then MoveTo, then the scale's MoveTo, then the subclass's OperatorMoved, which fires the owner's
 * event. A mouse or key release starts UserIsTuningTimer, whose expiry ends the gesture and asks
 * the owner for the radio's value; MouseDownTimer runs while the button is held and scrolls the
 * ruler when the position lies in a scroll zone at either edge. Subclasses fill in the hooks
 * SpaceKey, ZeroKey, TickLabel, TicksDrawn and DrawMarkers.
 */
#include "panel/widgets/TuningRulers.h"

#include "controls/widgets/BandmapControls.h"
#include "panel/PanelColors.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Colour values are written in the channel order BGRColor expects and pass through it before use.
constexpr uint32_t clLine = 0xFCDB83; // ticks, labels and the marker rails
constexpr uint32_t clTextGreen = 0x60FF60;
constexpr uint32_t clTextRed = 0x0033CC;

// Marker shades from the outer pair (±3) to the centre line.
constexpr uint32_t GreenShades[4] = {0x004000, 0x008000, 0x00BF00, 0x60FF60};
// The last two red shades are equal, so the red centre line matches its inner pair.
constexpr uint32_t RedShades[4] = {0x001144, 0x002288, 0x0033CC, 0x0033CC};

// Major ticks cover rows 14 to 20 (7 pixels), minor ticks rows 18 to 20 (3 pixels).
constexpr int TickBottom = 20;  // ticks end on this row
constexpr int MajorTickTop = 14;
constexpr int MinorTickTop = 18;
constexpr int RailTop = 21;     // upper rail, top row of the markers
constexpr int RailBottom = 31;  // lower rail
constexpr int MarkerRows = 11;  // rows 21..31
// The band plan bars fill rows 25 to 27, inside the marker rows, and are painted before the
// markers so markers cover them.
constexpr int BandPlanTop = 25;
constexpr int BandPlanRows = 3;
constexpr int LabelRowTop = 32;

// floor rounds a pointer just left of the control to −1, where truncation would give 0.
int PointerX(const QMouseEvent* e)
{
    return int(std::floor(e->position().x()));
}

// Positions far off the control are drawn just outside it.
int DrawableX(int64_t x, int width)
{
    // Keeps a far-off int64 position within int; on a 400-pixel ruler a position of 5 000 000 is
    // drawn at 500.
    return int(std::clamp<int64_t>(x, -100, int64_t(width) + 100));
}

} // namespace

// ---- TTuningRulerBase ----

TTuningRulerBase::TTuningRulerBase(bool limited, QWidget* parent)
    : QWidget(parent), MouseDownTimer(250, false), UserIsTuningTimer(1000, false), FFont(bandmap::TahomaFont(8))
{
    // The clarifier passes true here, the frequency slider false.
    FScale.Limited = limited;
    setMinimumSize(MinRulerWidth, RulerHeight);
    setMaximumHeight(RulerHeight);
    resize(MinRulerWidth, RulerHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // The timers call back into this ruler, so both are owned by it and stop with it.
    MouseDownTimer.OnTimer = [this] { MouseDownTick(); };
    UserIsTuningTimer.OnTimer = [this] { EndGesture(); };
}

void TTuningRulerBase::SetResolution(int32_t value)
{
    // Zero or negative resolutions are ignored; a new one re-computes the scale's upper end for
    // the current width.
    if (value <= 0 || value == FScale.Resolution)
        return;
    FScale.Resolution = value;
    FScale.UpdateHi(width());
    update();
}

void TTuningRulerBase::SetSelectedState(bool value)
{
    if (value == FSelected)
        return;
    FSelected = value;
    // Gaining selection takes focus; the focusInEvent that follows calls here again and returns
    // early, as the state is already set.
    if (value)
        setFocus(Qt::OtherFocusReason);
    else if (UserIsTuningTimer.isActive())
        EndGesture(); // focus left in the middle of a gesture: end it now
    update();
}

void TTuningRulerBase::MoveTo(int x)
{
    // When the scale does not move, nothing is reported and nothing is repainted.
    if (!FScale.MoveTo(x, width()))
        return;
    OperatorMoved(FScale.Value(x));
    Fire(OnSliderClick);
    // repaint paints at once, so the ruler follows a drag without waiting for the event loop.
    repaint();
}

void TTuningRulerBase::EndGesture()
{
    UserIsTuningTimer.stop();
    SetTuningFlag(false);
    // After the gesture the owner is asked for the radio's value, which the subclass ignored while
    // the operator was tuning.
    Fire(OnFrequencyRequest);
    update();
}

// Unlike EndGesture, no frequency request is fired.
void TTuningRulerBase::CancelGesture()
{
    MouseDownTimer.stop();
    UserIsTuningTimer.stop();
    SetTuningFlag(false);
}

void TTuningRulerBase::MouseDownTick()
{
    const int x = FScale.PositionX;
    // The tick moves the scale position, not the pointer, by one pixel toward the edge it lies
    // near, so holding the button in a scroll zone keeps scrolling even when the mouse stays
    // still.
    if (x >= width() - tuning::ScrollZone)
        MoveTo(x + 1);
    else if (x <= tuning::ScrollZone)
        MoveTo(x - 1);
}

void TTuningRulerBase::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Any press selects the ruler, even on a locked ruler or with another button; only an unlocked
    // left press moves it and starts the hold timer.
    SetSelectedState(true);
    if (!Locked() && event->button() == Qt::LeftButton) {
        MoveTo(PointerX(event));
        SetTuningFlag(true);
        MouseDownTimer.start();
    }
    update();
}

void TTuningRulerBase::mouseMoveEvent(QMouseEvent* event)
{
    if (Locked())
        return;
    // Moves without the left button only repaint.
    if (event->buttons() & Qt::LeftButton) {
        MoveTo(PointerX(event));
        SetTuningFlag(true);
    }
    update();
}

void TTuningRulerBase::mouseReleaseEvent(QMouseEvent* event)
{
    MouseDownTimer.stop();
    // The gesture ends when this timer expires; a later release restarts it.
    if (!Locked())
        UserIsTuningTimer.start();
    QWidget::mouseReleaseEvent(event);
}

void TTuningRulerBase::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    if (!Locked()) {
        int x = FScale.PositionX;
        handled = true;
        switch (event->key()) {
        case Qt::Key_Space:
            if (SpaceKey()) {
                event->accept();
                return;
            }
            break;
        case Qt::Key_PageUp:
            // Page keys move ten pixels and arrow keys one; End and Home cancel a running gesture
            // and jump to the usable edges, ScaleMargin in from each side.
            x += 10;
            break;
        case Qt::Key_PageDown:
            x -= 10;
            break;
        case Qt::Key_End:
            CancelGesture();
            x = width() - tuning::ScaleMargin;
            break;
        case Qt::Key_Home:
            CancelGesture();
            x = tuning::ScaleMargin;
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            x -= 1;
            break;
        case Qt::Key_Up:
        case Qt::Key_Right:
            x += 1;
            break;
        default:
            handled = false;
            break;
        }
        // Fired for every key on an unlocked ruler, handled or not.
        Fire(OnSliderClick);
        if (x != FScale.PositionX)
            MoveTo(x);
    }
    // Set even on a locked ruler, and cleared only by the timer started at the key release.
    SetTuningFlag(true);
    update();
    // The "0" key is matched on its text and works on a locked ruler too, after any movement
    // above.
    if (event->text() == QLatin1String("0")) {
        ZeroKey();
        handled = true;
    }
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// A release starts the end-of-gesture timer even on a locked ruler.
void TTuningRulerBase::keyReleaseEvent(QKeyEvent* event)
{
    UserIsTuningTimer.start();
    update();
    QWidget::keyReleaseEvent(event);
}

void TTuningRulerBase::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    SetSelectedState(true);
}

void TTuningRulerBase::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    SetSelectedState(false);
}

void TTuningRulerBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FScale.UpdateHi(width());
    update();
}

void TTuningRulerBase::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    p.fillRect(rect(), Qt::black);
    // The upper end is re-computed on every paint as well, so the ticks always match the current
    // width.
    FScale.UpdateHi(w);

    const QColor line = LineColor();
    const QFontMetrics fm(FFont);
    p.setFont(FFont);
    p.setPen(line);
    p.setRenderHint(QPainter::TextAntialiasing);
    const tuning::TRulerTicks ticks = FScale.Ticks(w);
    for (const tuning::TRulerTick& t : ticks.Ticks) {
        if (t.Major) {
            // The numbers are the radio's frequency: none on a dark ruler.
            if (!Dark()) {
                const QString label = TickLabel(t.Value);
                // The label is centred on its tick and its top touches row 0, above the major
                // tick.
                p.drawText(QPointF(t.X - fm.horizontalAdvance(label) / 2, fm.ascent()), label);
            }
            p.fillRect(t.X, MajorTickTop, 1, TickBottom - MajorTickTop + 1, line);
        } else {
            p.fillRect(t.X, MinorTickTop, 1, TickBottom - MinorTickTop + 1, line);
        }
    }
    // A negative FirstMajorX means no major tick was drawn, and the hook is skipped.
    if (ticks.FirstMajorX >= 0)
        TicksDrawn(ticks.FirstMajorX);
    // Dark, only the two rails are drawn: no band plan, markers or marker text.
    if (Dark())
        DrawMarkerLines(p);
    else
        DrawMarkers(p);
}

QColor TTuningRulerBase::LineColor() const
{
    return Dark() ? bandmap::clDim : BGRColor(clLine);
}

void TTuningRulerBase::DrawMarkerLines(QPainter& p) const
{
    p.fillRect(0, RailTop, width(), 1, LineColor());
    p.fillRect(0, RailBottom, width(), 1, LineColor());
}

void TTuningRulerBase::DrawMarker(QPainter& p, int x, TMarkerColor color) const
{
    const uint32_t* shades = color == TMarkerColor::Green ? GreenShades : RedShades;
    // The marker is seven columns wide; at x = 100, columns 97 and 103 take shade 0, 98 and 102
    // shade 1, 99 and 101 shade 2, and 100 the centre shade 3.
    for (int k = 3; k >= 1; --k) {
        const QColor c = BGRColor(shades[3 - k]);
        p.fillRect(x - k, RailTop, 1, MarkerRows, c);
        p.fillRect(x + k, RailTop, 1, MarkerRows, c);
    }
    p.fillRect(x, RailTop, 1, MarkerRows, BGRColor(shades[3]));
}

void TTuningRulerBase::DrawMarkerText(QPainter& p, int x, const QString& text, const QColor& color) const
{
    p.setFont(FFont);
    p.setPen(color);
    // x is the left edge of the text; its top sits on row 32, just below the lower rail.
    p.drawText(QPointF(x, LabelRowTop + QFontMetrics(FFont).ascent()), text);
}

// ---- TTuningPanelSlider ----

bool TTuningPanelSlider::FUserIsTuning = false;

TTuningPanelSlider::TTuningPanelSlider(QWidget* parent) : TTuningRulerBase(false, parent)
{
    // FUserIsTuning is static, so every slider shares one value, and each new slider resets it.
    FUserIsTuning = false;
    FScale.UpdateHi(width());
}

void TTuningPanelSlider::SetBandA(TBand value)
{
    if (value == FBandA)
        return;
    FBandA = value;
    update();
}

void TTuningPanelSlider::SetBandB(TBand value)
{
    if (value == FBandB)
        return;
    FBandB = value;
    update();
}

void TTuningPanelSlider::SetBandSegment(const TBandSegment& value)
{
    FBandSegment = value;
    update();
}

void TTuningPanelSlider::SetFrequency(TVFO vfo, int32_t value)
{
    // A reference to the field of the chosen VFO, so one path updates either.
    int32_t& stored = vfo == vfoA ? FFrequencyA : FFrequencyB;
    if (value == stored)
        return;
    // The VFO not being tuned is stored without moving the scale; the tuned one moves the scale to
    // its new value, unless the operator is tuning, when the report is dropped without being
    // stored.
    if (vfo != FVFO) {
        stored = value;
    } else {
        if (FUserIsTuning)
            return; // the operator is tuning this VFO: the radio lags behind
        stored = value;
        FScale.Place(value, width());
    }
    update();
}

void TTuningPanelSlider::SetSplit(bool value)
{
    if (value == FSplit)
        return;
    FSplit = value;
    update();
}

void TTuningPanelSlider::SetVFO(TVFO value)
{
    if (value != FVFO) {
        FVFO = value;
        // The scale restarts with the newly tuned VFO's frequency as its low end.
        FScale.FrequencyLo = TunedFrequency();
        FScale.UpdateHi(width());
    }
    // Repaints even when the VFO is unchanged.
    repaint();
}

bool TTuningPanelSlider::MarkerAShown() const
{
    const int64_t xA = FScale.X(FFrequencyA);
    // Marker A is drawn only when both VFOs are on one band, it lies on the ruler, and it does not
    // coincide with the tuned position; marker B is always drawn.
    return FBandA == FBandB && xA >= 0 && xA <= width() && xA != FScale.PositionX;
}

void TTuningPanelSlider::OperatorMoved(int64_t value)
{
    // An int64 scale value is clamped into int32 before it becomes the tuned VFO's frequency.
    TunedFrequency() = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    Fire(OnFrequencyChange, FVFO, TunedFrequency());
}

// Space asks the owner to continue scanning and consumes the key.
bool TTuningPanelSlider::SpaceKey()
{
    Fire(OnScanContinue);
    return true;
}

void TTuningPanelSlider::ZeroKey()
{
    CancelGesture();
    // Copies the other VFO onto the tuned one; tuning B at 7 010 000 with A at 7 000 000 sets B to
    // 7 000 000.
    const int32_t other = FVFO == vfoA ? FFrequencyB : FFrequencyA;
    SetFrequency(FVFO, other);
    // Reported even if SetFrequency found the value unchanged.
    Fire(OnFrequencyChange, FVFO, other);
}

QString TTuningPanelSlider::TickLabel(int64_t value) const
{
    return tuning::FrequencyRulerLabel(value, FScale.Resolution);
}

void TTuningPanelSlider::TicksDrawn(int firstMajorX)
{
    Fire(OnRuler, firstMajorX);
}

void TTuningPanelSlider::DrawMarkers(QPainter& p)
{
    const int w = width();
    // BandSegmentColors is indexed by mode minus one, so CW, phone and digital take entries 0, 1
    // and 2; a range whose upper end does not lie right of its lower end draws nothing.
    for (TModeType mt : {mtCW, mtPhone, mtDigital}) {
        const TSegmentRange& r = FBandSegment.Range(mt);
        const int x1 = DrawableX(FScale.X(r.Lower), w);
        const int x2 = DrawableX(FScale.X(r.Upper), w);
        if (x2 > x1)
            p.fillRect(QRect(x1, BandPlanTop, x2 - x1, BandPlanRows) & rect(), BGRColor(BandSegmentColors[size_t(mt) - 1]));
    }
    DrawMarkerLines(p);
    const int xA = DrawableX(FScale.X(FFrequencyA), w);
    const int xB = DrawableX(FScale.X(FFrequencyB), w);
    // Without split, A is the red marker and B the green one; with split the colours swap.
    if (MarkerAShown())
        DrawMarker(p, xA, FSplit ? TMarkerColor::Green : TMarkerColor::Red);
    DrawMarker(p, xB, FSplit ? TMarkerColor::Red : TMarkerColor::Green);

    const QFontMetrics fm(FFont);
    const int halfTX = fm.horizontalAdvance(QStringLiteral("TX")) / 2;
    // Without split, TX is shown over A and " B " over B; with split, RX over A and TX over B.
    if (!FSplit) {
        DrawMarkerText(p, xA - halfTX, QStringLiteral("TX"), BGRColor(clTextRed));
        DrawMarkerText(p, xB - fm.horizontalAdvance(QStringLiteral(" B ")) / 2 + 1, QStringLiteral(" B "),
                       BGRColor(clTextGreen));
    } else {
        DrawMarkerText(p, xA - halfTX, QStringLiteral("RX"), BGRColor(clTextGreen));
        DrawMarkerText(p, xB - halfTX, QStringLiteral("TX"), BGRColor(clTextRed));
    }
}

// ---- TTuningPanelClarifier ----

TTuningPanelClarifier::TTuningPanelClarifier(QWidget* parent) : TTuningRulerBase(true, parent)
{
    // One offset unit per pixel, with the start position at x 178.
    FScale.Resolution = 1;
    FScale.PositionX = 178;
    // Offset 0 sits at the start position, so the marker is on the scale before the radio's
    // first report and the first touch moves the clarifier only by the pointer's distance.
    FScale.FrequencyLo = tuning::ScaleMargin - FScale.PositionX;
    FScale.UpdateHi(width());
}

void TTuningPanelClarifier::SetClarifierOffset(int32_t value)
{
    if (value == FClarifierOffset)
        return;
    FClarifierOffset = value;
    // The owner sends each report as a step from the radio's offset, so the radio's value is
    // the reference of the next report.
    FClarifierOffsetOld = value;
    FScale.Place(value, width());
    update();
}

// The owner is sent the step since the last reference; with the reference at 0, a move to 25 sends
// 25, and a further move to 30 sends 5.
void TTuningPanelClarifier::OperatorMoved(int64_t value)
{
    FClarifierOffset = int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    const int32_t d = FClarifierOffset - FClarifierOffsetOld;
    FClarifierOffsetOld = FClarifierOffset;
    Fire(OnClarifierChange, d);
}

// The shown offset and its reference both become 0 before OnClarifierChange fires with 0.
void TTuningPanelClarifier::ZeroKey()
{
    CancelGesture();
    SetClarifierOffset(0);
    Fire(OnClarifierChange, 0);
}

QString TTuningPanelClarifier::TickLabel(int64_t value) const
{
    return tuning::ClarifierRulerLabel(value);
}

void TTuningPanelClarifier::DrawMarkers(QPainter& p)
{
    DrawMarkerLines(p);
    // One green marker at the current offset, with CLAR centred beneath it.
    const int x = DrawableX(FScale.X(FClarifierOffset), width());
    DrawMarker(p, x, TMarkerColor::Green);
    const QString text = QStringLiteral("CLAR");
    DrawMarkerText(p, x - QFontMetrics(FFont).horizontalAdvance(text) / 2, text, BGRColor(clTextGreen));
}
