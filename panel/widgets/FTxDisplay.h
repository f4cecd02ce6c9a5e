#pragma once
// The simulated LCD of the radio on the front panel: a black display with each model's fixed
// frame and every status indicator, drawn with the stroke font and whole pixels.  Its state
// lives in a TDisplay; a state change repaints only the area of the indicator group showing it.
// Dark, every indicator is unlit and the frame dimmed.

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"
#include "panel/Display.h"
#include "panel/widgets/FaceLight.h"

#include <QRegion>
#include <QWidget>
#include <memory>

class TFTxBargraph;

namespace lcd {

class TFTxDisplay : public QWidget, public TDisplayOwner, public TFaceLight {
    Q_OBJECT
public:
    explicit TFTxDisplay(QWidget* parent = nullptr);
    ~TFTxDisplay() override;

    TDisplay& Display() const { return *FDisplay; }
    TTransceiver Transceiver() const override { return FTransceiver; }
    void SetTransceiver(TTransceiver value);
    int ModelIdx() const { return FModelIndex; }
    // Row of the position table under the mouse, -1 for none.
    int HotRow() const { return FHotRow; }

    TFTxBargraph* SMeterB() const { return FSMeterB; }
    TFTxBargraph* BargraphMeter() const { return FBargraphMeter; }

    // Clicks on the switch indicators.
    TNotifyEvent OnBreakIn;
    TNotifyEvent OnFastA;
    TNotifyEvent OnFastB;
    TNotifyEvent OnKeyer;
    TNotifyEvent OnLockA;
    TNotifyEvent OnLockB;
    TNotifyEvent OnMonitor;
    TNotifyEvent OnNarrowA;
    TNotifyEvent OnNarrowB;
    TNotifyEvent OnNoiseBlankerA;
    TNotifyEvent OnNoiseBlankerB;
    TNotifyEvent OnProcessor;

    // TDisplayOwner
    void RedrawGroup(TLcdGroup group) override;
    void EraseContourRow() override;
    void InvalidateDisplay() override;
    void ShowBargraph(const QString& text) override;
    void ShowSMeterB(uint8_t value) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void DarkChanged() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawGroup(QPainter& p, TLcdGroup group);
    void DrawContourRow(QPainter& p);
    void DrawNotchRow(QPainter& p);
    void DrawWidthRow(QPainter& p);
    void DrawShiftRow(QPainter& p);

    std::unique_ptr<TDisplay> FDisplay;
    TFTxBargraph* FSMeterB = nullptr;
    TFTxBargraph* FBargraphMeter = nullptr;
    TTransceiver FTransceiver = FT2000;
    int FModelIndex = 0;
    int FHotRow = -1;
    // The contour row was switched off or to APF through the state while the LCD was on
    // screen: the group redraw shows its cells dim, and the next paint of anything more (an
    // expose, a resize, a render) draws the whole LCD afresh, which leaves the row black.
    // FRequested: areas asked for by group redraws of the shown LCD since they were painted,
    // by which a group redraw is told from any other paint.  Both are kept only while shown: a
    // display off screen has nothing drawn to erase, and its first paint, however it comes,
    // draws the row as the state says.
    bool FContourRowDim = false;
    QRegion FRequested;
};

} // namespace lcd
