// Radio events: what the panel shows for each change the engine reports.  No handler calls an
// engine setter, and every bar is moved under UpdatingPosition, so a report is never sent back.
// A value outside its enumeration leaves what it would have changed as it was.
#include "panel/widgets/FTTransceiverPanelBase.h"

#include "controls/widgets/RCTrackBar.h"
#include "core/RCUtils.h"
#include "core/cat/Dimmer.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/Keyer.h"
#include "core/cat/MemoryChannel.h"
#include "core/cat/RX.h"
#include "core/cat/RadioInformation.h"
#include "core/cat/TX.h"
#include "core/cat/Tuning.h"
#include "core/cat/VRF.h"
#include "panel/widgets/FTPanelDial.h"
#include "panel/widgets/FTPanelFrequency.h"
#include "panel/widgets/FTPanelKnob.h"
#include "panel/widgets/FTxDisplay.h"
#include "panel/widgets/FTxMeter2.h"
#include "panel/widgets/FaceLight.h"
#include "panel/widgets/PanelParts.h"
#include "panel/widgets/SmallControls.h"
#include "panel/widgets/TuningPanel3.h"

#include <QLabel>
#include <initializer_list>

namespace {

// Whether an enumeration value lies within its declared members.
template <typename E>
bool Known(E value, E last)
{
    // The cast to unsigned makes a negative underlying value wrap to a large number, so it fails
    // as well; every value from zero to last passes, including any slot that has no member (see
    // the AGC table).
    return unsigned(value) <= unsigned(last);
}

QString Pct(int value)
{
    // Passes 255 as the full scale to ValueToPercentText, so every 0–255 reading is shown against
    // the same scale; DoFTCATVoxGain uses the bar's own maximum instead.
    return ValueToPercentText(255, value);
}

TVFO VFOOf(uint8_t AVFO)
{
    // Index 0 is VFO A; any other index, not just 1, maps to VFO B.
    return AVFO == 0 ? vfoA : vfoB;
}

bool IsCW(TMode mode)
{
    // Both CW modes count, the reversed one included.
    return mode == mdCW || mode == mdCW_R;
}

} // namespace

void TFTTransceiverPanelBase::MetersToZero(bool txMeter)
{
    // The main and sub S-meters are always cleared; the TX meter is cleared only when txMeter is
    // true.
    PanelMeter->SetSMeterValue(0);
    FTxDisplay->Display().SetSMeterValueB(0);
    if (txMeter)
        PanelMeter->SetMeterValue(0);
}

// ---- Virtual handlers, in slot order ----

void TFTTransceiverPanelBase::DoFTCATAFGain(uint8_t AVFO, uint8_t Value)
{
    // Only the main receiver has an AF bar, so sub reports are dropped. The combined knob takes AF
    // gain on its inner ring; DoFTCATRFGain drives the outer ring.
    if (AVFO != 0)
        return;
    ShowBarPosition(AFGainABar, Value);
    AFGainABar->setToolTip(QStringLiteral("AF Gain Main %1").arg(Pct(Value)));
    KnobAFGainRFGainA->SetValueInner(Value);
}

void TFTTransceiverPanelBase::DoFTCATAntenna(uint8_t AVFO, TAntenna Value)
{
    // Applies to either VFO; values past ant4 are ignored.
    if (Known(Value, ant4))
        FTxDisplay->Display().SetAntenna(VFOOf(AVFO), Value);
}

void TFTTransceiverPanelBase::DoFTCATAntennaRX(uint8_t AVFO, bool Value)
{
    FTxDisplay->Display().SetAntennaRX(VFOOf(AVFO), Value);
}

// Does nothing here, but ShowCATState still calls it for each VFO, so an override is filled in
// with the rest.
void TFTTransceiverPanelBase::DoFTCATAPFOffset(uint8_t, uint8_t) {}

void TFTTransceiverPanelBase::DoFTCATAttenuator(uint8_t AVFO, TAttenuator Value)
{
    // The hint table is indexed by the enumeration value, so its four entries must follow the
    // members in order from 0 to att18dB.
    if (AVFO != 0 || !Known(Value, att18dB))
        return;
    static const char* const hints[] = {"Attenuator off", "Attenuator 6dB", "Attenuator 12dB", "Attenuator 18dB"};
    FTxDisplay->Display().SetAttenuatorA(Value);
    AttenuatorButton->setToolTip(QString::fromLatin1(hints[Value]));
}

void TFTTransceiverPanelBase::DoFTCATAutoNotch(uint8_t AVFO, bool Value)
{
    if (AVFO != 0)
        return;
    FTxDisplay->Display().SetDNF(Value);
    AutoNotchAButton->setToolTip(QStringLiteral("Digital Notch Filter (Auto Notch) ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::DoFTCATBusy(bool ABusyA, bool ABusyB)
{
    // Both receivers' busy flags arrive in one report, and both are written each time.
    FTxDisplay->Display().SetBusyA(ABusyA);
    FTxDisplay->Display().SetBusyB(ABusyB);
}

void TFTTransceiverPanelBase::DoFTCATCAT(bool) {}

void TFTTransceiverPanelBase::DoFTCATCATLink(bool Value)
{
    // DoFTCATCAT does nothing in the base; UpdateRadioLive then recomputes lit or dark from the
    // engine.
    DoFTCATCAT(Value);
    UpdateRadioLive();
}

void TFTTransceiverPanelBase::DoFTCATRadioLive(bool)
{
    UpdateRadioLive();
}

void TFTTransceiverPanelBase::DoFTCATClassA(bool Value)
{
    FTxDisplay->Display().SetRIClassA(Value);
}

void TFTTransceiverPanelBase::DoFTCATContour(uint8_t AVFO, TContour Value)
{
    // The engine is needed because the level and gain are read from its RX state, not from the
    // report.
    TFTCATInterface* cat = CAT();
    if (!cat || AVFO != 0 || !Known(Value, conAPF))
        return;
    if (Value == conOn) {
        ContourLevelABar->setEnabled(true);
        // The label shows ContourLevelA times 100, e.g. a level of 5 reads "500".
        ContourLevelALabel->setText(QString::number(int(cat->RX()->ContourLevelA()) * 100));
    } else {
        // Off and APF both disable the level bar and clear its label; only conOn enables it.
        ContourLevelABar->setEnabled(false);
        ContourLevelALabel->clear();
    }
    FTxDisplay->Display().SetContour(Value);
    FTxDisplay->Display().SetContourGain(cat->RX()->ContourGain());
}

void TFTTransceiverPanelBase::DoFTCATContourLevel(uint8_t AVFO, uint8_t Value)
{
    TFTCATInterface* cat = CAT();
    if (!cat || AVFO != 0)
        return;
    // The bar moves whatever the contour state; the Hz tooltip and label change only while contour
    // is on.
    ShowBarPosition(ContourLevelABar, Value);
    lcd::TDisplay& lcd = FTxDisplay->Display();
    if (cat->RX()->ContourA() == conOn) {
        ContourLevelABar->setToolTip(QStringLiteral("Contour Level %1 Hz").arg(int(Value) * 100));
        ContourLevelALabel->setText(QString::number(int(Value) * 100));
    } else if (cat->RX()->ContourA() == conAPF) {
        // Under APF the display also gets the keyer pitch, narrowed to uint8_t.
        lcd.SetContourLevel(Value);
        lcd.SetKeyPitch(uint8_t(cat->Keyer()->KeyPitch()));
    }
    lcd.SetContourLevel(Value);
    lcd.SetContourGain(cat->RX()->ContourGain());
}

void TFTTransceiverPanelBase::DoFTCATDSPButton(uint8_t, TDSPButton, bool, TDSPButton) {}

void TFTTransceiverPanelBase::DoFTCATFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin, uint8_t AMax,
                                                  uint8_t APosition, uint8_t ABars)
{
    if (AVFO != 0)
        return;
    // A new range that clamps the thumb must not send the clamped width to the radio.
    ShowBarRange(FilterWidthABar, AMin, AMax, APosition);
    // Width is shown in Hz, unscaled, unlike the contour and notch readouts.
    FilterWidthABar->setToolTip(QString::number(AFilterWidth) + QStringLiteral(" Hz"));
    FilterWidthALabel->setText(QString::number(AFilterWidth));
    // ABars is the display's own bar count for the width, passed through unchanged.
    FTxDisplay->Display().SetFilterWidthBars(ABars);
}

void TFTTransceiverPanelBase::DoFTCATFilterWidth(uint8_t AVFO, uint8_t Value)
{
    // Only VFO A's width has a bar; the range and readouts come from DoFTCATFilterChange.
    if (AVFO == 0)
        ShowBarPosition(FilterWidthABar, Value);
}

void TFTTransceiverPanelBase::DoFTCATFrequency(uint8_t AVFO, int32_t Value)
{
    // The tuning panel always gets the frequency; the bandmap and log panel get it only when their
    // links are non-null.
    TBandmapLink* map = Bandmap();
    TLogPanelLink* log = LogPanel();
    if (AVFO == 0) {
        TuningPanelB->SetFrequencyA(Value);
        if (map)
            map->SetFrequencyA(Value);
        if (log)
            log->SetFrequencyA(Value);
    } else {
        TuningPanelB->SetFrequencyB(Value);
        if (map)
            map->SetFrequencyB(Value);
        if (log)
            log->SetFrequencyB(Value);
    }
}

void TFTTransceiverPanelBase::DoFTCATFunctionRX(TFunctionRX Value)
{
    // Each table holds six entries, indexed by value from 0 to frxAOff_BMute; main[i] and sub[i]
    // give the two receivers' states, e.g. value 2 leaves both on and value 4 turns main off with
    // sub on.
    if (!CAT() || !Known(Value, frxAOff_BMute))
        return;
    static const TVFOState main[] = {vfoOn, vfoMute, vfoOn, vfoMute, vfoOff, vfoOff};
    static const TVFOState sub[] = {vfoOff, vfoOff, vfoOn, vfoOn, vfoOn, vfoMute};
    FunctionRXAButton->SetVFOState(main[Value]);
    FunctionRXBButton->SetVFOState(sub[Value]);
}

void TFTTransceiverPanelBase::DoFTCATIFShift(uint8_t AVFO, int32_t Value)
{
    if (AVFO != 0)
        return;
    // The shift is a signed Hz value shown raw in the tooltip and label, e.g. -250 reads "-250
    // Hz".
    ShowBarPosition(IFShiftABar, Value);
    IFShiftABar->setToolTip(QStringLiteral("%1 Hz").arg(Value));
    IFShiftALabel->setText(QString::number(Value));
    FTxDisplay->Display().SetIFShift(Value);
}

void TFTTransceiverPanelBase::DoFTCATIPO(uint8_t AVFO, TIPO Value)
{
    // Four hints, indexed 0 to ipo2 in member order.
    if (AVFO != 0 || !Known(Value, ipo2))
        return;
    static const char* const hints[] = {"IPO on", "IPO Amp 1", "IPO Amp 2", "IPO 2"};
    FTxDisplay->Display().SetIPOA(Value);
    IPOButton->setToolTip(QString::fromLatin1(hints[Value]));
}

void TFTTransceiverPanelBase::DoFTCATIsTuning(uint8_t AVFO, bool Value)
{
    // Only VFO A's frequency readout shows tuning.
    if (AVFO == 0)
        PanelFrequencyA->SetIsTuning(Value);
}

void TFTTransceiverPanelBase::DoFTCATMeterSwitch(TMeterSwitch Value)
{
    // Values past mtVDD leave the meter's selection unchanged.
    if (Known(Value, mtVDD))
        PanelMeter->SetMeterSwitch(Value);
}

void TFTTransceiverPanelBase::DoFTCATMicGain(uint8_t Value)
{
    // The same percentage text is used for the tooltip and the label.
    ShowBarPosition(MicGainBar, Value);
    MicGainBar->setToolTip(QStringLiteral("Mic Gain ") + Pct(Value));
    MicGainLabel->setText(Pct(Value));
}

void TFTTransceiverPanelBase::DoFTCATModeA(TMode Mode)
{
    TFTCATInterface* cat = CAT();
    // Needs the engine because the delay bar below reads the TX state.
    if (!cat || !Known(Mode, mdPKT_U))
        return;
    FTxDisplay->Display().SetModeA(Mode);
    // The one AM/FM button reads "FM" for FM and narrow FM, and "AM" for every other mode.
    ModeAMFMButton->setToolTip(Mode == mdFM || Mode == mdFM_N ? QStringLiteral("FM") : QStringLiteral("AM"));
    // The delay bar shows the CW break-in delay in CW and the VOX delay otherwise.
    if (IsCW(cat->ModeA()))
        DoFTCATCWBreakInDelay(cat->TX()->CWBreakInDelay());
    else
        DoFTCATVoxDelay(cat->TX()->VoxDelay());
    // The log panel is told only when linked.
    if (TLogPanelLink* log = LogPanel())
        log->SetMode(Mode);
}

void TFTTransceiverPanelBase::DoFTCATMonitorLevel(uint8_t Value)
{
    // Returns without an engine, leaving the bar as it was.
    if (!CAT())
        return;
    ShowBarPosition(MonitorBar, Value);
    MonitorBar->setToolTip(QStringLiteral("Monitor Level ") + Pct(Value));
    MonitorLabel->setText(Pct(Value));
}

void TFTTransceiverPanelBase::DoFTCATNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value)
{
    // Values past nbWide are dropped for both VFOs. The sub receiver goes to the display only.
    if (!Known(Value, nbWide))
        return;
    if (AVFO != 0) {
        FTxDisplay->Display().SetNoiseBlankerB(Value);
        return;
    }
    static const char* const hints[] = {"Noise Blanker off", "Noise Blanker on", "Noise Blanker wide"};
    FTxDisplay->Display().SetNoiseBlankerA(Value);
    NoiseBlankerButton->setToolTip(QString::fromLatin1(hints[Value]));
    // The level bar is usable for any blanker state but off.
    NoiseBlankerABar->setEnabled(Value != nbOff);
}

void TFTTransceiverPanelBase::DoFTCATNoiseBlankerLevel(uint8_t AVFO, uint8_t Value)
{
    // Main only; the level takes the inner ring of the knob whose outer ring is squelch.
    if (!CAT() || AVFO != 0)
        return;
    ShowBarPosition(NoiseBlankerABar, Value);
    NoiseBlankerABar->setToolTip(QStringLiteral("Noise Blanker Level ") + Pct(Value));
    NoiseBlankerALabel->setText(Pct(Value));
    KnobNBSQLA->SetValueInner(Value);
}

void TFTTransceiverPanelBase::DoFTCATNoiseReduction(uint8_t AVFO, bool Value)
{
    if (AVFO != 0)
        return;
    // The level bar is enabled exactly while noise reduction is on.
    FTxDisplay->Display().SetDNR(Value);
    DNRAButton->setToolTip(QStringLiteral("Digital Noise Reduction ") + BoolToOnOff(Value));
    DNRABar->setEnabled(Value);
}

void TFTTransceiverPanelBase::DoFTCATNoiseReductionLevel(uint8_t AVFO, uint8_t Value)
{
    // The main bar shows VFO A's level only while VFO A is selected.
    TFTCATInterface* cat = CAT();
    if (!cat || AVFO != 0 || cat->VFOSelect() != vfoA)
        return;
    ShowBarPosition(DNRABar, Value);
    // Zero-padded to two digits, e.g. 7 reads "07"; values of 100 and up keep every digit.
    const QString level = QStringLiteral("%1").arg(int(Value), 2, 10, QLatin1Char('0'));
    DNRABar->setToolTip(QStringLiteral("Noise Reduction Level ") + level);
    DNRALabel->setText(level);
}

void TFTTransceiverPanelBase::DoFTCATNotch(uint8_t AVFO, bool Value)
{
    if (AVFO != 0)
        return;
    // The notch bar is usable only while the notch is on.
    NotchABar->setEnabled(Value);
    FTxDisplay->Display().SetNotchA(Value);
}

void TFTTransceiverPanelBase::DoFTCATNotchLevel(uint8_t AVFO, int32_t Value)
{
    if (AVFO != 0)
        return;
    ShowBarPosition(NotchABar, Value);
    // The notch level is in tens of Hz: 150 reads "1500 Hz", while the display gets the raw 150.
    NotchABar->setToolTip(QStringLiteral("%1 Hz").arg(Value * 10));
    NotchALabel->setText(QString::number(Value * 10));
    FTxDisplay->Display().SetNotchLevelA(Value);
}

void TFTTransceiverPanelBase::DoFTCATPowerControl(uint8_t Value)
{
    // Only the bar moves here; the watt tooltip and label come from the separate
    // DoFTCATPowerControlWatt report.
    ShowBarPosition(PowerControlBar, Value);
}

void TFTTransceiverPanelBase::DoFTCATPowerControlWatt(uint8_t Value)
{
    // E.g. 100 gives the tooltip "RF Output Power 100 W" and the label "100W".
    PowerControlBar->setToolTip(QStringLiteral("RF Output Power %1 W").arg(Value));
    PowerControlLabel->setText(QStringLiteral("%1W").arg(Value));
}

void TFTTransceiverPanelBase::DoFTCATProcessorLevel(uint8_t Value)
{
    // The processor level takes the outer ring of the monitor/processor knob.
    ShowBarPosition(ProcessorLevelBar, Value);
    KnobMonitorProcessor->SetValueOuter(Value);
}

void TFTTransceiverPanelBase::DoFTCATRadioInformationClassA(bool Value)
{
    // Writes the same display flag as DoFTCATClassA, so whichever of the two runs last decides
    // what is shown.
    FTxDisplay->Display().SetRIClassA(Value);
}

void TFTTransceiverPanelBase::DoFTCATResolution(uint8_t AVFO, int32_t Value)
{
    // Only VFO A's readout shows tuning resolution.
    if (AVFO == 0)
        PanelFrequencyA->SetResolution(Value);
}

void TFTTransceiverPanelBase::DoFTCATRFGain(uint8_t AVFO, uint8_t Value)
{
    if (AVFO != 0)
        return;
    // Moved through ShowBarPositionExp, not ShowBarPosition as the other bars are; the outer knob
    // ring still gets the raw value.
    ShowBarPositionExp(RFGainABar, Value);
    RFGainABar->setToolTip(QStringLiteral("RF Gain Main Receiver ") + Pct(Value));
    KnobAFGainRFGainA->SetValueOuter(Value);
}

void TFTTransceiverPanelBase::DoFTCATRoofingFilter(uint8_t AVFO, TRoofingFilter Value)
{
    // Only VFO A's roofing filter is shown; values past rfltAuto300Hz are ignored.
    if (AVFO == 0 && Known(Value, rfltAuto300Hz))
        FTxDisplay->Display().SetRoofingFilterA(Value);
}

void TFTTransceiverPanelBase::DoFTCATSquelch(uint8_t AVFO, uint8_t Value)
{
    if (AVFO != 0)
        return;
    // Squelch takes the outer ring of the knob shared with the noise blanker level.
    ShowBarPosition(SquelchABar, Value);
    SquelchABar->setToolTip(QStringLiteral("Main Squelch Level ") + Pct(Value));
    KnobNBSQLA->SetValueOuter(Value);
}

void TFTTransceiverPanelBase::DoFTCATSubDialFunction(TSubDialFunction Value)
{
    TFTCATInterface* cat = CAT();
    // The engine is read at the end for the VFO/memory mode, so without it nothing changes.
    if (!cat || !Known(Value, sdfCLAR))
        return;
    // Each case uses its enumeration value as an index here, so each handled member must sit at
    // its button's index; the eighth button is never reached by the enable lambda.
    TPanelSpeedButton* const buttons[] = {SDF1Button, SDF2Button, SDF3Button, SDF4Button,
                                          SDF5Button, SDF6Button, SDF7Button, SDF8Button};
    // Every button is released first, so only the ones pressed by the case below stay down.
    for (TPanelSpeedButton* b : buttons)
        b->SetDown(false);
    const auto enable = [&buttons](bool mainGroup) {
        // Enabling covers the first seven buttons: indices 0–3 form the main group and 4–6 the sub
        // group, and only one group is enabled at a time.
        for (int i = 0; i < 7; ++i)
            buttons[i]->setEnabled((i < 4) == mainGroup);
    };
    switch (Value) {
    case sdfBandVFOA:
    case sdfMHzVFOA:
    case sdfGRP:
    case sdfMCH:
        enable(true);
        buttons[Value]->SetDown(true);
        break;
    case sdfBandVFOB:
    case sdfMHzVFOB:
    case sdfFastVFOB:
        enable(false);
        buttons[Value]->SetDown(true);
        // Every sub-VFO function and A/B also hold down the eighth button alongside.
        SDF8Button->SetDown(true);
        break;
    case sdfAB:
        enable(false);
        SDF8Button->SetDown(true);
        break;
    case sdfOff:
        // Off enables the main group with no button pressed.
        enable(true);
        break;
    default:
        // Any other value, sdfCLAR included, leaves every button released and the enabling as it
        // was.
        break;
    }
    // In memory channel mode the memory panel takes the strip's place.
    const bool memory = Value == sdfMCH;
    // Only in memory channel mode is the memory panel shown instead of the tuning strip.
    TuningPanelB->setVisible(!memory);
    MemoryChannelPanel->setVisible(memory);
    // In memory channel mode the clarifier is forced to memory mode; otherwise it follows the
    // engine's VFO/memory mode.
    PanelClarifier->SetVFOMemoryMode(memory ? vmMemoryMode : cat->VFOMemoryMode());
}

void TFTTransceiverPanelBase::DoFTCATTXSet(uint8_t Value)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    lcd::TDisplay& lcd = FTxDisplay->Display();
    // Both TX-set flags are cleared first, so at most one is lit.
    lcd.SetTXSetA(false);
    lcd.SetTXSetB(false);
    // Any nonzero value counts as set. The B flag is lit when FunctionTX is vfoB, and the A flag
    // in every other case.
    if (Value > 0) {
        if (cat->FunctionTX() == vfoB)
            lcd.SetTXSetB(true);
        else
            lcd.SetTXSetA(true);
        // While set, the S-meters drop and the TX meter stays; once cleared, all meters drop.
        MetersToZero();
    } else {
        MetersToZero(true);
    }
    // The transmitting state is read from the engine, not from Value.
    PanelMeter->SetTransmitting(cat->Transmitting());
}

void TFTTransceiverPanelBase::DoFTCATVFOSelect(TVFO VFO)
{
    TFTCATInterface* cat = CAT();
    if (!cat || !Known(VFO, vfoB))
        return;
    // The narrow state is read for the VFO being selected: index 0 for A, 1 for B.
    const bool narrow = cat->RX()->Narrow(VFO == vfoA ? 0 : 1);
    if (VFO == vfoA) {
        VFOSelectAButton->SetDown(true);
        // Selecting A redraws mode A, which also redraws the shared delay bar for that mode.
        DoFTCATModeA(cat->ModeA());
    } else {
        VFOSelectBButton->SetDown(true);
    }
    NarrowButton->SetDown(narrow);
    NarrowButton->setToolTip(QStringLiteral("Narrow ") + BoolToOnOff(narrow));
}

void TFTTransceiverPanelBase::DoFTCATVoxGain(int32_t Value)
{
    ShowBarPosition(VoxGainBar, Value);
    // The percentage is taken against the bar's own maximum, not the fixed 255 used by Pct.
    const QString pct = ValueToPercentText(VoxGainBar->Max(), Value);
    VoxGainBar->setToolTip(QStringLiteral("Vox Gain ") + pct);
    VoxGainLabel->setText(pct);
}

void TFTTransceiverPanelBase::DoFTCATVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition)
{
    // Only VFO A is shown, and both type and state must be known members.
    if (VFO != vfoA || !Known(VRFType, vrfuTuneTypeOn) || !Known(VRFState, vrfStateDefault))
        return;
    FTxDisplay->Display().SetVRFTypeA(VRFType);
    FTxDisplay->Display().SetVRFStateA(VRFState);
    // The bar is usable only while VRF is on, but its position and label follow the report in
    // every state.
    VRFABar->setEnabled(VRFState == vrfStateOn);
    ShowBarPosition(VRFABar, VRFPosition);
    VRFALabel->setText(QString::number(VRFPosition));
}

// ---- Handlers of the base alone ----

void TFTTransceiverPanelBase::DoFTCATAGC(uint8_t AVFO, TAGC Value)
{
    // Values past agcAutoSlow are dropped; the sub receiver goes to the display only.
    if (!Known(Value, agcAutoSlow))
        return;
    if (AVFO != 0) {
        FTxDisplay->Display().SetAGCB(Value);
        return;
    }
    FTxDisplay->Display().SetAGCA(Value);
    // Slot 4 has no member text, so a value of 4 still updates the display but leaves the tooltip
    // as it was.
    static const char* const hints[] = {"AGC off", "AGC fast", "AGC mid", "AGC slow",
                                        nullptr, "AGC auto fast", "AGC auto mid", "AGC auto slow"};
    if (hints[Value])
        AGCButton->setToolTip(QString::fromLatin1(hints[Value]));
}

void TFTTransceiverPanelBase::DoFTCATAntennaTuner(TAntennaTuner Value)
{
    // Three hints, indexed 0 to atStart.
    if (!Known(Value, atStart))
        return;
    static const char* const hints[] = {"Antenna Tuner off", "Antenna Tuner on", "Antenna Tuner started"};
    FTxDisplay->Display().SetAntennaTuner(Value);
    AntennaTunerButton->setToolTip(QString::fromLatin1(hints[Value]));
}

void TFTTransceiverPanelBase::DoFTCATBand(uint8_t AVFO, TBand Value)
{
    // Same routing as DoFTCATFrequency: the tuning panel always, and the bandmap and log panel
    // only when linked.
    TBandmapLink* map = Bandmap();
    TLogPanelLink* log = LogPanel();
    if (AVFO == 0) {
        if (map)
            map->SetBandA(Value);
        TuningPanelB->SetBandA(Value);
        if (log)
            log->SetBandA(Value);
    } else {
        if (map)
            map->SetBandB(Value);
        TuningPanelB->SetBandB(Value);
        if (log)
            log->SetBandB(Value);
    }
}

void TFTTransceiverPanelBase::DoFTCATBandSelect()
{
    // Only the bandmap is told, and only when linked.
    if (TBandmapLink* map = Bandmap())
        map->Changed();
}

void TFTTransceiverPanelBase::DoFTCATBargraph(const QString& Value)
{
    // The bargraph text goes to the display as given.
    FTxDisplay->Display().SetBargraph(Value);
}

void TFTTransceiverPanelBase::DoFTCATBreakIn(bool Value)
{
    BreakInButton->setToolTip(QStringLiteral("Break-In ") + BoolToOnOff(Value));
    FTxDisplay->Display().SetBreakIn(Value);
}

void TFTTransceiverPanelBase::DoFTCATClarifierOffset(int32_t)
{
    // The offset argument is ignored: UpdateClarifierDisplay reads it, and the RX/TX flags, from
    // the engine.
    UpdateClarifierDisplay();
}

void TFTTransceiverPanelBase::DoFTCATClarifierRange(int32_t Value)
{
    // Every bound write is guarded, so a range that clamps the thumb sends nothing.
    ShowBarRange(ClarifierBar, -Value, Value, ClarifierBar->Position());
    // The bar spans 2×Value; paging moves it 10 steps at a time.
    ClarifierBar->SetPageSize(10);
    // Integer division of the span by 10, e.g. a range of 1000 gives 200 and a range of 9 gives 1.
    ClarifierBar->TickMark().SetShowImageAtSteps(Value * 2 / 10);
}

void TFTTransceiverPanelBase::DoFTCATClarifierRX(bool Value)
{
    // Only the tooltip depends on Value; the rest is redrawn from the engine.
    ClarifierRXButton->setToolTip(QStringLiteral("RX Clarifier ") + BoolToOnOff(Value));
    UpdateClarifierDisplay();
}

void TFTTransceiverPanelBase::DoFTCATClarifierTX(bool Value)
{
    ClarifierTXButton->setToolTip(QStringLiteral("TX Clarifier ") + BoolToOnOff(Value));
    UpdateClarifierDisplay();
}

void TFTTransceiverPanelBase::UpdateClarifierDisplay()
{
    // Every clarifier handler ends here, and it reads all values from the engine, so each part
    // agrees whichever report came in.
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    const int32_t offset = cat->ClarifierOffset();
    PanelClarifier->SetClarifierTX(cat->ClarifierTX());
    PanelClarifier->SetClarifierRX(cat->ClarifierRX());
    PanelClarifier->SetClarifierOffset(offset);
    // The display's clarifier mark is lit while either RX or TX clarifier is on.
    FTxDisplay->Display().SetClarifier(cat->ClarifierRX() || cat->ClarifierTX());
    TuningPanelB->SetClarifierOffset(offset);
    // A cleared clarifier recentres the bar; other offsets leave it where the operator put it.
    if (offset == 0)
        ShowBarPosition(ClarifierBar, 0);
    // The label shows the signed offset, e.g. -120 reads "-120 Hz".
    ClarifierLabel->setText(QStringLiteral("%1 Hz").arg(offset));
}

void TFTTransceiverPanelBase::DoFTCATContourGain(int32_t Value)
{
    FTxDisplay->Display().SetContourGain(Value);
}

void TFTTransceiverPanelBase::DoFTCATCWBreakInDelay(int32_t Value)
{
    TFTCATInterface* cat = CAT();
    // This shares the delay bar with DoFTCATVoxDelay and draws only in CW; the other draws only
    // outside CW, so exactly one of them fills the bar.
    if (!cat || cat->ModeType() != mtCW)
        return;
    // The bar and knob use the engine's position, not Value; the label and tooltip show Value in
    // ms.
    const int position = cat->TX()->VoxDelayPosition();
    ShowBarPosition(VoxDelayBar, position);
    VoxDelayBar->setToolTip(QStringLiteral("CW Break-In Delay Time %1 ms").arg(Value));
    VoxDelayLabel->setText(QString::number(Value));
    KnobVOXDelay->SetValueOuter(position);
}

void TFTTransceiverPanelBase::DoFTCATCWSpot(bool Value)
{
    // Only the tooltip changes.
    CWSpotButton->setToolTip(QStringLiteral("CW Spot ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::DoFTCATDigitalMeter(bool Value)
{
    PanelMeter->SetDigitalMeter(Value);
}

void TFTTransceiverPanelBase::DoFTCATDimmerSwitch(bool Value)
{
    // The button is pressed to match the report.
    DimmerSwitchButton->SetDown(Value);
    DimmerSwitchButton->setToolTip(QStringLiteral("Dimmer ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::DoFTCATFastStepA(bool Value)
{
    // Fast step A is shown on the button tooltip, the display and the main dial.
    FastStepButton->setToolTip(QStringLiteral("Fast Step ") + BoolToOnOff(Value));
    FTxDisplay->Display().SetFastStepA(Value);
    VFOMain->SetFastStep(Value);
}

void TFTTransceiverPanelBase::DoFTCATFastStepB(bool Value)
{
    // Fast step B has no button; the display and the sub dial take it.
    FTxDisplay->Display().SetFastStepB(Value);
    VFOSub->SetFastStep(Value);
}

void TFTTransceiverPanelBase::DoFTCATFunctionTX(TVFO VFO)
{
    // TX on VFO B means split; the two TX buttons always show opposite states.
    if (!Known(VFO, vfoB))
        return;
    const bool split = VFO == vfoB;
    FunctionTXAButton->SetVFOState(split ? vfoOff : vfoOn);
    FunctionTXBButton->SetVFOState(split ? vfoOn : vfoOff);
    SplitButton->SetDown(split);
    TuningPanelB->SetSplit(split);
    // The bandmap learns of split only when linked.
    if (TBandmapLink* map = Bandmap())
        map->SetSplit(split);
}

void TFTTransceiverPanelBase::DoFTCATKeyer(bool Value)
{
    // The keyer flag goes to the display only.
    FTxDisplay->Display().SetKeyer(Value);
}

void TFTTransceiverPanelBase::DoFTCATKeyPitch(int32_t Value)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // The bar and outer ring take the raw pitch step; the label shows the engine's pitch frequency
    // in Hz.
    ShowBarPosition(KeyPitchBar, Value);
    const QString pitch = QString::number(cat->Keyer()->KeyPitchFrequency()) + QStringLiteral(" Hz");
    KeyPitchBar->setToolTip(pitch);
    KeyPitchLabel->setText(pitch);
    // Fitted after the text is set, so the label's width follows the new pitch text.
    FitLabelWidth(KeyPitchLabel);
    KnobSpeedPitch->SetValueOuter(Value);
    // The inner ring shows the engine's key speed, so a pitch report also brings the speed ring up
    // to date.
    KnobSpeedPitch->SetValueInner(cat->Keyer()->KeySpeed());
}

void TFTTransceiverPanelBase::DoFTCATKeySpeed(int32_t Value)
{
    ShowBarPosition(KeySpeedBar, Value);
    // CPM is WPM times 5, e.g. 20 gives "20 WPM / 100 CPM".
    KeySpeedBar->setToolTip(QStringLiteral("%1 WPM / %2 CPM").arg(Value).arg(Value * 5));
    KeySpeedLabel->setText(QString::number(Value));
}

void TFTTransceiverPanelBase::DoFTCATLockA(bool Value)
{
    // Lock A reaches the button, the display, the frequency readout, the main dial and, when
    // linked, the bandmap.
    LockButton->SetDown(Value);
    FTxDisplay->Display().SetLockA(Value);
    PanelFrequencyA->SetLock(Value);
    VFOMain->SetLock(Value);
    if (TBandmapLink* map = Bandmap())
        map->SetLock(Value);
}

void TFTTransceiverPanelBase::DoFTCATLockB(bool Value)
{
    FTxDisplay->Display().SetLockB(Value);
    PanelFrequencyB->SetLock(Value);
}

void TFTTransceiverPanelBase::DoFTCATMemoryChannel(TMemoryChannel* MemoryChannel)
{
    // A null channel changes nothing.
    if (!MemoryChannel)
        return;
    MemoryChannelPanel->SetMemoryChannel(MemoryChannel);
    const int channel = MemoryChannel->ChannelNo();
    // The memory panel and clarifier are updated even without an engine; the channel number is
    // narrowed to uint8_t.
    PanelClarifier->SetMemoryChannel(uint8_t(channel));
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // In the two QMB modes only the QMB tooltips change; in every other mode only the memory/VFO
    // transfer tooltips change.
    if (cat->VFOMemoryMode() == vmQMB || cat->VFOMemoryMode() == vmQMBMT) {
        QMBRecallButton->setToolTip(QStringLiteral("QMB Recall Channel %1").arg(channel));
        QMBStoreButton->setToolTip(QStringLiteral("QMB Store Channel %1").arg(channel));
    } else {
        MemoryChannelToVFOAButton->setToolTip(QStringLiteral("Memory Channel %1 to VFO A").arg(channel));
        VFOAToMemoryButton->setToolTip(QStringLiteral("VFO A to Memory Channel %1").arg(channel));
    }
}

void TFTTransceiverPanelBase::DoFTCATMeter(uint8_t Value)
{
    // The S-meters drop while the TX meter takes the new reading.
    MetersToZero();
    PanelMeter->SetMeterValue(Value);
}

void TFTTransceiverPanelBase::DoFTCATModeB(TMode Mode)
{
    // Mode B goes to the display only; values past mdPKT_U are ignored.
    if (Known(Mode, mdPKT_U))
        FTxDisplay->Display().SetModeB(Mode);
}

void TFTTransceiverPanelBase::DoFTCATMonitor(bool Value)
{
    // The level bar is usable only while the monitor is on.
    FTxDisplay->Display().SetMonitor(Value);
    MonitorButton->setToolTip(QStringLiteral("Monitor ") + BoolToOnOff(Value));
    MonitorBar->setEnabled(Value);
}

void TFTTransceiverPanelBase::DoFTCATMOX(bool Value)
{
    MOXButton->SetDown(Value);
    MOXButton->setToolTip(QStringLiteral("MOX ") + BoolToOnOff(Value));
    // Transmitting keeps the TX meter; back on receive it drops as well.
    MetersToZero(!Value);
}

void TFTTransceiverPanelBase::DoFTCATNarrow(uint8_t AVFO, bool Value)
{
    // The engine is needed to read mode A for the width bar below.
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    if (AVFO != 0) {
        // The sub receiver's narrow state goes to the display only.
        FTxDisplay->Display().SetNarrowB(Value);
        return;
    }
    FTxDisplay->Display().SetNarrowA(Value);
    NarrowButton->SetDown(Value);
    NarrowButton->setToolTip(QStringLiteral("Narrow ") + BoolToOnOff(Value));
    // The width bar is disabled only for narrow outside CW; in CW it stays usable whether narrow
    // or not.
    FilterWidthABar->setEnabled(!(Value && !IsCW(cat->ModeA())));
}

void TFTTransceiverPanelBase::DoFTCATPowerSwitch(bool Value)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // A report of off also takes the engine offline; UpdateRadioLive runs afterwards, so it sees
    // that change.
    ShowPowerSwitch(Value);
    if (!Value)
        cat->SetComState(csOffline);
    UpdateRadioLive();
}

void TFTTransceiverPanelBase::ShowPowerSwitch(bool Value)
{
    // This is kept apart from the handler, so ShowCATState can draw the switch without changing
    // the engine's com state.
    PowerSwitchButton->SetDown(Value);
    PowerSwitchButton->setToolTip(QStringLiteral("Power Switch ") + BoolToOnOff(Value));
    // Powering off drops every meter, the TX meter included.
    if (!Value)
        MetersToZero(true);
}

void TFTTransceiverPanelBase::DoFTCATProcessor(TProcessor Value)
{
    // Three hints, indexed 0 to pMicEq.
    if (!Known(Value, pMicEq))
        return;
    static const char* const hints[] = {"Speech Processor off", "Speech Processor on", "Microphone Equalizer on"};
    // The display's processor mark is lit for the processor and for the mic equalizer, but the
    // level bar is enabled only for the processor.
    FTxDisplay->Display().SetProcessor(Value == pOn || Value == pMicEq);
    ProcessorButton->setToolTip(QString::fromLatin1(hints[Value]));
    ProcessorLevelBar->setEnabled(Value == pOn);
}

void TFTTransceiverPanelBase::DoFTCATRadioInformationHiSWR(bool Value)
{
    FTxDisplay->Display().SetRIHiSWR(Value);
}

void TFTTransceiverPanelBase::DoFTCATRadioInformationMicEq(bool Value)
{
    FTxDisplay->Display().SetRIMicEq(Value);
}

void TFTTransceiverPanelBase::DoFTCATRadioInformationPlay(bool Value)
{
    FTxDisplay->Display().SetRIPlay(Value);
}

void TFTTransceiverPanelBase::DoFTCATRadioInformationRec(bool Value)
{
    FTxDisplay->Display().SetRIRec(Value);
}

void TFTTransceiverPanelBase::DoFTCATShowMeterMeter(bool Value)
{
    PanelMeter->SetShowMeter(Value);
}

void TFTTransceiverPanelBase::DoFTCATSMeter(uint8_t AVFO, uint8_t Value)
{
    // Index 0 goes to the panel meter; any other index goes to the display's sub S-meter.
    if (AVFO == 0)
        PanelMeter->SetSMeterValue(Value);
    else
        FTxDisplay->Display().SetSMeterValueB(Value);
}

void TFTTransceiverPanelBase::DoFTCATTXWatch(bool Value)
{
    TXWatchButton->SetDown(Value);
    TXWatchButton->setToolTip(QStringLiteral("TX Watch ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::DoFTCATVFOMemoryMode(TVFOMemoryMode Value)
{
    // Values past vmQMBMT are ignored.
    if (!Known(Value, vmQMBMT))
        return;
    FTxDisplay->Display().SetVFOMemoryMode(Value);
    PanelClarifier->SetVFOMemoryMode(Value);
}

void TFTTransceiverPanelBase::DoFTCATVox(bool Value)
{
    VOXButton->SetDown(Value);
    // The button is pressed to match the report.
    VOXButton->setToolTip(QStringLiteral("VOX ") + BoolToOnOff(Value));
}

void TFTTransceiverPanelBase::DoFTCATVoxDelay(int32_t Value)
{
    TFTCATInterface* cat = CAT();
    // This is the non-CW half of the shared delay bar; the bar and knob take the engine's
    // position, while the label shows Value in ms.
    if (!cat || cat->ModeType() == mtCW)
        return;
    const int position = cat->TX()->VoxDelayPosition();
    ShowBarPosition(VoxDelayBar, position);
    VoxDelayBar->setToolTip(QStringLiteral("Vox Delay %1 ms").arg(Value));
    VoxDelayLabel->setText(QString::number(Value));
    KnobVOXDelay->SetValueOuter(position);
}

// ---- The engine's present state ----

void TFTTransceiverPanelBase::ShowCATState()
{
    // The engine's present state is replayed through the same handlers a live report uses, so the
    // face ends as it would after every report had arrived.
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    const TRX* rx = cat->RX();
    const TTX* tx = cat->TX();
    const TVRF* vrf = rx->VRF();

    // The model, the link and the modes first: several readouts below are drawn by them.
    ShowPowerSwitch(cat->PowerSwitch());
    DoFTCATCAT(cat->CAT());
    DoFTCATModeA(cat->ModeA());
    DoFTCATModeB(cat->ModeB());
    DoFTCATFunctionRX(cat->FunctionRX());
    DoFTCATFunctionTX(cat->FunctionTX());
    DoFTCATVFOMemoryMode(cat->VFOMemoryMode());
    DoFTCATSubDialFunction(cat->SubDialFunction());
    DoFTCATVFOSelect(cat->VFOSelect());

    // Each per-VFO handler is called for both indices; those that show only the main receiver drop
    // index 1 themselves.
    for (uint8_t v = 0; v < 2; ++v) {
        DoFTCATFrequency(v, cat->Frequency(v));
        DoFTCATBand(v, cat->Band(v));
        DoFTCATResolution(v, cat->Tuning()->Resolution(v));
        DoFTCATIsTuning(v, cat->Tuning()->IsTuning(v));
        DoFTCATAntenna(v, cat->Antenna(v));
        DoFTCATAntennaRX(v, cat->AntennaRX(v));
        DoFTCATAFGain(v, rx->AFGain(v));
        DoFTCATRFGain(v, rx->RFGain(v));
        DoFTCATSquelch(v, rx->Squelch(v));
        DoFTCATAGC(v, rx->AGC(v));
        DoFTCATAttenuator(v, rx->Attenuator(v));
        DoFTCATIPO(v, rx->IPO(v));
        DoFTCATRoofingFilter(v, rx->RoofingFilter(v));
        DoFTCATNarrow(v, rx->Narrow(v));
        DoFTCATIFShift(v, rx->IFShift(v));
        DoFTCATContour(v, rx->Contour(v));
        DoFTCATContourLevel(v, rx->ContourLevel(v));
        DoFTCATAPFOffset(v, rx->APFOffset(v));
        DoFTCATNotch(v, rx->Notch(v));
        DoFTCATNotchLevel(v, rx->NotchLevel(v));
        DoFTCATAutoNotch(v, rx->AutoNotch(v));
        DoFTCATNoiseBlanker(v, rx->NoiseBlanker(v));
        DoFTCATNoiseBlankerLevel(v, rx->NoiseBlankerLevel(v));
        DoFTCATNoiseReduction(v, rx->NoiseReduction(v));
        DoFTCATNoiseReductionLevel(v, rx->NoiseReductionLevel(v));
        // VFOOf(1) is vfoB, which DoFTCATVRF drops, so only VFO A's VRF is drawn.
        DoFTCATVRF(VFOOf(v), vrf->VRFType(v), vrf->State(v), vrf->Position(v));
        // The width readout depends on the model as well as the mode: worked out afresh.
        cat->RX()->UpdateFilterWidth(v);
    }
    // Contour gain goes to the display after both VFOs' contour handlers have set it.
    DoFTCATContourGain(rx->ContourGain());

    // The range is set before the offset is drawn, so the bar's bounds exist before
    // UpdateClarifierDisplay may recentre it.
    DoFTCATClarifierRange(cat->ClarifierRange());
    DoFTCATClarifierRX(cat->ClarifierRX());
    DoFTCATClarifierTX(cat->ClarifierTX());
    DoFTCATClarifierOffset(cat->ClarifierOffset());
    DoFTCATLockA(cat->LockA());
    DoFTCATLockB(cat->LockB());
    DoFTCATFastStepA(cat->FastStepA());
    DoFTCATFastStepB(cat->FastStepB());
    DoFTCATMemoryChannel(cat->MemoryChannel());
    DoFTCATBusy(cat->BusyA(), cat->BusyB());

    // The bar is positioned first, then its tooltip and label are set from the watt value.
    DoFTCATPowerControl(tx->PowerControl());
    DoFTCATPowerControlWatt(tx->PowerControlWatt());
    DoFTCATMicGain(tx->MicGain());
    DoFTCATProcessor(tx->Processor());
    DoFTCATProcessorLevel(tx->ProcessorLevel());
    DoFTCATMonitor(tx->Monitor());
    DoFTCATMonitorLevel(tx->MonitorLevel());
    DoFTCATVox(tx->Vox());
    DoFTCATVoxGain(tx->VoxGain());
    // Both delay handlers are called; the engine's mode type lets only one of them draw.
    DoFTCATVoxDelay(tx->VoxDelay());
    DoFTCATCWBreakInDelay(tx->CWBreakInDelay());
    // ClassA from TX and from radio information write the same display flag; the radio information
    // call comes later, so its value is the one left showing.
    DoFTCATClassA(tx->ClassA());
    DoFTCATBreakIn(cat->BreakIn());
    DoFTCATCWSpot(cat->CWSpot());
    DoFTCATKeyer(cat->Keyer()->Keyer());
    DoFTCATKeySpeed(cat->Keyer()->KeySpeed());
    DoFTCATKeyPitch(cat->Keyer()->KeyPitch());
    DoFTCATAntennaTuner(cat->AntennaTuner());
    DoFTCATDimmerSwitch(cat->Dimmer()->DimmerSwitch());
    DoFTCATTXWatch(cat->TXWatch());
    DoFTCATRadioInformationClassA(cat->RadioInformation()->ClassA());
    DoFTCATRadioInformationHiSWR(cat->RadioInformation()->HiSWR());
    DoFTCATRadioInformationMicEq(cat->RadioInformation()->MicEq());
    DoFTCATRadioInformationPlay(cat->RadioInformation()->Play());
    DoFTCATRadioInformationRec(cat->RadioInformation()->Rec());

    // Meters last: transmit state and MOX put them to zero first.
    DoFTCATMOX(cat->MOX());
    DoFTCATTXSet(cat->TXSet());
    DoFTCATMeterSwitch(cat->MeterSwitch());
    DoFTCATDigitalMeter(cat->DigitalMeter());
    DoFTCATShowMeterMeter(cat->ShowMeter());
    DoFTCATBargraph(cat->Bargraph());
    // Readings are replayed only while powered; otherwise the meters stay at the zero set above.
    if (cat->PowerSwitch()) {
        DoFTCATMeter(cat->Meter());
        DoFTCATSMeter(0, rx->SMeter(0));
        DoFTCATSMeter(1, rx->SMeter(1));
    }
    // Lit or dark is decided last, after the power switch and link have been shown.
    UpdateRadioLive();
}

// ---- Live or dark ----

bool TFTTransceiverPanelBase::RadioLive() const
{
    // Without an engine there is no radio to show either: dark from the face's first paint.
    const TFTCATInterface* cat = CAT();
    // A null engine reads as not live.
    return cat && cat->RadioLive();
}

void TFTTransceiverPanelBase::UpdateRadioLive()
{
    // findChildren searches recursively by default, so every TFaceLight among the panel's
    // descendants is reached, however deeply it is nested.
    const bool dark = !RadioLive();
    // Every lit part of whichever face this is, the model's own included.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* part = dynamic_cast<TFaceLight*>(w))
            part->SetDark(dark);
}
