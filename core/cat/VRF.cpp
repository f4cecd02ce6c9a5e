/*
 * Holds the VRF and micro-tune state of the two VFOs. Each setter stores only while the engine has
 * a received command, and clears that flag once it stores. SendVRFCommand writes the preselector
 * command straight to the radio. ModelChanged resets everything off the FT DX 5000 and raises
 * OnVRF only for the VFOs that differ.
 */
#include "core/cat/VRF.h"

#include "core/RCUtils.h"
#include "core/cat/FTCATInterface.h"

TVRF::TVRF(TFTCATInterface* owner)
    : FFTCATInterface(owner)
{
}

// The preselector state is only ever stored from the radio's answers.

void TVRF::SetPosition(uint8_t vfo, int32_t value)
{
    // Any index is folded to 0 or 1 (odd means B), so the two-entry arrays are never overrun.
    vfo &= 1;
    // An equal value returns before the received-command flag is cleared, leaving it set for the
    // next setter.
    if (value == FPosition[vfo] || !FFTCATInterface->CmdRcvd())
        return;
    FPosition[vfo] = ClampInt(value, 0, 255);
    FFTCATInterface->SetCmdRcvd(false);
}

void TVRF::SetState(uint8_t vfo, TVRFState value)
{
    vfo &= 1;
    if (value == FState[vfo] || !FFTCATInterface->CmdRcvd())
        return;
    FState[vfo] = value;
    FFTCATInterface->SetCmdRcvd(false);
}

void TVRF::SetStep(int32_t value)
{
    if (value == FStep || !FFTCATInterface->CmdRcvd())
        return;
    FStep = value;
    FFTCATInterface->SetCmdRcvd(false);
}

void TVRF::SetVRFType(uint8_t vfo, TVRFType value)
{
    vfo &= 1;
    if (value != FVRFType[vfo] && FFTCATInterface->CmdRcvd()) {
        FVRFType[vfo] = value;
        FFTCATInterface->SetCmdRcvd(false);
    }
    // Raised for every type report: it closes the answer that set state and position.
    Fire(FFTCATInterface->OnVRF, TVFO(vfo), FVRFType[vfo], FState[vfo], FPosition[vfo]);
}

void TVRF::SendVRFCommand(uint8_t AVFO, int32_t AState, int32_t AStep)
{
    if (AState < 0 || AState > 2)
        return;
    // A step that is not negative gets an explicit plus sign: VFO B, state 1, step 3 gives
    // "VF11+3", and step -2 gives "VF11-2".
    const QString step = AStep >= 0 ? QStringLiteral("+%1").arg(AStep) : QString::number(AStep);
    FFTCATInterface->SendCATCommand(QStringLiteral("VF%1%2").arg(AVFO == 0 ? 0 : 1).arg(AState) + step);
}

void TVRF::ModelChanged()
{
    if (FFTCATInterface->Transceiver() == FTDX5000)
        return;
    // A copy of the old state is compared with a freshly built object that has the same owner,
    // which also resets FStep.
    const TVRF last = *this;
    *this = TVRF(FFTCATInterface);
    for (uint8_t vfo = 0; vfo < 2; ++vfo) {
        if (last.FPosition[vfo] != FPosition[vfo] || last.FState[vfo] != FState[vfo] || last.FVRFType[vfo] != FVRFType[vfo])
            Fire(FFTCATInterface->OnVRF, TVFO(vfo), FVRFType[vfo], FState[vfo], FPosition[vfo]);
    }
}
