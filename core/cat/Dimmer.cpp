/*
 * Keeps the radio's dimmer switch and its two brightness levels. When a user changes one, it sends
 * a CAT command; when the radio's answer reports one, it stores the value and raises the owner's
 * event. The switch follows the owner's user-command flag and the levels follow its received flag.
 * Each level command also carries the other level's stored value, because both travel in one "DA"
 * command.
 */
#include "core/cat/Dimmer.h"

#include "core/RCUtils.h"
#include "core/cat/FTCATInterface.h"

TDimmer::TDimmer(TFTCATInterface* owner)
    : FOwner(owner)
{
}

void TDimmer::SetDimmerSwitch(bool value)
{
    if (value == FDimmerSwitch)
        return;
    if (FOwner->UserCommand()) {
        FOwner->SendCATCommand(CATFlagCommand("DS", value));
        return;
    }
    FDimmerSwitch = value;
    Fire(FOwner->OnDimmerSwitch, value);
}

void TDimmer::ModelChanged()
{
    if (TFTCATInterface::Polls(FOwner->Transceiver(), QStringLiteral("DS")))
        return;
    FOwner->PrepareRX();
    // A freshly built dimmer supplies the starting value, which is off. PrepareRX beforehand makes
    // the setter store that value and raise the event rather than send a command.
    SetDimmerSwitch(TDimmer(FOwner).FDimmerSwitch);
}

// The two levels travel in one command; neither setter clears the received flag, so one
// answer sets both.
void TDimmer::SetDimmerDisplay(int32_t value)
{
    if (value == FDimmerDisplay)
        return;
    // The equality test runs on the unclamped value, so a request of 9 is compared as 9 and then
    // sent or stored as 7.
    value = ClampInt(value, 0, 7);
    if (FOwner->CmdRcvd()) {
        FDimmerDisplay = value;
        Fire(FOwner->OnDimmerDisplay, value);
        return;
    }
    FOwner->SendCATCommand(QStringLiteral("DA") + IntToZeroPadded(2, value) + IntToZeroPadded(2, FDimmerMeter));
}

void TDimmer::SetDimmerMeter(int32_t value)
{
    if (value == FDimmerMeter)
        return;
    value = ClampInt(value, 0, 15);
    if (FOwner->CmdRcvd()) {
        FDimmerMeter = value;
        Fire(FOwner->OnDimmerMeter, value);
        return;
    }
    FOwner->SendCATCommand(QStringLiteral("DA") + IntToZeroPadded(2, FDimmerDisplay) + IntToZeroPadded(2, value));
}
