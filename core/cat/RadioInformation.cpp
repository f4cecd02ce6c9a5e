/*
 * Holds the status flags the radio reports as radio information and passes each change on to the
 * owning CAT interface's events. Each setter writes a field and fires its event only when the
 * value differs, and clears the owner's command-received flag whether or not it changed. The main
 * and sub receive/transmit flags are kept only on the FT DX 5000. ModelChanged sets those four
 * flags back to false, and also class A where the new model's poll does not ask for RI2.
 */
#include "core/cat/RadioInformation.h"

#include "core/cat/FTCATInterface.h"

TRadioInformation::TRadioInformation(TFTCATInterface* owner)
    : FOwner(owner)
{
}

// Example: field false, value true stores true and fires once; a second true fires nothing but
// still clears the flag.
void TRadioInformation::Store(bool& field, bool value, const TSwitchEvent& event)
{
    if (value != field) {
        field = value;
        Fire(event, value);
    }
    FOwner->SetCmdRcvd(false);
}

void TRadioInformation::StoreDX5000(bool& field, bool value, const TSwitchEvent& event)
{
    // Other models' reports are dropped, yet the command still counts as handled.
    if (FOwner->Transceiver() == FTDX5000)
        Store(field, value, event);
    else
        FOwner->SetCmdRcvd(false);
}

void TRadioInformation::SetClassA(bool value)
{
    if (value == FClassA) {
        FOwner->SetCmdRcvd(false);
        return;
    }
    FClassA = value;
    Fire(FOwner->OnRadioInformationClassA, value);
    // The transmitter's class A indicator follows the radio's report as well.
    Fire(FOwner->OnClassA, FClassA);
    FOwner->SetCmdRcvd(false);
}

void TRadioInformation::ModelChanged()
{
    if (!TFTCATInterface::Polls(FOwner->Transceiver(), QStringLiteral("RI2"))) {
        FOwner->PrepareRX();
        SetClassA(false);
    }
    // No poll asks for these; only the FT DX 5000 reports them, unasked.
    Store(FMainRX, false, FOwner->OnRadioInformationMainRX);
    Store(FMainTX, false, FOwner->OnRadioInformationMainTX);
    Store(FSubRX, false, FOwner->OnRadioInformationSubRX);
    Store(FSubTX, false, FOwner->OnRadioInformationSubTX);
}

void TRadioInformation::SetHiSWR(bool value)
{
    Store(FHiSWR, value, FOwner->OnRadioInformationHiSWR);
}

void TRadioInformation::SetMainRX(bool value)
{
    StoreDX5000(FMainRX, value, FOwner->OnRadioInformationMainRX);
}

void TRadioInformation::SetMainTX(bool value)
{
    StoreDX5000(FMainTX, value, FOwner->OnRadioInformationMainTX);
}

void TRadioInformation::SetMicEq(bool value)
{
    Store(FMicEq, value, FOwner->OnRadioInformationMicEq);
}

void TRadioInformation::SetPlay(bool value)
{
    Store(FPlay, value, FOwner->OnRadioInformationPlay);
}

void TRadioInformation::SetRec(bool value)
{
    Store(FRec, value, FOwner->OnRadioInformationRec);
}

void TRadioInformation::SetSubRX(bool value)
{
    StoreDX5000(FSubRX, value, FOwner->OnRadioInformationSubRX);
}

void TRadioInformation::SetSubTX(bool value)
{
    StoreDX5000(FSubTX, value, FOwner->OnRadioInformationSubTX);
}
