/*
 * Builds the tuning strip's children, wires their callbacks to the owner's events and keeps them
 * in step with the values the owner writes. Each setter returns early on an unchanged value, then
 * stores it, passes it to the slider or the clarifier and refreshes the QSX caption where that
 * depends on it. Focus is followed through the application's focusChanged signal: the strip counts
 * as focused while it or any descendant holds focus, and SetIsFocused lights the header and hands
 * keyboard focus to whichever ruler TuningControl shows. The bandwidth arrows step a resolution
 * index, re-scale the slider and re-place it on VFO B.
 */
#include "panel/widgets/TuningPanel3.h"

#include "dx/DXSpots.h"
#include "panel/TuningLogic.h"

#include <QApplication>
#include <QPainter>

namespace {

// Every child is created with the strip as parent, so Qt deletes it with the strip; blur is true
// only for the row of split offset buttons.
TSplitButton* MakeButton(QWidget* parent, QRect geometry, const QString& caption, const QString& hint, bool blur)
{
    auto* b = new TSplitButton(parent);
    b->setGeometry(geometry);
    b->SetCaption(caption);
    b->setToolTip(hint);
    b->SetBlur(blur);
    return b;
}

TBandmapLabel* MakeLabel(QWidget* parent, QRect geometry, TAlignment alignment, const QString& caption)
{
    auto* l = new TBandmapLabel(parent);
    l->setGeometry(geometry);
    l->SetAlignment(alignment);
    l->SetCaption(caption);
    return l;
}

TArrowButton* MakeArrow(QWidget* parent, QPoint at, int tag, const QString& hint, TArrowType type)
{
    auto* a = new TArrowButton(parent);
    a->move(at);
    a->SetTag(tag);
    a->setToolTip(hint);
    a->SetArrowType(type);
    return a;
}

} // namespace

TTuningPanel3::TTuningPanel3(QWidget* parent) : QWidget(parent)
{
    // Height is fixed at StripHeight (98) and the width never falls below 356, which is where the
    // split row ends (318 + 37 = 355); paintEvent fills the whole rect, which is why
    // WA_OpaquePaintEvent may be set.
    resize(400, StripHeight);
    setMinimumSize(MinStripWidth, StripHeight);
    setMaximumHeight(StripHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);

    VFOButton = MakeButton(this, QRect(4, 0, 43, 19), QStringLiteral("VFO B"), QStringLiteral("Tune VFO B"), false);
    VFOButton->OnClick = [this] { VFOButtonClick(); };
    SplitButton = MakeButton(this, QRect(100, 0, 43, 19), QStringLiteral("SPLIT"), QStringLiteral("Toggle Split"), false);
    // SPLIT only asks the owner to toggle; its down state follows SetSplit when the owner writes
    // the new value back.
    SplitButton->OnClick = [this] {
        Fire(OnSplit);
        SetIsFocused(true);
    };
    // The frame of the QSX field: down, transparent, no click.
    QSXButton = MakeButton(this, QRect(SplitButton->x() + SplitButton->width() + 4, 0, 82, 19), QString(), QString(), false);
    QSXButton->SetDown(true);
    QSXButton->SetTransparent(true);
    // The QSX frame runs from 147 (100 + 43 + 4) over 82 pixels; the value label's right edge sits
    // 4 pixels inside it (147 + 82 − 50 + 46 = 225 of 229).
    QSXLabel1 = MakeLabel(this, QRect(QSXButton->x() + 4, 2, 26, 16), taLeftJustify, QStringLiteral("QSX"));
    QSXLabel2 = MakeLabel(this, QRect(QSXButton->x() + QSXButton->width() - 50, 2, 46, 16), taRightJustify,
                          QStringLiteral("0.00"));
    BandWidthLabel = MakeLabel(this, QRect(278, 3, 46, 16), taRightJustify, QStringLiteral("3 kHz"));
    BandWidthLabel->SetFont(bandmap::TahomaFont(8));
    BandWidthLabel->SetFontColor(bandmap::clDim);
    BandwidthDownButton = MakeArrow(this, QPoint(329, 3), -1, QStringLiteral("Decrease display bandwidth"), atDown);
    BandwidthDownButton->OnClick = [this] {
        ChangeBandwidth(-1);
        SetIsFocused(true);
    };
    BandwidthUpButton = MakeArrow(this, QPoint(344, 3), 1, QStringLiteral("Increase display bandwidth"), atUp);
    BandwidthUpButton->OnClick = [this] {
        ChangeBandwidth(1);
        SetIsFocused(true);
    };

    // Slider and Clarifier share one place at y 26, and only one is visible; the clarifier starts
    // hidden because the initial tuning control is VFO B.
    Slider = new TTuningPanelSlider(this);
    Slider->move(0, 26);
    // The strip's copy of VFO B is taken from the ruler before the QSX caption is rebuilt, so the
    // caption never lags the marker the operator is dragging.
    Slider->OnFrequencyChange = [this](TVFO vfo, int32_t frequency) {
        FFrequencyB = Slider->FrequencyB();
        ShowQSX();
        Fire(OnFrequencyChange, vfo, frequency);
    };
    Slider->OnFrequencyRequest = [this] { Fire(OnFrequencyRequest); };
    Slider->OnSliderClick = [this] { Fire(OnSliderClick); };
    Clarifier = new TTuningPanelClarifier(this);
    Clarifier->move(0, 26);
    Clarifier->hide();
    Clarifier->OnClarifierChange = [this](int32_t d) { Fire(OnClarifierChange, d); };
    Clarifier->OnSliderClick = [this] { Fire(OnSliderClick); };

    // A pointer to member lets one loop create all thirteen buttons and store each in its named
    // field; buttons step 25 pixels apart, the two outer ones being 37 wide.
    struct SplitRow {
        TSplitButton* TTuningPanel3::*Field;
        int Left;
        int Width;
        const char* Caption;
        const char* Hint;
        int Tag;
    };
    static const SplitRow rows[] = {
        {&TTuningPanel3::SplitDown, 4, 37, "down", "down 1kHz", -1000},
        {&TTuningPanel3::SplitDown10, 43, 23, "10", "down 10", -10},
        {&TTuningPanel3::SplitDown5, 68, 23, "5", "down 5", -5},
        {&TTuningPanel3::SplitDown3, 93, 23, "3", "down 3", -3},
        {&TTuningPanel3::SplitDown2, 118, 23, "2", "down 2", -2},
        {&TTuningPanel3::SplitDown1, 143, 23, "1", "down 1", -1},
        {&TTuningPanel3::SplitTransceive, 168, 23, "0", "transceive", 0},
        {&TTuningPanel3::SplitUp1, 193, 23, "1", "up 1", 1},
        {&TTuningPanel3::SplitUp2, 218, 23, "2", "up 2", 2},
        {&TTuningPanel3::SplitUp3, 243, 23, "3", "up 3", 3},
        {&TTuningPanel3::SplitUp5, 268, 23, "5", "up 5", 5},
        {&TTuningPanel3::SplitUp10, 293, 23, "10", "up 10", 10},
        {&TTuningPanel3::SplitUp, 318, 37, "up", "up 1kHz", 1000},
    };
    for (const SplitRow& r : rows) {
        TSplitButton* b = MakeButton(this, QRect(r.Left, 77, r.Width, 18), QString::fromLatin1(r.Caption),
                                     QString::fromLatin1(r.Hint), true);
        b->SetTag(r.Tag);
        // The button reports its own tag as the step, from −1000 for "down" through 0 for
        // "transceive" to 1000 for "up".
        b->OnClick = [this, b] {
            Fire(OnSplitClick, b->Tag());
            SetIsFocused(true);
        };
        this->*r.Field = b;
    }

    // The connection is kept so the destructor can drop it before the children are torn down.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

TTuningPanel3::~TTuningPanel3()
{
    // Children going away move the focus; this half-destroyed strip must not hear of it.
    disconnect(FFocusConnection);
}

void TTuningPanel3::FocusChanged(QWidget* old, QWidget* now)
{
    // Only crossings of the strip's border change the state: focus moving from the slider to a
    // split button leaves it focused, and focus moving from the slider to another window's widget
    // clears it.
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (isInside && !wasInside)
        SetIsFocused(true);
    else if (wasInside && !isInside)
        SetIsFocused(false);
}

void TTuningPanel3::SetBandB(TBand value)
{
    // Only band B selects the band plan segment; band A is only stored.
    if (value == FBandB)
        return;
    FBandB = value;
    ApplyBandSegment();
}

void TTuningPanel3::SetDXSpots(TDXSpots* value)
{
    // No early return, so writing the same spots object again re-applies the segment; FDXSpots is
    // a QPointer and reads as null once the spots object is destroyed, which skips the segment.
    FDXSpots = value;
    ApplyBandSegment();
}

void TTuningPanel3::ApplyBandSegment()
{
    // The band plan has nothing for "all bands": the ruler keeps what it shows.
    if (FDXSpots && FBandB != bdAll)
        Slider->SetBandSegment(FDXSpots->DXBandplan().GetBandSegment(FBandB));
}

void TTuningPanel3::SetClarifierOffset(int32_t value)
{
    if (value == FClarifierOffset)
        return;
    FClarifierOffset = value;
    Clarifier->SetClarifierOffset(value);
}

void TTuningPanel3::SetFrequencyA(int32_t value)
{
    if (value == FFrequencyA)
        return;
    FFrequencyA = value;
    ShowQSX();
    Slider->SetFrequencyA(value);
}

void TTuningPanel3::SetFrequencyB(int32_t value)
{
    if (value == FFrequencyB)
        return;
    FFrequencyB = value;
    ShowQSX();
    Slider->SetFrequencyB(value);
}

void TTuningPanel3::ShowQSX()
{
    // A dark strip shows no split offset, so the caption is emptied rather than computed.
    QSXLabel2->SetCaption(Dark() ? QString() : tuning::QSXText(FFrequencyA, FFrequencyB));
}

void TTuningPanel3::DarkChanged()
{
    // findChildren searches all descendants, so every owner-drawn button, label and arrow goes
    // unlit; the two rulers are switched separately.
    for (TOwnerDrawnControl* control : findChildren<TOwnerDrawnControl*>())
        control->SetUnlit(Dark());
    Slider->SetDark(Dark());
    Clarifier->SetDark(Dark());
    ShowQSX();
}

void TTuningPanel3::SetIsFocused(bool value)
{
    if (value == FIsFocused)
        return;
    FIsFocused = value;
    VFOButton->SetDown(value);
    BandWidthLabel->SetFontColor(value ? bandmap::clBright : bandmap::clDim);
    BandwidthDownButton->SetIsFocused(value);
    BandwidthUpButton->SetIsFocused(value);
    // Giving the ruler focus raises focusChanged again, but by then FIsFocused is already true and
    // SetIsFocused returns at once; clearing the state takes focus from nobody.
    if (value) {
        if (FTuningControl == tcClarifier)
            Clarifier->setFocus(Qt::OtherFocusReason);
        else
            Slider->setFocus(Qt::OtherFocusReason);
    }
}

void TTuningPanel3::SetSplit(bool value)
{
    if (value == FSplit)
        return;
    FSplit = value;
    SplitButton->SetDown(value);
    Slider->SetSplit(value);
}

void TTuningPanel3::SetTuningControl(TTuningControlType value)
{
    if (value == FTuningControl)
        return;
    FTuningControl = value;
    // Switching between VFO A and VFO B keeps the slider visible and only re-targets it; the
    // clarifier replaces it entirely.
    switch (value) {
    case tcVFOA:
    case tcVFOB: {
        const bool a = value == tcVFOA;
        VFOButton->SetCaption(a ? QStringLiteral("VFO A") : QStringLiteral("VFO B"));
        VFOButton->setToolTip(a ? QStringLiteral("Tune VFO A") : QStringLiteral("Tune VFO B"));
        Clarifier->hide();
        Slider->show();
        Slider->SetVFO(a ? vfoA : vfoB);
        break;
    }
    case tcClarifier:
        VFOButton->SetCaption(QStringLiteral("CLAR"));
        VFOButton->setToolTip(QStringLiteral("Tune Clarifier"));
        Clarifier->show();
        Slider->hide();
        break;
    }
}

void TTuningPanel3::VFOButtonClick()
{
    // The clarifier is reached only through the property; a click leaves it for VFO A.
    SetTuningControl(FTuningControl == tcVFOA ? tcVFOB : tcVFOA);
    SetIsFocused(true);
}

void TTuningPanel3::BandwidthUp()
{
    ChangeBandwidth(1);
}

void TTuningPanel3::BandwidthDown()
{
    ChangeBandwidth(-1);
}

// The index is held between ResolutionIndexMin and ResolutionIndexMax; at a limit it stays put,
// yet the resolution, ruler position and label are still re-applied.
void TTuningPanel3::ChangeBandwidth(int step)
{
    if (step > 0 && FResolutionIndex < tuning::ResolutionIndexMax)
        ++FResolutionIndex;
    else if (step < 0 && FResolutionIndex > tuning::ResolutionIndexMin)
        --FResolutionIndex;
    const int resolution = tuning::ResolutionAt(FResolutionIndex);
    Slider->SetResolution(resolution);
    // Re-place the ruler on VFO B at the new scale: a write that differs, then the value.
    Slider->SetFrequencyB(FFrequencyB < INT32_MAX ? FFrequencyB + 1 : FFrequencyB - 1);
    // The first write above steps down instead of up at INT32_MAX, so the differing value cannot
    // overflow.
    Slider->SetFrequencyB(FFrequencyB);
    // The shown span is the resolution times the usable scale width; it is recomputed only here,
    // so resizing the strip leaves the label as it was until the next step.
    FBandwidth = resolution * (width() - tuning::ScaleMargin);
    BandWidthLabel->SetCaption(tuning::BandwidthText(FBandwidth));
}

void TTuningPanel3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rulers follow the strip's width and keep their own height.
    Slider->resize(width(), Slider->height());
    Clarifier->resize(width(), Clarifier->height());
}

void TTuningPanel3::paintEvent(QPaintEvent*)
{
    // Only the gaps between children need painting; every child draws over this black.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
