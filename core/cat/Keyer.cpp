/*
 * Keeps the radio's keyer switch, five memory texts, pitch and speed. The four setters that talk
 * to the radio first drop an unchanged value. In user-command mode they send the CAT command and
 * return, and the stored value changes only when the radio's answer comes back through the same
 * setter, which stores it and fires the owner's event. The pitch in Hz depends on the owner's
 * model, so ModelChanged recomputes it from the kept code.
 */
#include "core/cat/Keyer.h"

#include "core/RCUtils.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/RX.h"

TKeyer::TKeyer(TFTCATInterface* owner)
    : FOwner(owner)
{
}

void TKeyer::SetKeyer(bool value)
{
    if (value == FKeyer)
        return;
    if (FOwner->UserCommand()) {
        FOwner->SendCATCommand(CATFlagCommand("KR", value));
        return;
    }
    FKeyer = value;
    Fire(FOwner->OnKeyer, value);
    FOwner->SetCmdRcvd(false);
}

QString TKeyer::KeyerMemory(int n) const
{
    if (n < 1 || n > 5)
        return {};
    return FKeyerMemory[n - 1];
}

QString TKeyer::MemoryCommandText(const QString& text)
{
    QString s;
    s.reserve(text.size() + 1);
    for (QChar c : text) {
        // Code points below 0x20 and 0x7F are dropped along with ";", so "CQ;\tTEST" becomes
        // "CQTEST}".
        if (c == QLatin1Char(';') || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            continue;
        s += c;
    }
    if (s.size() > MaxMemoryText)
        s.truncate(MaxMemoryText);
    // The text is closed after the cut, so a 60-character text goes out as 50 characters plus "}",
    // and a text already ending in "}" is not closed twice.
    if (!s.endsWith(QLatin1Char('}')))
        s += QLatin1Char('}');
    return s;
}

void TKeyer::SetKeyerMemory(int n, const QString& value)
{
    if (n < 1 || n > 5)
        return;
    QString& stored = FKeyerMemory[n - 1];
    if (value == stored)
        return;
    if (FOwner->UserCommand()) {
        FOwner->SendCATCommand(QStringLiteral("KM%1").arg(n) + MemoryCommandText(value));
        // The views learn that a change is on its way; the text follows with the answer.
        Fire(FOwner->OnKeyerMemory, uint8_t(n), stored);
        return;
    }
    stored = value;
    Fire(FOwner->OnKeyerMemory, uint8_t(n), stored);
    FOwner->SetCmdRcvd(false);
}

void TKeyer::SetKeyPitch(int32_t value)
{
    if (value == FKeyPitch)
        return;
    const bool dx5000 = FOwner->Transceiver() == FTDX5000;
    // The FTDX5000 takes codes 0..75 and the other models 0..15.
    value = ClampInt(value, 0, dx5000 ? 75 : 15);
    if (FOwner->UserCommand()) {
        FOwner->SendCATCommand(QString::asprintf("KP%.2d", value));
        return;
    }
    FKeyPitch = value;
    FKeyPitchFrequency = PitchFrequency(value);
    ReportKeyPitch();
    FOwner->SetCmdRcvd(false);
}

int32_t TKeyer::PitchFrequency(int32_t code) const
{
    // Code 10 gives 800 Hz (10 * 50 + 300), matching the fresh values, but 400 Hz (10 * 10 + 300)
    // on the FTDX5000.
    return FOwner->Transceiver() == FTDX5000 ? code * 10 + 300 : code * 50 + 300;
}

void TKeyer::ReportKeyPitch()
{
    Fire(FOwner->OnKeyPitch, FKeyPitch);
    // The audio peak filter follows the pitch, so its display must be redrawn.
    if (FOwner->RX()->ContourA() == conAPF)
        Fire(FOwner->OnContour, uint8_t(0), conAPF);
}

void TKeyer::ModelChanged()
{
    const int32_t hz = PitchFrequency(FKeyPitch);
    if (hz == FKeyPitchFrequency)
        return;
    FKeyPitchFrequency = hz;
    ReportKeyPitch();
}

void TKeyer::SetKeySpeed(int32_t value)
{
    if (value == FKeySpeed)
        return;
    value = ClampInt(value, 4, 60);
    if (FOwner->UserCommand()) {
        // Speed 5 goes out as "KS005".
        FOwner->SendCATCommand(QString::asprintf("KS%.3d", value));
        return;
    }
    FKeySpeed = value;
    Fire(FOwner->OnKeySpeed, value);
}
