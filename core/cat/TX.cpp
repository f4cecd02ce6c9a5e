/*
 * Keeps the transmitter settings of the engine's current model. Each setter drops a value equal to
 * the stored one and clamps it to the model's range. When the engine reports a user command it
 * only sends the CAT command; otherwise it stores the value and raises its event. Output watts
 * come from the power control value through a per-model table, capped by the watts the
 * maximum-power menu allows. ModelChanged reruns both derivations, and the delay knob position
 * maps to the break-in or VOX delay by mode.
 */
#include "core/cat/TX.h"

#include "core/RCUtils.h"
#include "core/cat/FTCATInterface.h"

namespace {

// The command code followed by the value, padded by IntToZeroPadded to the given width.
QString numberCommand(const char* code, int width, int32_t value)
{
    return QLatin1String(code) + IntToZeroPadded(width, value);
}

// Power control value (0..255) to output watts: each entry is the highest value of a range
// and the watts of that range.
struct PowerStep {
    uint8_t upTo;
    uint8_t watt;
};

const PowerStep PowerFT2000[] = {
    {29, 5},    {32, 6},    {42, 7},    {54, 8},    {58, 9},    {66, 10},  {70, 12},  {74, 14},   {82, 16},
    {94, 18},   {98, 20},   {106, 25},  {114, 30},  {118, 35},  {130, 40}, {141, 45}, {148, 50},  {153, 55},
    {161, 60},  {169, 65},  {173, 70},  {177, 75},  {193, 80},  {201, 85}, {217, 90}, {229, 95},  {255, 100},
};

const PowerStep Power200W[] = {
    {30, 10},   {41, 12},   {44, 14},   {49, 18},   {54, 20},   {62, 25},   {70, 30},   {78, 35},
    {82, 40},   {86, 45},   {94, 50},   {98, 55},   {102, 60},  {106, 65},  {110, 70},  {116, 75},
    {119, 80},  {123, 85},  {127, 90},  {139, 95},  {143, 100}, {147, 110}, {151, 120}, {159, 130},
    {167, 140}, {171, 150}, {179, 160}, {191, 170}, {203, 180}, {215, 190}, {255, 200},
};

// Scans the ranges in ascending order and returns the watts of the first one whose upper bound
// holds the value. For example, 40 on the FT-2000 table passes 29 and 32 and stops at 42, giving 7
// W. Both tables end at 255, so a uint8_t value never reaches the last-entry fallback.
template <size_t N>
int32_t lookupWatt(const PowerStep (&table)[N], uint8_t value)
{
    for (const auto& step : table) {
        if (value <= step.upTo)
            return step.watt;
    }
    return table[N - 1].watt;
}

// Break-in and VOX delay limits in ms.
int32_t delayMinimum(TTransceiver model)
{
    // FT-950 30..3000 ms, FT DX 5000 20..5000 ms, any other model 0..5000 ms.
    return model == FT950 ? 30 : model == FTDX5000 ? 20 : 0;
}

int32_t delayMaximum(TTransceiver model)
{
    return model == FT950 ? 3000 : 5000;
}

// Milliseconds per step of the delay knob.
int32_t delayDivisor(TTransceiver model)
{
    return model == FT950 ? 10 : 20;
}

// The FT-950 takes several levels in percent.
int32_t levelMaximum(TTransceiver model)
{
    // The same maximum serves the processor level and the VOX gain.
    return model == FT950 ? 100 : 255;
}

} // namespace

TTX::TTX(TFTCATInterface* owner)
    : FFTCATInterface(owner)
{
}

// Sending leaves FClassA as it was; it changes only on the non-user path, which also raises
// OnClassA.
void TTX::SetClassA(bool value)
{
    if (value == FClassA)
        return;
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(CATFlagCommand("CA000", value));
        return;
    }
    FClassA = value;
    Fire(FFTCATInterface->OnClassA, value);
}

void TTX::SetCWBreakInDelay(int32_t value)
{
    if (value == FCWBreakInDelay)
        return;
    const TTransceiver model = FFTCATInterface->Transceiver();
    // The clamp applies before both paths, so 10 ms on an FT-950 is sent or stored as 30.
    const int32_t v = ClampInt(value, delayMinimum(model), delayMaximum(model));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("SD", 4, v));
        return;
    }
    FCWBreakInDelay = v;
    Fire(FFTCATInterface->OnCWBreakInDelay, v);
}

void TTX::SetMaximumPowerMenu(int32_t value)
{
    if (value == FMaximumPowerMenu)
        return;
    // Clamped to 0..3 because the menu indexes the four-entry watt arrays in
    // UpdateMaximumPowerWatt.
    FMaximumPowerMenu = ClampInt(value, 0, FullPowerMenu);
    // The FT-950 has no such menu; its limit stays.
    if (FFTCATInterface->Transceiver() != FT950)
        UpdateMaximumPowerWatt();
}

void TTX::SetMaximumPowerWatt(int32_t value)
{
    if (value == FMaximumPowerWatt)
        return;
    FMaximumPowerWatt = value;
    // The watts shown are capped by the limit: a limit that arrives after the power control
    // value (the menu comes last in the poll) must still reach them.
    UpdatePowerControlWatt();
}

void TTX::UpdateMaximumPowerWatt()
{
    // The menu picks the limit: for example, menu 1 gives 20 W on the FT-2000 and 50 W on the
    // FT-2000D or FT DX 5000. The FT-950 is always 100 W.
    static const int32_t watts100[] = {10, 20, 50, 100};
    static const int32_t watts200[] = {20, 50, 100, 200};
    const int32_t menu = ClampInt(FMaximumPowerMenu, 0, FullPowerMenu);
    switch (FFTCATInterface->Transceiver()) {
    case FT2000: SetMaximumPowerWatt(watts100[menu]); break;
    case FT2000D:
    case FTDX5000: SetMaximumPowerWatt(watts200[menu]); break;
    case FT950: SetMaximumPowerWatt(100); break;
    }
}

void TTX::ModelChanged()
{
    // A model whose poll does not ask for "CA" never reports class A, so it is switched off here.
    if (!TFTCATInterface::Polls(FFTCATInterface->Transceiver(), QStringLiteral("CA"))) {
        FFTCATInterface->PrepareRX();
        SetClassA(false);
    }
    // The watts are worked out again after the limit. SetMaximumPowerWatt only does so when the
    // limit changes, and the same limit can still mean other watts on another model.
    UpdateMaximumPowerWatt();
    // The same power control value means other watts on another model.
    UpdatePowerControlWatt();
}

void TTX::SetMicGain(int32_t value)
{
    if (value == FMicGain)
        return;
    // The range 0..255 fits the uint8_t field. Only the stored path clears the engine's
    // received-command flag.
    const uint8_t v = uint8_t(ClampInt(value, 0, 255));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("MG", 3, v));
        return;
    }
    FMicGain = v;
    Fire(FFTCATInterface->OnMicGain, v);
    FFTCATInterface->SetCmdRcvd(false);
}

void TTX::SetMonitor(bool value)
{
    if (value == FMonitor)
        return;
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(CATFlagCommand("ML000", value));
        return;
    }
    FMonitor = value;
    Fire(FFTCATInterface->OnMonitor, value);
}

void TTX::SetMonitorLevel(int32_t value)
{
    if (value == FMonitorLevel)
        return;
    const uint8_t v = uint8_t(ClampInt(value, 1, 255));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("ML1", 3, v));
        return;
    }
    FMonitorLevel = v;
    Fire(FFTCATInterface->OnMonitorLevel, v);
}

void TTX::SetPowerControl(int32_t value)
{
    if (value == FPowerControl)
        return;
    const TTransceiver model = FFTCATInterface->Transceiver();
    // FT-950 values are watts from 5 to 100; the other models take the raw value 0..255.
    const uint8_t v = uint8_t(ClampInt(value, model == FT950 ? 5 : 0, model == FT950 ? 100 : 255));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("PC", 3, v));
    } else {
        FPowerControl = v;
        Fire(FFTCATInterface->OnPowerControl, v);
    }
    // Runs on both paths. On the sending path FPowerControl still holds the old value, so the
    // watts follow it until the radio answers.
    UpdatePowerControlWatt();
}

void TTX::UpdatePowerControlWatt()
{
    const TTransceiver model = FFTCATInterface->Transceiver();
    int32_t watt;
    switch (model) {
    case FT950:
        watt = FPowerControl; // the radio reports watts
        break;
    case FT2000:
        watt = lookupWatt(PowerFT2000, FPowerControl);
        break;
    default:
        watt = lookupWatt(Power200W, FPowerControl);
        break;
    }
    // The cap applies only below the full menu and not on the FT-950. For example, an FT-2000 at
    // menu 1 has a 20 W limit: control 200 looks up 85 W, which is clamped to 20.
    if (model != FT950 && FMaximumPowerMenu < 3)
        watt = ClampInt(watt, 5, FMaximumPowerWatt);
    if (watt != FPowerControlWatt) {
        // Narrowed to uint8_t after a clamp. OnIPCInformation is raised on every call, even when
        // the watts are unchanged.
        FPowerControlWatt = uint8_t(ClampInt(watt, 0, 255));
        Fire(FFTCATInterface->OnPowerControlWatt, FPowerControlWatt);
    }
    Fire(FFTCATInterface->OnIPCInformation, ipcPowerLevel);
}

void TTX::SetProcessor(TProcessor value)
{
    if (value == FProcessor)
        return;
    // With no command received, the value picks the PR command to send and nothing is stored.
    if (!FFTCATInterface->CmdRcvd()) {
        static const char* const commands[] = {"PR0", "PR1", "PR2"};
        FFTCATInterface->SendCATCommand(QLatin1String(commands[value]));
        return;
    }
    // The processor is either on or off here; the mic-equalizer report counts as off.
    FProcessor = value == pMicEq ? pOff : value;
    Fire(FFTCATInterface->OnProcessor, FProcessor);
}

void TTX::SetProcessorLevel(int32_t value)
{
    if (value == FProcessorLevel)
        return;
    const uint8_t v = uint8_t(ClampInt(value, 0, levelMaximum(FFTCATInterface->Transceiver())));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("PL", 3, v));
        return;
    }
    FProcessorLevel = v;
    Fire(FFTCATInterface->OnProcessorLevel, v);
}

void TTX::SetVox(bool value)
{
    if (value == FVox)
        return;
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(CATFlagCommand("VX", value));
        return;
    }
    FVox = value;
    Fire(FFTCATInterface->OnVox, value);
    Fire(FFTCATInterface->OnVoxChange, value);
}

void TTX::SetVoxDelay(int32_t value)
{
    if (value == FVoxDelay)
        return;
    const TTransceiver model = FFTCATInterface->Transceiver();
    const int32_t v = ClampInt(value, delayMinimum(model), delayMaximum(model));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("VD", 4, v));
        return;
    }
    FVoxDelay = v;
    Fire(FFTCATInterface->OnVoxDelay, v);
    FFTCATInterface->SetCmdRcvd(false);
}

void TTX::SetVoxGain(int32_t value)
{
    if (value == FVoxGain)
        return;
    const int32_t v = ClampInt(value, 0, levelMaximum(FFTCATInterface->Transceiver()));
    if (FFTCATInterface->UserCommand()) {
        FFTCATInterface->SendCATCommand(numberCommand("VG", 3, v));
        return;
    }
    FVoxGain = v;
    Fire(FFTCATInterface->OnVoxGain, v);
    FFTCATInterface->SetCmdRcvd(false);
}

int32_t TTX::VoxDelayPosition() const
{
    const int32_t d = delayDivisor(FFTCATInterface->Transceiver());
    // Integer division: an FT-950 in CW with a 305 ms break-in delay gives position 30, and an FT
    // DX 5000 with a 200 ms VOX delay gives 10.
    return (FFTCATInterface->ModeType() == mtCW ? FCWBreakInDelay : FVoxDelay) / d;
}

void TTX::SetVoxDelayPosition(int32_t value)
{
    // The reverse of VoxDelayPosition. For example, position 15 on an FT DX 5000 asks for 300 ms,
    // which the chosen setter then clamps.
    const int32_t ms = value * delayDivisor(FFTCATInterface->Transceiver());
    if (FFTCATInterface->ModeType() == mtCW)
        SetCWBreakInDelay(ms);
    else
        SetVoxDelay(ms);
}
