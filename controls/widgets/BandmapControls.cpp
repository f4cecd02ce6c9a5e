/*
 * Draws the band map's small controls in code on a black ground. The shared base turns a left
 * press followed by a left release inside the control into OnClick. The arrow button, label and
 * split button build on that base and paint their lines as 1-pixel fillRect rows. Unlit forces
 * those lines to the idle blue while each control keeps its own state. The scope keeps one static
 * table of bar lengths for all instances, so constructing any scope or calling Clear empties the
 * bars of every scope.
 */
#include "controls/widgets/BandmapControls.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace bandmap {

QFont TahomaFont(int points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The pixel size is the point size plus one, never below 1. For example, 9 gives 10 px, and 0
    // or a negative size gives 1 px.
    font.setPixelSize(std::max(1, points + 1));
    return font;
}

} // namespace bandmap

// ---- TOwnerDrawnControl ----

TOwnerDrawnControl::TOwnerDrawnControl(QWidget* parent) : QWidget(parent)
{
    // These controls never take keyboard focus, by click or by tab.
    setFocusPolicy(Qt::NoFocus);
}

void TOwnerDrawnControl::SetUnlit(bool value)
{
    // Returns early when the value is unchanged, so no repaint is scheduled.
    if (value == FUnlit)
        return;
    FUnlit = value;
    update();
}

void TOwnerDrawnControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FPressed = true;
    QWidget::mousePressEvent(event);
}

void TOwnerDrawnControl::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press on this control (FPressed) and a left release inside its rect.
    // Releasing after dragging out of the control gives no click.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Only a left release clears FPressed, so a right-button release during a left hold does not
    // cancel the click.
    if (event->button() == Qt::LeftButton)
        FPressed = false;
    QWidget::mouseReleaseEvent(event);
    // OnClick runs last, after FPressed is cleared and the base handler has run.
    if (click && OnClick)
        OnClick();
}

// ---- TArrowButton ----

TArrowButton::TArrowButton(QWidget* parent) : TOwnerDrawnControl(parent)
{
    // The 13×13 size matches the triangle table below, whose vertices span 2..10 with a margin on
    // each side.
    resize(13, 13);
    // paintEvent fills the whole rect black, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TArrowButton::SetArrowType(TArrowType value)
{
    if (value == FArrowType)
        return;
    FArrowType = value;
    // repaint draws at once, where update would only schedule the paint.
    repaint();
}

void TArrowButton::SetIsFocused(bool value)
{
    if (value == FIsFocused)
        return;
    FIsFocused = value;
    repaint();
}

void TArrowButton::enterEvent(QEnterEvent* event)
{
    TOwnerDrawnControl::enterEvent(event);
    FMouseIsOver = true;
    repaint();
}

void TArrowButton::leaveEvent(QEvent* event)
{
    TOwnerDrawnControl::leaveEvent(event);
    FMouseIsOver = false;
    repaint();
}

void TArrowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The hover frame shows only while lit. It is four 1-pixel rows along the edges.
    if (FMouseIsOver && !Unlit()) {
        // Pixel rows and columns stay sharp at every ratio.
        const int w = width();
        const int h = height();
        p.fillRect(0, 0, w, 1, bandmap::clBright);
        p.fillRect(0, h - 1, w, 1, bandmap::clBright);
        p.fillRect(0, 0, 1, h, bandmap::clBright);
        p.fillRect(w - 1, 0, 1, h, bandmap::clBright);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The rows are indexed by FArrowType, so their order must follow the enum: atLeft, atUp,
    // atRight, atDown.
    static const QPoint points[4][3] = {
        {{2, 6}, {10, 2}, {10, 10}}, // atLeft
        {{6, 2}, {2, 10}, {10, 10}}, // atUp
        {{10, 6}, {2, 2}, {2, 10}},  // atRight
        {{6, 10}, {2, 2}, {10, 2}},  // atDown
    };
    QPolygonF triangle;
    for (const QPoint& pt : points[FArrowType])
        triangle << QPointF(pt) + QPointF(0.5, 0.5);
    const QColor c = FIsFocused && !Unlit() ? bandmap::clBright : bandmap::clDim;
    p.setPen(QPen(c, 1.0));
    p.setBrush(c);
    p.drawPolygon(triangle);
}

// ---- TBandmapLabel ----

TBandmapLabel::TBandmapLabel(QWidget* parent) : TOwnerDrawnControl(parent), FFont(bandmap::TahomaFont(9))
{
    resize(50, 16);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBandmapLabel::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    repaint();
}

void TBandmapLabel::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    repaint();
}

void TBandmapLabel::SetFont(const QFont& value)
{
    FFont = value;
    repaint();
}

void TBandmapLabel::SetFontColor(const QColor& value)
{
    FFontColor = value;
    repaint();
}

int TBandmapLabel::TextLeft() const
{
    // For a 50-px label with 30-px text, right alignment gives 20 and centre gives 10. Text wider
    // than the label gives a negative left edge and is cut off at the left.
    const int textWidth = QFontMetrics(FFont).horizontalAdvance(FCaption);
    switch (FAlignment) {
    case taRightJustify:
        return width() - textWidth;
    case taCenter:
        return (width() - textWidth) / 2;
    case taLeftJustify:
        break;
    }
    return 0;
}

void TBandmapLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(FFont);
    p.setPen(Unlit() ? bandmap::clDim : FFontColor);
    // The baseline sits at the font's ascent, so the text's top touches y = 0.
    p.drawText(QPointF(TextLeft(), QFontMetrics(FFont).ascent()), FCaption);
}

// ---- TSplitButton ----

TSplitButton::TSplitButton(QWidget* parent) : TOwnerDrawnControl(parent)
{
    resize(18, 18);
}

void TSplitButton::SetDown(bool value)
{
    // There is no equality check, so every call repaints.
    FDown = value;
    repaint();
}

void TSplitButton::SetBlur(bool value)
{
    FBlur = value;
    update();
}

void TSplitButton::SetTransparent(bool value)
{
    FTransparent = value;
    update();
}

void TSplitButton::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TSplitButton::enterEvent(QEnterEvent* event)
{
    TOwnerDrawnControl::enterEvent(event);
    // With no OnClick the hover state is not tracked, so LineColor never lights such a button.
    if (!OnClick)
        return; // a button nobody listens to shows no mouse look
    FMouseIsOver = true;
    repaint();
}

void TSplitButton::leaveEvent(QEvent* event)
{
    TOwnerDrawnControl::leaveEvent(event);
    if (!OnClick)
        return;
    FMouseIsOver = false;
    repaint();
}

void TSplitButton::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so FPressed is set before the pressed look is drawn.
    TOwnerDrawnControl::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && OnClick) {
        FMouseIsDown = true;
        repaint();
    }
}

void TSplitButton::mouseReleaseEvent(QMouseEvent* event)
{
    // FMouseIsDown is cleared before the base handler fires OnClick, so the handler sees the
    // button drawn up.
    if (OnClick) {
        FMouseIsDown = false;
        repaint();
    }
    TOwnerDrawnControl::mouseReleaseEvent(event);
}

QColor TSplitButton::LineColor() const
{
    // Bright when down, or when hovered with Blur on. Unlit overrides both.
    if (!Unlit() && (FDown || (FMouseIsOver && FBlur)))
        return bandmap::clBright;
    return bandmap::clDim;
}

void TSplitButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), Qt::black);
    // A frame with its corner pixels cut, the smallest rounding there is; drawn as pixel rows
    // so it stays sharp at every ratio.
    const QColor c = LineColor();
    // While pressed, the frame's top-left corner moves in by one pixel, so the frame looks sunk.
    const int l = FMouseIsDown ? 1 : 0;
    const int t = l;
    const int r = width() - 1;
    const int b = height() - 1;
    // The frame needs at least 3 px each way. For an 18×18 button that is up, l = t = 0 and r = b
    // = 17. The inner fill is 16×16 at (1,1), each edge runs from 1 to 16, and the four corner
    // pixels stay unpainted, which shows the parent when Transparent is on.
    if (r - l >= 2 && b - t >= 2) {
        p.fillRect(l + 1, t + 1, r - l - 1, b - t - 1, Qt::black);
        p.fillRect(l + 1, t, r - l - 1, 1, c);
        p.fillRect(l + 1, b, r - l - 1, 1, c);
        p.fillRect(l, t + 1, 1, b - t - 1, c);
        p.fillRect(r, t + 1, 1, b - t - 1, c);
    }
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = bandmap::TahomaFont(9);
    const QFontMetrics fm(font);
    p.setFont(font);
    p.setPen(c);
    // The caption is centred both ways from the font's advance and height.
    const int x = (width() - fm.horizontalAdvance(FCaption)) / 2;
    const int y = (height() - fm.height()) / 2;
    p.drawText(QPointF(x, y + fm.ascent()), FCaption);
}

// ---- TBandmapScope ----

std::array<uint8_t, TBandmapScope::MaxRow + 1> TBandmapScope::FScanPoints{};

TBandmapScope::TBandmapScope(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(ScopeWidth, 0);
    setMaximumSize(ScopeWidth, MaxRow);
    resize(ScopeWidth, 800);
    // Constructing a scope clears the table shared by every scope.
    FScanPoints.fill(0);
}

void TBandmapScope::Clear()
{
    FScanPoints.fill(0);
    repaint();
}

void TBandmapScope::SetScanPoint(int y, int sMeter)
{
    if (y < 0 || y > MaxRow)
        return;
    const int level = std::clamp(sMeter, 0, 255);
    // The bar length is scaled to the current width. For example, sMeter 128 at width 32 gives
    // 128*32/255 = 16 px. The maximum size keeps the width at ScopeWidth or less.
    FScanPoints[size_t(y)] = uint8_t(level * width() / 255);
    repaint();
}

uint8_t TBandmapScope::ScanPoint(int y)
{
    // Static, so it reads the shared table without an instance. Rows out of range read as 0.
    return y < 0 || y > MaxRow ? 0 : FScanPoints[size_t(y)];
}

void TBandmapScope::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The stored lengths are not rescaled. Only the grid and the number of rows drawn follow the
    // new size.
    update();
}

void TBandmapScope::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), Qt::black);
    // Vertical grid lines fall at x = 0, 8, 16 and 24.
    for (int x = 0; x < ScopeWidth; x += 8)
        p.fillRect(x, 0, 1, h, bandmap::clDim);
    p.fillRect(0, 0, w, 1, bandmap::clDim);
    p.fillRect(0, h - 1, w, 1, bandmap::clDim);
    // Only rows that exist both in the widget and in the 2049-entry table are drawn.
    const int rows = std::min(h, MaxRow + 1);
    for (int i = 0; i < rows; ++i) {
        if (FScanPoints[size_t(i)] > 0)
            p.fillRect(1, i, FScanPoints[size_t(i)], 1, bandmap::clScope);
    }
}
