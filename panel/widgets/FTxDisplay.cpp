/*
 * Paints the radio's LCD face and hands clicks on its switch indicators back out as events. A
 * TDisplay, created with this widget as its owner, holds the state and calls back through the
 * owner methods: RedrawGroup, EraseContourRow and InvalidateDisplay ask for repaints, while
 * ShowBargraph and ShowSMeterB go to two child bargraph widgets whose size and place depend on the
 * model. A paint fills black, draws the model's frame, shades it when dark, then draws each
 * indicator group that meets the paint region. FRequested and FContourRowDim together let a group
 * redraw of the contour row keep its dim cells until some other paint covers the row.
 */
#include "panel/widgets/FTxDisplay.h"

#include "panel/PanelColors.h"
#include "panel/widgets/FTxBargraph.h"
#include "panel/widgets/LcdPainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace lcd {
namespace {

// Colours of unlit and lit DSP cell lines, taken from the panel's BGR palette values.
QColor Dim() { return BGRColor(clDim); }
QColor Green() { return BGRColor(clLitGreen); }

// One 8-pixel line of a DSP cell.
void CellLine(QPainter& p, int x0, int k, int y, TCellLine line)
{
    // None paints nothing, so whatever is already there stays: the black fill, or the dim pass in
    // DrawContourRow.
    if (line == TCellLine::None)
        return;
    // Cells are 8 pixels wide on a 9-pixel pitch, leaving a 1-pixel gap; for example, k = 3 with
    // x0 = 100 covers x 127 to 134.
    p.fillRect(QRect(x0 + 9 * k, y, 8, 1), line == TCellLine::Lit ? Green() : Dim());
}

} // namespace

TFTxDisplay::TFTxDisplay(QWidget* parent) : QWidget(parent), FDisplay(std::make_unique<TDisplay>(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAutoFillBackground(false);
    // This layout repeats case 0 of SetTransceiver, because FTransceiver starts as FT2000 and a
    // first SetTransceiver(FT2000) returns before any layout.
    setFixedSize(558, 87);

    FSMeterB = new TFTxBargraph(this);
    FSMeterB->SetBargraphType(btSMeterB);
    FSMeterB->move(409, 13);
    FBargraphMeter = new TFTxBargraph(this);
    FBargraphMeter->SetBargraphType(btBargraph);
    FBargraphMeter->move(224, 67);
}

TFTxDisplay::~TFTxDisplay()
{
    // The state object may still call back while children go; detach it first.
    FDisplay.reset();
}

void TFTxDisplay::SetTransceiver(TTransceiver value)
{
    if (FTransceiver == value)
        return;
    FTransceiver = value;
    // Only indices 0 and 1 have their own layouts; every other index takes the default branch.
    FModelIndex = ModelIndex(value);
    switch (FModelIndex) {
    case 0:
        setFixedSize(558, 87);
        FSMeterB->SetBargraphType(btSMeterB);
        FSMeterB->move(409, 13);
        FSMeterB->setVisible(true);
        FBargraphMeter->move(224, 67);
        break;
    case 1:
        setFixedSize(565, 87);
        // This model has no sub-receiver meter, so that child is hidden, not moved.
        FSMeterB->setVisible(false);
        FBargraphMeter->move(357, 77);
        break;
    default:
        setFixedSize(472, 95);
        FSMeterB->SetBargraphType(btSMeterB5K);
        FSMeterB->move(18, 58);
        FSMeterB->setVisible(true);
        FBargraphMeter->move(329, 77);
        break;
    }
    // Clears a reading left from the previous model; the call does nothing if the value is already
    // 0.
    FSMeterB->SetMeterValue(0);
    InvalidateDisplay();
}

void TFTxDisplay::RedrawGroup(TLcdGroup group)
{
    const QRect r = GroupRect(group, FModelIndex);
    // An empty rect means this model shows no such group. A hidden widget skips the bookkeeping,
    // since showEvent clears it anyway.
    if (r.isEmpty() || !isVisible())
        return;
    // Recording the area lets paintEvent tell this request apart from an expose or a full repaint.
    FRequested += r;
    update(r);
}

void TFTxDisplay::EraseContourRow()
{
    const QRect r = GroupRect(TLcdGroup::ContourRow, FModelIndex);
    if (r.isEmpty() || !isVisible())
        return;
    // Set before the update, so the paint that follows draws the row's lines dim under the state's
    // cells.
    FContourRowDim = true;
    FRequested += r;
    update(r);
}

void TFTxDisplay::InvalidateDisplay()
{
    FContourRowDim = false;
    update();
}

void TFTxDisplay::DarkChanged()
{
    // Each child repaints itself through its own DarkChanged.
    FSMeterB->SetDark(Dark());
    FBargraphMeter->SetDark(Dark());
    InvalidateDisplay();
}

void TFTxDisplay::ShowBargraph(const QString& text)
{
    // SetBargraph only stores the text, so the repaint is asked for here.
    FBargraphMeter->SetBargraph(text);
    FBargraphMeter->update();
}

void TFTxDisplay::ShowSMeterB(uint8_t value)
{
    FSMeterB->SetMeterValue(value);
}

void TFTxDisplay::paintEvent(QPaintEvent* event)
{
    const QRegion region = event->region();
    // A group redraw keeps what the erase drew in the row; any other paint over the row draws
    // it afresh, black.
    if (FContourRowDim && (region - FRequested).intersects(GroupRect(TLcdGroup::ContourRow, FModelIndex)))
        FContourRowDim = false;
    // This runs after the test above, so the test still sees the pending requests. For example,
    // after an erase FRequested equals the row rect R and a paint of R leaves the flag set. A
    // later expose of R finds FRequested empty and clears the flag.
    FRequested -= region;

    QPainter p(this);
    // The painter is clipped to the paint region, so filling the whole rect only touches what is
    // being repainted.
    p.fillRect(rect(), Qt::black);
    DrawFrame(p, FModelIndex);
    if (Dark())
        p.fillRect(rect(), UnlitShade());
    for (int g = 0; g < LcdGroupCount; ++g) {
        const TLcdGroup group = TLcdGroup(g);
        if (event->region().intersects(GroupRect(group, FModelIndex)))
            DrawGroup(p, group);
    }
}

void TFTxDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // What was drawn before the LCD was last hidden is gone; the paint on showing draws it all.
    FContourRowDim = false;
    FRequested = QRegion();
}

void TFTxDisplay::DrawGroup(QPainter& p, TLcdGroup group)
{
    switch (group) {
    case TLcdGroup::ContourRow: DrawContourRow(p); return;
    case TLcdGroup::NotchRow: DrawNotchRow(p); return;
    case TLcdGroup::WidthRow: DrawWidthRow(p); return;
    case TLcdGroup::ShiftRow: DrawShiftRow(p); return;
    // The four DSP rows have their own painters; every other group is a list of labelled items.
    default: break;
    }
    const bool dark = Dark();
    for (const TLcdItem& item : GroupItems(group, FModelIndex, *FDisplay)) {
        const TLcdRect r = Position(item.Id, FModelIndex);
        // An unlit item, or any item while dark, takes the dim colour instead of its own.
        const QColor color = BGRColor(item.Lit && !dark ? item.Color : clDim);
        switch (item.Primitive) {
        case TLcdPrimitive::Filled: FilledLabel(p, r, color, item.Text, item.Offset); break;
        case TLcdPrimitive::Outlined: OutlinedLabel(p, r, color, item.Text, item.Offset); break;
        case TLcdPrimitive::Plain: PlainLabel(p, r, color, item.Text, item.Offset); break;
        }
    }
}

void TFTxDisplay::DrawContourRow(QPainter& p)
{
    const int x0 = DSPRowX0(FModelIndex);
    // A negative x0 means the model has no DSP rows. When dark, this row stays black, whereas the
    // width and shift rows draw dim cells.
    if (x0 < 0 || Dark())
        return;
    // The dim pass comes first, so cells the state marks None still show as dim lines.
    if (FContourRowDim)
        for (int k = 0; k < DSPCellCount; ++k) {
            CellLine(p, x0, k, ContourUpperY, TCellLine::Dim);
            CellLine(p, x0, k, ContourLowerY, TCellLine::Dim);
        }
    const TRowCells cells = ContourCells(FModelIndex, *FDisplay);
    for (int k = 0; k < DSPCellCount; ++k) {
        CellLine(p, x0, k, ContourUpperY, cells.Upper[size_t(k)]);
        CellLine(p, x0, k, ContourLowerY, cells.Lower[size_t(k)]);
    }
}

void TFTxDisplay::DrawNotchRow(QPainter& p)
{
    const int x0 = DSPRowX0(FModelIndex);
    if (x0 < 0 || Dark())
        return;
    const TRowCells cells = NotchCells(FModelIndex, *FDisplay);
    for (int k = 0; k < DSPCellCount; ++k) {
        CellLine(p, x0, k, NotchUpperY, cells.Upper[size_t(k)]);
        CellLine(p, x0, k, NotchLowerY, cells.Lower[size_t(k)]);
    }
}

void TFTxDisplay::DrawWidthRow(QPainter& p)
{
    const int x0 = DSPRowX0(FModelIndex);
    if (x0 < 0)
        return;
    const auto cells = WidthCells(FDisplay->FilterWidthBars());
    for (int k = 0; k < DSPCellCount; ++k)
        p.fillRect(QRect(x0 + 9 * k, WidthRowY, 8, 2), cells.test(size_t(k)) && !Dark() ? Green() : Dim());
}

void TFTxDisplay::DrawShiftRow(QPainter& p)
{
    const int x0 = DSPRowX0(FModelIndex);
    if (x0 < 0)
        return;
    // -1 matches no k, so every shift cell is drawn dim while dark.
    const int lit = Dark() ? -1 : ShiftCell(FDisplay->IFShift());
    for (int k = 0; k < DSPCellCount; ++k)
        p.fillRect(QRect(x0 + 9 * k, ShiftRowY, 8, 2), k == lit ? Green() : Dim());
}

void TFTxDisplay::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    // Mouse tracking is on, so this runs without a button held; HotRowAt returns -1 away from any
    // switch indicator.
    FHotRow = HotRowAt(FModelIndex, pos.x(), pos.y());
    if (FHotRow >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TFTxDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Acts on the row recorded by the last mouse move, with rows 0 to 11 mapped to the events in
    // this order.
    switch (FHotRow) {
    case 0: Fire(OnProcessor); break;
    case 1: Fire(OnMonitor); break;
    case 2: Fire(OnKeyer); break;
    case 3: Fire(OnBreakIn); break;
    case 4: Fire(OnNarrowA); break;
    case 5: Fire(OnNarrowB); break;
    case 6: Fire(OnNoiseBlankerA); break;
    case 7: Fire(OnNoiseBlankerB); break;
    case 8: Fire(OnFastA); break;
    case 9: Fire(OnFastB); break;
    case 10: Fire(OnLockA); break;
    case 11: Fire(OnLockB); break;
    default: break;
    }
}

} // namespace lcd
