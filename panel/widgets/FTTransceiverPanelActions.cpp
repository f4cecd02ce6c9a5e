// Operator actions: every gesture becomes PrepareTX and one engine call with a value taken from
// the engine's state, never from the control, so the control changes only when the radio
// answers.  Without an engine every action but the Menu button does nothing.
#include "panel/widgets/FTTransceiverPanelBase.h"

#include "controls/widgets/RCTrackBar.h"
#include "core/cat/Dimmer.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/Keyer.h"
#include "core/cat/RX.h"
#include "core/cat/TX.h"
#include "core/cat/Tuning.h"
#include "core/cat/VRF.h"
#include "panel/widgets/FTxSetCWMemoryDlg.h"
#include "panel/widgets/PanelParts.h"
#include "panel/widgets/TuningPanel3.h"
#include "platform/Clock.h"

#include <QLineEdit>
#include <memory>

namespace {

// Reads the Tag of the speed button that raised the event. Any other sender, including null, gives
// 0: the band switch rejects 0, and the mode switch treats it as CW.
int TagOf(QObject* sender)
{
    const auto* b = qobject_cast<TRCSpeedButton*>(sender);
    return b ? b->Tag() : 0;
}

// Any value other than vfoA maps to vfoA, so A becomes B and B becomes A. The transmit-VFO keys
// use this to flip split on and off.
TVFO OtherVFO(TVFO vfo)
{
    return vfo == vfoA ? vfoB : vfoA;
}

} // namespace

// ---- Band and mode keys ----

void TFTTransceiverPanelBase::BandButtonClick(QObject* Sender)
{
    // The tags come from the band table in BuildButtons: the band in metres, or 999 for GEN. The
    // Enter key has Tag 0 and gets no click handler at all.
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // PrepareTX runs before the tag is checked. An unknown tag therefore still prepares, then
    // returns without sending any band.
    cat->PrepareTX();
    TBand band;
    switch (TagOf(Sender)) {
    case 160: band = bd160; break;
    case 80: band = bd80; break;
    case 40: band = bd40; break;
    case 30: band = bd30; break;
    case 20: band = bd20; break;
    case 17: band = bd17; break;
    case 15: band = bd15; break;
    case 12: band = bd12; break;
    case 10: band = bd10; break;
    case 6: band = bd6; break;
    case 999: band = bdAll; break;
    default: return;
    }
    cat->BandSelect(band);
}

void TFTTransceiverPanelBase::ModeButtonClick(QObject* Sender)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // Tag 1 is LSB, 2 is USB, 4 is AM/FM, 5 is RTTY and 6 is packet. The CW key's tag 3, like any
    // other tag, falls to the default and gives CW.
    TModeKey key;
    switch (TagOf(Sender)) {
    case 1: key = mkLSB; break;
    case 2: key = mkUSB; break;
    // The AM/FM key alternates. If the engine's key is AM it asks for FM; from FM or any other key
    // it asks for AM.
    case 4: key = cat->ModeKey() == mkAM ? mkFM : mkAM; break;
    case 5: key = mkRTTY; break;
    case 6: key = mkPKT; break;
    default: key = mkCW; break;
    }
    cat->PrepareTX();
    // With a connected radio only the key is sent, and the panel changes when the radio answers.
    // The mode table below is reached only when there is no connection.
    if (cat->ComState() == csConnected) {
        cat->SetModeKey(key);
        return;
    }
    // Without a radio the mode is set at once and the panel follows through the mode event.
    static const TMode modes[] = {mdLSB, mdUSB, mdCW, mdAM, mdFM, mdFSK, mdPKT_L};
    // VFO A selected writes slot 0; any other selection writes slot 1.
    cat->SetMode(cat->VFOSelect() == vfoA ? 0 : 1, modes[key]);
}

// ---- Keys ----

void TFTTransceiverPanelBase::AntennaTunerButtonClick()
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // Only atOn turns off. Every other state, including a tuner start in progress, asks for atOn.
    cat->SetAntennaTuner(cat->AntennaTuner() == atOn ? atOff : atOn);
}

void TFTTransceiverPanelBase::StartTunerClick()
{
    TFTCATInterface* cat = CAT();
    // The Start Tuner menu item acts only while the tuner is switched on. Otherwise it returns
    // before PrepareTX, so nothing is prepared either.
    if (!cat || cat->AntennaTuner() != atOn)
        return;
    cat->PrepareTX();
    cat->SetAntennaTuner(atStart);
}

void TFTTransceiverPanelBase::BreakInButtonClick()
{
    // The new value is the opposite of the engine's stored break-in, not of the key's own down
    // state.
    Act([&](TFTCATInterface& cat) { cat.SetBreakIn(!cat.BreakIn()); });
}

void TFTTransceiverPanelBase::ClarifierClearButtonClick()
{
    Act([&](TFTCATInterface& cat) { cat.ClarifierClear(); });
}

void TFTTransceiverPanelBase::CWSpotButtonClick()
{
    Act([&](TFTCATInterface& cat) { cat.SetCWSpot(!cat.CWSpot()); });
}

void TFTTransceiverPanelBase::DimmerSwitchButtonClick()
{
    // The dimmer state lives on the engine's Dimmer object. It is read and written there rather
    // than on the interface itself.
    Act([&](TFTCATInterface& cat) { cat.Dimmer()->SetDimmerSwitch(!cat.Dimmer()->DimmerSwitch()); });
}

void TFTTransceiverPanelBase::FastStepButtonClick()
{
    // Only VFO A's fast step is toggled, whichever VFO is selected.
    Act([&](TFTCATInterface& cat) { cat.SetFastStepA(!cat.FastStepA()); });
}

void TFTTransceiverPanelBase::FunctionTXButtonClick()
{
    // Split toggles the transmit VFO: A goes to B and B goes back to A. The Split key, both TX
    // lamps and the tuning strip's split event all land here.
    Act([&](TFTCATInterface& cat) { cat.SetFunctionTX(OtherVFO(cat.FunctionTX())); });
}

void TFTTransceiverPanelBase::KeyerButtonClick()
{
    Act([&](TFTCATInterface& cat) { cat.Keyer()->SetKeyer(!cat.Keyer()->Keyer()); });
}

void TFTTransceiverPanelBase::LockButtonClick()
{
    // Only LockA is toggled. TuneVFOA checks that same flag, so a locked A ignores dial and
    // frequency-field tuning.
    Act([&](TFTCATInterface& cat) { cat.SetLockA(!cat.LockA()); });
}

void TFTTransceiverPanelBase::MenuButtonClick()
{
    // Only the host has the Menu event; under any other owner the key does nothing.
    if (auto* host = dynamic_cast<TFTTransceiverPanelHost*>(FOwner.data()))
        Fire(host->OnMenuButton, MenuButton);
}

void TFTTransceiverPanelBase::MonitorButtonClick()
{
    // The monitor switch is held by the TX object, so it is read and set there.
    Act([&](TFTCATInterface& cat) { cat.TX()->SetMonitor(!cat.TX()->Monitor()); });
}

void TFTTransceiverPanelBase::MOXButtonClick()
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // The key shows the radio's state, not its own toggle.
    MOXButton->SetDown(cat->MOX());
    cat->PrepareTX();
    // The request is the opposite of the engine's MOX, which matches what the key has just been
    // set to show.
    cat->SetMOX(!cat->MOX());
}

void TFTTransceiverPanelBase::NarrowButtonClick()
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // Narrow applies to the selected VFO: index 0 for A, 1 for anything else. The same index is
    // used for both the read and the write.
    const uint8_t vfo = cat->VFOSelect() == vfoA ? 0 : 1;
    cat->RX()->SetNarrow(vfo, !cat->RX()->Narrow(vfo));
}

void TFTTransceiverPanelBase::NoiseBlankerButtonClick()
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    const uint8_t vfo = cat->VFOSelect() == vfoA ? 0 : 1;
    TNoiseBlanker next;
    // The blanker cycles Off, On, Wide, then Off again. Any state it does not recognize also goes
    // to Off.
    switch (cat->RX()->NoiseBlanker(vfo)) {
    case nbOff: next = nbOn; break;
    case nbOn: next = nbWide; break;
    default: next = nbOff; break;
    }
    cat->RX()->SetNoiseBlanker(vfo, next);
}

void TFTTransceiverPanelBase::PowerSwitchButtonClick()
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    // At most one press per 3 s; the key goes down only when the radio reports power on.
    PowerSwitchButton->SetDown(false);
    PowerSwitchButton->setEnabled(false);
    // The timer re-enables the key after the 3 s guard. Until then, further presses cannot reach
    // this handler.
    PowerSwitchTimer->start();
    cat->PrepareTX();
    // The key switches off a radio the face shows, and wakes one it does not: one switched
    // off (here or at its front) keeps silent, so its stored switch may still say on.
    const bool on = cat->RadioLive();
    if (on) {
        // Both S-meters and the main meter are drawn at zero before the off request, because a
        // switched-off radio sends no reading to clear them.
        DoFTCATSMeter(0, 0);
        DoFTCATSMeter(1, 0);
        DoFTCATMeter(0);
    }
    cat->SetPowerSwitch(!on);
}

void TFTTransceiverPanelBase::PowerSwitchTimerTimer()
{
    // This runs when the guard time after a power press has passed. It gives the key back, and
    // stopping the timer keeps it from firing again.
    PowerSwitchButton->setEnabled(true);
    PowerSwitchTimer->stop();
}

void TFTTransceiverPanelBase::ProcessorButtonClick()
{
    // pOff goes to pOn; any other processor value goes to pOff.
    Act([&](TFTCATInterface& cat) { cat.TX()->SetProcessor(cat.TX()->Processor() == pOff ? pOn : pOff); });
}

void TFTTransceiverPanelBase::TXWatchButtonClick()
{
    Act([&](TFTCATInterface& cat) { cat.SetTXWatch(!cat.TXWatch()); });
}

void TFTTransceiverPanelBase::VFOSelectButtonClick(TVFO vfo)
{
    Act([&](TFTCATInterface& cat) { cat.SetVFOSelect(vfo); });
}

void TFTTransceiverPanelBase::VMButtonClick()
{
    Act([&](TFTCATInterface& cat) { cat.VMKeyFunction(); });
}

void TFTTransceiverPanelBase::VOXButtonClick()
{
    Act([&](TFTCATInterface& cat) { cat.TX()->SetVox(!cat.TX()->Vox()); });
}

void TFTTransceiverPanelBase::KeyerMemoryClick(int channel)
{
    TFTCATInterface* cat = CAT();
    // Only channels 1 to 5 are accepted, matching the five F-key menus. Other numbers return
    // before any dialog opens.
    if (!cat || channel < 1 || channel > 5)
        return;
    // The unique_ptr deletes the dialog on every path out, including Cancel and a vanished engine.
    const auto dialog = std::make_unique<TFTxSetCWMemoryDlg>();
    QString text = cat->Keyer()->KeyerMemory(channel);
    // A trailing closing brace is cut from the stored text before it is shown for editing. For
    // example, "CQ}" appears as "CQ".
    if (text.endsWith(QLatin1Char('}')))
        text.chop(1);
    dialog->Edit1->setText(text);
    dialog->setWindowTitle(QStringLiteral("Set CW Keyer Memory Channel #%1").arg(channel));
    // Cancel leaves the stored memory untouched and sends nothing.
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The engine may have gone while the dialog was open.
    if (TFTCATInterface* now = CAT()) {
        now->PrepareTX();
        now->Keyer()->SetKeyerMemory(channel, dialog->Edit1->text());
    }
}

// ---- Virtual actions ----

void TFTTransceiverPanelBase::AFGainBBarChange(QObject* Sender)
{
    // qobject_cast yields null when the sender is not a track bar, and then nothing is sent.
    auto* bar = qobject_cast<TRCTrackBar*>(Sender);
    if (TFTCATInterface* cat = CAT(); cat && bar) {
        cat->PrepareTX();
        // The bar position is passed truncated to eight bits.
        cat->RX()->SetAFGainB(uint8_t(bar->Position()));
    }
}

void TFTTransceiverPanelBase::AntennaButtonClick(QObject*) {}

void TFTTransceiverPanelBase::AntennaButtonClickDown(QObject*)
{
    // The antenna up and down halves call the engine directly and skip PrepareTX.
    if (TFTCATInterface* cat = CAT())
        cat->AntennaDown();
}

void TFTTransceiverPanelBase::AntennaButtonClickUp(QObject*)
{
    if (TFTCATInterface* cat = CAT())
        cat->AntennaUp();
}

void TFTTransceiverPanelBase::AntennaRXButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { cat.SetAntennaRXA(!cat.AntennaRXA()); });
}

void TFTTransceiverPanelBase::AutoNotchAButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { cat.RX()->SetAutoNotchA(!cat.RX()->AutoNotchA()); });
}

void TFTTransceiverPanelBase::ClarifierRXButtonClick(QObject*)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    cat->SetClarifierRX(!cat->ClarifierRX());
    // The sub-dial mode is refreshed at once after the request, without waiting for the engine's
    // clarifier event.
    UpdateVFOSubDialMode();
}

void TFTTransceiverPanelBase::ClarifierTXButtonClick(QObject*)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    cat->SetClarifierTX(!cat->ClarifierTX());
    UpdateVFOSubDialMode();
}

namespace {

// The contour key: off, on and (in CW) the audio peak filter in turn.
TContour NextContour(TContour now, bool cw)
{
    if (now == conOff)
        return conOn;
    // Outside CW, an active contour goes straight back to off, so APF is offered only in CW. From
    // conAPF, or any other state, the next value is off.
    if (now == conOn && cw)
        return conAPF;
    return conOff;
}

} // namespace

void TFTTransceiverPanelBase::ContourAButtonClick(QObject*)
{
    Act([](TFTCATInterface& cat) {
        // The CW test uses the engine's mode type at the time of the press.
        cat.RX()->SetContourA(NextContour(cat.RX()->ContourA(), cat.ModeType() == mtCW));
    });
}

void TFTTransceiverPanelBase::ContourBButtonClick(QObject*)
{
    Act([](TFTCATInterface& cat) {
        cat.RX()->SetContourB(NextContour(cat.RX()->ContourB(), cat.ModeType() == mtCW));
    });
}

void TFTTransceiverPanelBase::ContourLevelABarChange(QObject* Sender)
{
    auto* bar = qobject_cast<TRCTrackBar*>(Sender);
    if (TFTCATInterface* cat = CAT(); cat && bar) {
        cat->PrepareTX();
        // The contour level is sent as a full int, not cut to eight bits like the gain and squelch
        // bars.
        cat->RX()->SetContourLevelA(bar->Position());
    }
}

void TFTTransceiverPanelBase::ContourLevelBBarChange(QObject*) {}

void TFTTransceiverPanelBase::DownButtonClick(QObject*)
{
    // VFO A moves by a fixed 100000 from the engine's stored frequency, not from the dialled one.
    // This path does not check LockA.
    Act([&](TFTCATInterface& cat) { cat.SetFrequencyA(cat.FrequencyA() - 100000); });
}

void TFTTransceiverPanelBase::UpButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { cat.SetFrequencyA(cat.FrequencyA() + 100000); });
}

void TFTTransceiverPanelBase::FilterWidthABarEnter(QObject*) {}
void TFTTransceiverPanelBase::FilterWidthABarExit(QObject*) {}
void TFTTransceiverPanelBase::FilterWidthBBarChange(QObject*) {}

void TFTTransceiverPanelBase::FunctionRXAButtonClick(QObject*)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // Toggles main receiver A between receiving and muted, keeping B as it was. For example,
    // frxARX_BRX becomes frxAMute_BRX. A state outside these four sends nothing, though PrepareTX
    // has already run.
    switch (cat->FunctionRX()) {
    case frxARX_BOFF: cat->SetFunctionRX(frxAMute_BOFF); break;
    case frxAMute_BOFF: cat->SetFunctionRX(frxARX_BOFF); break;
    case frxARX_BRX: cat->SetFunctionRX(frxAMute_BRX); break;
    case frxAMute_BRX: cat->SetFunctionRX(frxARX_BRX); break;
    default: break;
    }
}

void TFTTransceiverPanelBase::FunctionRXBButtonClick(QObject*)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // Toggles sub receiver B on and off, keeping A's receive or mute state. For example,
    // frxAMute_BOFF becomes frxAMute_BRX.
    switch (cat->FunctionRX()) {
    case frxARX_BOFF: cat->SetFunctionRX(frxARX_BRX); break;
    case frxARX_BRX: cat->SetFunctionRX(frxARX_BOFF); break;
    case frxAMute_BOFF: cat->SetFunctionRX(frxAMute_BRX); break;
    case frxAMute_BRX: cat->SetFunctionRX(frxAMute_BOFF); break;
    default: break;
    }
}

void TFTTransceiverPanelBase::IFShiftABarEnter(QObject*) {}
void TFTTransceiverPanelBase::IFShiftABarExit(QObject*) {}
void TFTTransceiverPanelBase::IFShiftBBarChange(QObject*) {}
void TFTTransceiverPanelBase::IFShiftBBarKeyPress(QObject*, QChar&) {}

namespace {

// This is the order the meter knob steps through, forward and back. MeterCycleLength must equal
// the number of entries.
constexpr TMeterSwitch MeterCycle[] = {mtCOMP, mtALC, mtPO, mtSWR, mtID, mtVDD};
constexpr int MeterCycleLength = 6;

// A switch value that is not in the cycle counts as index 0 (COMP). The next forward press then
// selects ALC, and a backward press selects VDD.
int MeterIndex(TMeterSwitch value)
{
    for (int i = 0; i < MeterCycleLength; ++i)
        if (MeterCycle[i] == value)
            return i;
    return 0;
}

} // namespace

void TFTTransceiverPanelBase::KnobMeterSwitchClick(QObject*)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // Forward step example: at mtSWR, index 3, (3 + 1) % 6 = 4 selects mtID. From mtVDD, index 5,
    // the step wraps to mtCOMP.
    cat->SetMeterSwitch(MeterCycle[(MeterIndex(cat->MeterSwitch()) + 1) % MeterCycleLength]);
    // The main meter is redrawn at once, before the radio reports the new switch.
    DoFTCATMeter(0);
}

void TFTTransceiverPanelBase::KnobMeterSwitchClickBack(QObject*)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // Adding length − 1 instead of subtracting 1 keeps the index non-negative. From COMP, index 0,
    // (0 + 5) % 6 = 5 selects VDD.
    cat->SetMeterSwitch(MeterCycle[(MeterIndex(cat->MeterSwitch()) + MeterCycleLength - 1) % MeterCycleLength]);
    DoFTCATMeter(0);
}

void TFTTransceiverPanelBase::NoiseBlankerBBarChange(QObject*) {}

void TFTTransceiverPanelBase::DNRAButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { cat.RX()->SetNoiseReductionA(!cat.RX()->NoiseReductionA()); });
}

void TFTTransceiverPanelBase::DNRBBarChange(QObject*) {}
void TFTTransceiverPanelBase::NotchABarEnter(QObject*) {}

void TFTTransceiverPanelBase::NotchAButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { cat.RX()->SetNotchA(!cat.RX()->NotchA()); });
}

void TFTTransceiverPanelBase::NotchBBarChange(QObject*) {}

void TFTTransceiverPanelBase::NotchBButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { cat.RX()->SetNotchB(!cat.RX()->NotchB()); });
}

void TFTTransceiverPanelBase::RFGainBBarChange(QObject* Sender)
{
    auto* bar = qobject_cast<TRCTrackBar*>(Sender);
    if (TFTCATInterface* cat = CAT(); cat && bar) {
        cat->PrepareTX();
        // RF gain uses the bar's exponential position rather than its linear one. It is then
        // truncated to eight bits.
        cat->RX()->SetRFGainB(uint8_t(bar->PositionExp()));
    }
}

void TFTTransceiverPanelBase::SDFButtonClick(QObject*) {}
void TFTTransceiverPanelBase::UpdateVFOSubDialMode() {}

void TFTTransceiverPanelBase::SquelchBBarChange(QObject* Sender)
{
    auto* bar = qobject_cast<TRCTrackBar*>(Sender);
    if (TFTCATInterface* cat = CAT(); cat && bar) {
        cat->PrepareTX();
        cat->RX()->SetSquelchB(uint8_t(bar->Position()));
    }
}

void TFTTransceiverPanelBase::SubDialATuningStep(QObject*, int) {}
void TFTTransceiverPanelBase::SubDialBTuningStep(QObject*, int) {}
void TFTTransceiverPanelBase::VFOSubTuningStep(QObject*, int) {}

namespace {

void ToggleVRF(TFTCATInterface& cat, TVFO vfo)
{
    TVRF* vrf = cat.RX()->VRF();
    // Off goes to On and any other state goes to Off. The step argument is 0 here, while the VRF
    // bar sends −1, 0 or +1.
    vrf->SendVRFCommand(vfo, vrf->State(vfo) == vrfStateOff ? vrfStateOn : vrfStateOff, 0);
}

} // namespace

void TFTTransceiverPanelBase::VRFAButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { ToggleVRF(cat, vfoA); });
}

void TFTTransceiverPanelBase::VRFABarEnter(QObject*) {}
void TFTTransceiverPanelBase::VRFBBarChange(QObject*) {}

void TFTTransceiverPanelBase::VRFBButtonClick(QObject*)
{
    Act([&](TFTCATInterface& cat) { ToggleVRF(cat, vfoB); });
}

// ---- Track bars ----

void TFTTransceiverPanelBase::BarChange(TRCTrackBar* bar)
{
    // This is the shared OnChange handler for the bars listed in BuildBars. It recognizes the bar
    // by pointer and reads its position once.
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    const int v = bar->Position();
    TRX* rx = cat->RX();
    TTX* tx = cat->TX();
    // Each bar's value goes to its owner: TX levels to TX, speed and pitch to Keyer, receiver A
    // controls to RX. Gain, squelch and blanker levels are cut to eight bits, and RF gain uses
    // PositionExp. VRF sends only the sign of the movement with the current A state: a delta of 7
    // gives +1, −3 gives −1 and 0 gives 0. A bar not listed sends nothing after PrepareTX.
    if (bar == PowerControlBar)
        tx->SetPowerControl(v);
    else if (bar == MicGainBar)
        tx->SetMicGain(v);
    else if (bar == ProcessorLevelBar)
        tx->SetProcessorLevel(v);
    else if (bar == VoxGainBar)
        tx->SetVoxGain(v);
    else if (bar == VoxDelayBar)
        tx->SetVoxDelayPosition(v);
    else if (bar == MonitorBar)
        tx->SetMonitorLevel(v);
    else if (bar == KeySpeedBar)
        cat->Keyer()->SetKeySpeed(v);
    else if (bar == KeyPitchBar)
        cat->Keyer()->SetKeyPitch(v);
    else if (bar == NoiseBlankerABar)
        rx->SetNoiseBlankerLevelA(uint8_t(v));
    else if (bar == RFGainABar)
        rx->SetRFGainA(uint8_t(bar->PositionExp()));
    else if (bar == AFGainABar)
        rx->SetAFGainA(uint8_t(v));
    else if (bar == SquelchABar)
        rx->SetSquelchA(uint8_t(v));
    else if (bar == FilterWidthABar)
        rx->SetFilterWidthA(v);
    else if (bar == IFShiftABar)
        rx->SetIFShiftA(v);
    else if (bar == NotchABar)
        rx->SetNotchLevelA(v);
    else if (bar == DNRABar)
        rx->SetNoiseReductionLevelA(v);
    else if (bar == VRFABar)
        rx->VRF()->SendVRFCommand(vfoA, rx->VRF()->StateA(), (bar->PositionDelta() > 0) - (bar->PositionDelta() < 0));
    else if (bar == ClarifierBar) {
        // A non-zero position sends the change since the last position, not the absolute offset.
        // Reaching 0 clears the clarifier, so a move from 40 to 0 clears rather than sending −40.
        if (v != 0)
            cat->SetClarifier(bar->PositionDelta());
        else
            cat->ClarifierClear();
    }
}

void TFTTransceiverPanelBase::IFShiftABarKeyPress(QChar Key)
{
    // Only the '0' key acts: it centres IF shift at 0. Every other key is ignored.
    if (Key != QLatin1Char('0'))
        return;
    Act([&](TFTCATInterface& cat) { cat.RX()->SetIFShiftA(0); });
}

void TFTTransceiverPanelBase::ClarifierBarKeyPress(QChar Key)
{
    // The '0' key clears the clarifier; every other key is ignored.
    if (Key != QLatin1Char('0'))
        return;
    Act([&](TFTCATInterface& cat) { cat.ClarifierClear(); });
}

// ---- Tuning ----

void TFTTransceiverPanelBase::TuneVFOA(int32_t AFrequency)
{
    TFTCATInterface* cat = CAT();
    // A locked VFO A returns before PrepareTX, so nothing is prepared or sent.
    if (!cat || cat->LockA())
        return;
    cat->PrepareTX();
    // The write goes through the Tuning object: it is first flagged as tuning, then given the new
    // frequency.
    cat->Tuning()->SetIsTuningA(true);
    cat->Tuning()->SetFrequencyA(AFrequency);
}

void TFTTransceiverPanelBase::TuneVFOB(int32_t AFrequency)
{
    TFTCATInterface* cat = CAT();
    // This mirrors TuneVFOA for VFO B, checking LockB instead.
    if (!cat || cat->LockB())
        return;
    cat->PrepareTX();
    cat->Tuning()->SetIsTuningB(true);
    cat->Tuning()->SetFrequencyB(AFrequency);
}

void TFTTransceiverPanelBase::VFOMainTuningStep(int Value)
{
    // Steps add up on the frequency being dialled, not on the radio's last report.
    if (TFTCATInterface* cat = CAT())
        TuneVFOA(Value + cat->Tuning()->FrequencyA());
}

void TFTTransceiverPanelBase::PanelClarifierChange(int32_t Value)
{
    Act([&](TFTCATInterface& cat) { cat.SetClarifier(Value); });
}

void TFTTransceiverPanelBase::MeterShow(bool Value)
{
    if (TFTCATInterface* cat = CAT())
        cat->SetShowMeter(Value);
}

void TFTTransceiverPanelBase::BandmapFrequencyChange(TVFO AVFO, int32_t AFrequency)
{
    // A VFO other than A or B is ignored. The band map and the tuning strip both send their
    // frequency changes here.
    if (AVFO == vfoA)
        TuneVFOA(AFrequency);
    else if (AVFO == vfoB)
        TuneVFOB(AFrequency);
}

void TFTTransceiverPanelBase::BandmapFrequencyRequest()
{
    // The band map gets both engine frequencies. If either the engine or the map is missing,
    // nothing happens.
    TFTCATInterface* cat = CAT();
    TBandmapLink* map = Bandmap();
    if (!cat || !map)
        return;
    map->SetFrequencyA(cat->FrequencyA());
    map->SetFrequencyB(cat->FrequencyB());
}

void TFTTransceiverPanelBase::TuningFrequencyRequest()
{
    if (TFTCATInterface* cat = CAT()) {
        // The tuning strip gets the engine's reported frequencies for both VFOs.
        TuningPanelB->SetFrequencyA(cat->FrequencyA());
        TuningPanelB->SetFrequencyB(cat->FrequencyB());
    }
}

void TFTTransceiverPanelBase::TuningSplitClick(int32_t Value)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    int32_t f;
    // ±1000 nudges B from its own frequency by 1000. 0 copies A to B. Any other Value offsets from
    // A by Value × 1000: with A at 14025000, Value 5 tunes B to 14030000.
    if (Value == -1000)
        f = cat->FrequencyB() - 1000;
    else if (Value == 1000)
        f = cat->FrequencyB() + 1000;
    else if (Value == 0)
        f = cat->FrequencyA();
    else
        f = cat->FrequencyA() + Value * 1000;
    TuneVFOB(f);
    // Split is requested only while A transmits. With B already transmitting, no request is sent.
    if (cat->FunctionTX() == vfoA) {
        // Prepared here as well: a locked VFO B tunes nothing, and split must still go to the
        // radio rather than be stored as if the radio had reported it.
        cat->PrepareTX();
        cat->SetFunctionTX(vfoB);
    }
}

void TFTTransceiverPanelBase::TuningClarifierChange(int32_t Value)
{
    TFTCATInterface* cat = CAT();
    if (!cat)
        return;
    cat->PrepareTX();
    // A non-zero Value is sent as a clarifier change; zero clears it.
    if (Value != 0)
        cat->SetClarifier(Value);
    else
        cat->ClarifierClear();
    // The bar follows the strip; the step has been sent once already.
    ShowBarPosition(ClarifierBar, ClarifierBar->Position() + Value);
}
