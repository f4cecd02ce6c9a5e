/*
 * Keeps two copies of each audio setting, an applied one and a pending one. The setters always
 * write the pending copy, and write the applied copy too only while the codec is inactive;
 * SetActive(false) copies pending onto applied. From these settings it builds the wave format the
 * devices open with and the capture buffer size. It also writes and reads the fixed-length codec
 * messages both ends exchange, and produces the texts the settings dialog shows.
 */
#include "remote/RACodec.h"

#include <algorithm>
#include <cmath>
#include <optional>

void TRACodec::SetActive(bool Value)
{
    // Repeated calls with the same value do nothing, so pending settings are applied only on a
    // real change from active to inactive.
    if (Value == FActive)
        return;
    FActive = Value;
    // FActive is already false here, so each setter below copies its pending value into the
    // applied one; clamping again leaves already clamped values unchanged.
    if (!FActive) {
        SetDeviceID(FNewDeviceID);
        SetDeviceName(FNewDeviceName);
        SetCodec(FNewCodec);
        SetBitsPerSample(FNewBitsPerSample);
        SetChannels(FNewChannels);
        SetBufferCount(FNewBufferCount);
        SetBufferLength(FNewBufferLength);
    }
}

void TRACodec::SetCodec(TCodec Value)
{
    FNewCodec = Value;
    if (!FActive)
        FCodec = Value;
}

void TRACodec::SetBitsPerSample(uint8_t Value)
{
    // 4 becomes 8 and 24 becomes 16; values in between are kept as given.
    FNewBitsPerSample = std::clamp<uint8_t>(Value, 8, 16);
    if (!FActive)
        FBitsPerSample = FNewBitsPerSample;
}

void TRACodec::SetChannels(uint8_t Value)
{
    // 0 and 1 both give mono; any value from 2 up gives stereo.
    FNewChannels = Value < 2 ? 1 : 2;
    if (!FActive)
        FChannels = FNewChannels;
}

void TRACodec::SetDeviceID(uint32_t Value)
{
    FNewDeviceID = Value;
    if (!FActive)
        FDeviceID = Value;
}

void TRACodec::SetDeviceName(const QString& Value)
{
    FNewDeviceName = Value;
    if (!FActive)
        FDeviceName = Value;
}

void TRACodec::SetDevice(const vx::WaveDevice& Value)
{
    SetDeviceID(Value.index);
    SetDeviceName(Value.name);
}

void TRACodec::SetBufferCount(uint8_t Value)
{
    // 0 or 1 buffers are raised to 2.
    FNewBufferCount = std::max<uint8_t>(Value, 2);
    if (!FActive)
        FBufferCount = FNewBufferCount;
}

void TRACodec::SetBufferLength(uint16_t Value)
{
    // Lengths under 10 ms are raised to 10.
    FNewBufferLength = std::max<uint16_t>(Value, 10);
    if (!FActive)
        FBufferLength = FNewBufferLength;
}

uint32_t TRACodec::SamplesPerSec() const
{
    // The rate follows the applied codec only; PCM8, GSM610_8 and any other value give 8000.
    switch (FCodec) {
    case PCM11:
    case GSM610_11:
        return 11025;
    case PCM22:
    case GSM610_22:
        return 22050;
    case PCM44:
        return 44100;
    default:
        return 8000;
    }
}

TACMWaveFormat TRACodec::ACMWaveFormat()
{
    TACMWaveFormat f{};
    const uint32_t rate = SamplesPerSec();
    f.wfx.nSamplesPerSec = rate;
    // A GSM block holds 320 samples in 65 bytes, so the byte rate is rate / 320 * 65: at 8000 Hz
    // that is 25 blocks, 1625 bytes per second. GSM is always mono.
    if (IsGSMCodec(Codec())) {
        f.wfx.wFormatTag = vx::WaveFormatGsm610;
        f.wfx.nChannels = 1;
        f.wfx.nAvgBytesPerSec = uint32_t(std::lround(double(rate) / 320.0 * 65.0));
        f.wfx.nBlockAlign = 65;
        f.wfx.wBitsPerSample = 0;
        f.wfx.cbSize = 2;
        f.wSamplesPerBlock = 320;
    } else {
        f.wfx.wFormatTag = vx::WaveFormatPcm;
        f.wfx.nChannels = Channels();
        f.wfx.wBitsPerSample = BitsPerSample();
        // One frame of all channels: 16-bit stereo gives 4 bytes, and at 11025 Hz a byte rate of
        // 44100.
        f.wfx.nBlockAlign = uint16_t(Channels() * BitsPerSample() / 8);
        f.wfx.nAvgBytesPerSec = rate * f.wfx.nBlockAlign;
        f.wfx.cbSize = 0;
        f.wSamplesPerBlock = 0;
    }
    FACMWaveFormat = f;
    return f;
}

uint32_t TRACodec::BufferSize() const
{
    // A zero byte rate means ACMWaveFormat has not run yet; since this method is const, a copy
    // builds the format instead.
    TACMWaveFormat f = FACMWaveFormat;
    if (f.wfx.nAvgBytesPerSec == 0) // no format built yet: the one the settings give
        f = TRACodec(*this).ACMWaveFormat();
    const uint64_t product = uint64_t(FBufferLength) * f.wfx.nAvgBytesPerSec;
    // Rounds the milliseconds of audio to the nearest byte, then up to a whole block: 10 ms of
    // 16-bit stereo at 11025 Hz is 441 bytes, raised to 444 for a block of 4.
    uint64_t bytes = (product + 500) / 1000;
    if (f.wfx.nBlockAlign > 1 && bytes % f.wfx.nBlockAlign != 0)
        bytes += f.wfx.nBlockAlign - bytes % f.wfx.nBlockAlign;
    return uint32_t(bytes);
}

QString TRACodec::MakeCodecMessage(TCodec Codec, uint8_t Channels, uint8_t BitsPerSample)
{
    const QString text = QStringLiteral("REMAUD||C:%1||M:%2||B:%3||").arg(CodecToString(Codec)).arg(Channels).arg(BitsPerSample);
    // The third argument cuts longer texts, so every message is exactly CodecMessageLength
    // characters, padded with spaces.
    return text.leftJustified(CodecMessageLength, QLatin1Char(' '), true);
}

QString TRACodec::CodecMessage() const
{
    return MakeCodecMessage(FCodec, FChannels, FBitsPerSample);
}

QString TRACodec::GetNewCodecMessage() const
{
    return MakeCodecMessage(FNewCodec, FNewChannels, FNewBitsPerSample);
}

QString TRACodec::CodecText() const
{
    static const char* const parts[CodecCount] = {"PCM 8", "PCM 11", "PCM 22", "PCM 44.1", "GSM 8", "GSM 11", "GSM 22"};
    // Entries are indexed by the TCodec value, so their order follows the enum; a codec out of
    // range reads the first entry.
    const QString part = QString::fromLatin1(parts[FCodec < CodecCount ? FCodec : 0]);
    if (IsGSMCodec(FCodec))
        return QStringLiteral("%1 kHz mono").arg(part);
    // PCM22 with two channels at 16 bits reads "PCM 22 kHz stereo 16 bit".
    return QStringLiteral("%1 kHz %2 %3 bit").arg(part, FChannels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo")).arg(FBitsPerSample);
}

namespace {

// The value after the first occurrence of key, up to the next "||"; nothing when the key is
// missing or its value is empty or unterminated.
std::optional<QString> ValueOf(const QString& text, QLatin1String key, QString* rest = nullptr)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const QString after = text.mid(at + key.size());
    const qsizetype end = after.indexOf(QLatin1String("||"));
    // end is -1 when no "||" follows and 0 when the value is empty; both give nothing.
    if (end <= 0)
        return std::nullopt;
    // rest gets everything after the key, terminator included, so a caller can look at its first
    // character alone.
    if (rest)
        *rest = after;
    return after.left(end);
}

} // namespace

bool TRACodec::CodecRequest(const QString& Command)
{
    // While the codec is not the user's choice, every request is refused and nothing changes.
    if (!FUserChosenCodec)
        return false;
    const QLatin1String keyC("C:"), keyM("M:"), keyB("B:");
    if (!Command.contains(keyC) && !Command.contains(keyM) && !Command.contains(keyB))
        return false;

    // Starts from the applied values, so a missing field or an unaccepted value leaves that
    // setting as it is.
    TCodec codec = FCodec;
    uint8_t bits = FBitsPerSample;
    uint8_t channels = FChannels;
    const uint8_t bufferCount = FBufferCount;
    const uint16_t bufferLength = FBufferLength;

    if (auto v = ValueOf(Command, keyC))
        codec = StringToCodec(*v);
    QString rest;
    // Only the first character after "M:" counts: "1" gives mono, "2" stereo, anything else keeps
    // the current channels.
    if (ValueOf(Command, keyM, &rest)) {
        if (rest.startsWith(QLatin1Char('1')))
            channels = 1;
        else if (rest.startsWith(QLatin1Char('2')))
            channels = 2;
    }
    if (auto v = ValueOf(Command, keyB)) {
        if (*v == QLatin1String("8"))
            bits = 8;
        else if (*v == QLatin1String("16"))
            bits = 16;
    }

    // Compared with the applied values; asking for what is already in use returns false.
    if (codec == FCodec && bits == FBitsPerSample && channels == FChannels)
        return false;
    SetCodec(codec);
    SetBitsPerSample(bits);
    SetChannels(channels);
    // Buffer settings are written back with their applied values, so a pending buffer change is
    // replaced by the applied one.
    SetBufferCount(bufferCount);
    SetBufferLength(bufferLength);
    return true;
}

QString TRACodec::GetTransferRate(TCodec ACodec, uint8_t ABitsPerSample, uint8_t AChannels)
{
    switch (ACodec) {
    case GSM610_8:
        // GSM rates are fixed texts and ignore bits and channels.
        return QStringLiteral("Transfer rate: 1.8 kB/s");
    case GSM610_11:
        return QStringLiteral("Transfer rate: 2.2 kB/s");
    case GSM610_22:
        return QStringLiteral("Transfer rate: 5.2 kB/s");
    default:
        break;
    }
    // A fresh, inactive codec, so SetCodec sets the applied codec that SamplesPerSec reads.
    TRACodec probe;
    probe.SetCodec(ACodec);
    // Any depth other than 16 counts one byte per sample: PCM44, 16-bit stereo is 176400 bytes per
    // second, shown as 172 kB/s.
    const double bytes = double(probe.SamplesPerSec()) * (ABitsPerSample == 16 ? 2 : 1) * AChannels;
    return QStringLiteral("Transfer rate: %1 kB/s").arg(std::lround(bytes / 1024.0));
}
