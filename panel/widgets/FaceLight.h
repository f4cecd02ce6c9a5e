#pragma once
// What the lit parts of a face share (displays, readouts, meters, lamps): while the face has no
// radio to show (switched off, its port not open, or no answer on it) they are drawn unlit, as
// the real front panel looks with the radio off.  The face alone decides when
// (TFTTransceiverPanelBase::UpdateRadioLive); a part keeps the state it was given and shows it
// again as soon as it is lit.

#include "panel/PanelColors.h"

#include <QColor>

class TFaceLight {
public:
    virtual ~TFaceLight() = default;

    bool Dark() const { return FDark; }
    void SetDark(bool value)
    {
        if (value == FDark)
            return;
        FDark = value;
        DarkChanged();
    }

    // Laid over the printed frame and scales of an unlit display: they stay faintly visible,
    // as under the glass of a display without its backlight.
    static QColor UnlitShade() { return QColor(0, 0, 0, 176); }
    // An unlit segment, cell or label: the ghost every display shows for what is off.
    static QColor Unlit() { return BGRColor(lcd::clDim); }

protected:
    // Repaint; called only when the state changed.
    virtual void DarkChanged() = 0;

private:
    bool FDark = false;
};
