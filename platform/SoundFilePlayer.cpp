#include "platform/SoundFilePlayer.h"

#include "platform/AudioDevice.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>

namespace vx {

namespace {

// A file that goes on the air is not live sound: it must play whole whatever else the machine
// does.  The sound server is given up to AheadMs of it ahead of what is heard (as a file
// player's stream holds), so this process may be kept from running that long without a gap.
// A shorter file is given whole: the server starts a stream once it holds its buffer.
constexpr int AheadMs = 2000;
constexpr int BlockMs = 100;
// After the last block went to the sound server, the output closes once the server has
// played what it holds, and this much more.
constexpr int TailMs = 300;
// Silence after the file's sound: PipeWire's PulseAudio service plays the last few milliseconds
// of a stream apart from the rest, after a gap as long as they are; so the stream ends in
// silence, and the file's own end stays joined.
constexpr int EndSilenceMs = 50;

struct WavSound {
    WaveFormatEx format; // PCM, 8 or 16 bits
    QByteArray pcm;
};

// A data chunk's size that a recorder writing as it goes leaves in place until it closes the
// file; one that never closed it leaves it so.
bool UnfinishedSize(quint32 size)
{
    return size == 0 || size == 0xFFFFFFFFu;
}

// The sound of a WAV file, as PCM the playback device takes; or why there is none to play.
std::optional<WavSound> readWav(const QByteArray& file, QString& why)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        why = QStringLiteral("It is not a WAV file.");
        return std::nullopt;
    }
    // A RIFF size that ends the file exactly was written when the file was closed, so its
    // chunk sizes are final: an empty data chunk is then really empty.
    const bool closedFile = qsizetype(u32(4)) + 8 == file.size();
    int tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    QByteArray data;
    bool haveFormat = false, haveData = false;
    for (qsizetype at = 12; at + 8 <= file.size() && !haveData;) {
        const QByteArray id = file.mid(at, 4);
        const quint32 declared = u32(at + 4);
        const qsizetype size = qsizetype(declared);
        const qsizetype body = at + 8;
        const qsizetype available = std::min<qsizetype>(size, file.size() - body);
        if (id == "fmt " && available >= 16) {
            tag = u16(body);
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
            // WAVE_FORMAT_EXTENSIBLE: the real tag leads the sub-format.
            if (tag == 0xFFFE && available >= 26)
                tag = u16(body + 24);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // The sound of an unfinished recording, or of a file cut short, runs to the end of
            // the file.
            const bool toTheEnd = UnfinishedSize(declared) && !(declared == 0 && closedFile);
            data = file.mid(body, toTheEnd ? file.size() - body : available);
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat) {
        why = QStringLiteral("The WAV file has no format chunk.");
        return std::nullopt;
    }
    const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = tag == 3 && bits == 32;
    if ((!pcm && !floats) || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
        why = QStringLiteral("The WAV file's sound is of a kind this program does not play "
                             "(format tag %1, %2 bits per sample, %3 Hz, channels: %4).")
                  .arg(tag)
                  .arg(bits)
                  .arg(rate)
                  .arg(channels);
        return std::nullopt;
    }
    if (!haveData) {
        why = QStringLiteral("The WAV file has no data chunk.");
        return std::nullopt;
    }

    WavSound s;
    const int inBytes = bits / 8;
    const int outBits = bits == 8 ? 8 : 16;
    const qsizetype frames = data.size() / (inBytes * channels);
    if (frames == 0) {
        why = QStringLiteral("The WAV file holds no sound: its data chunk is empty.");
        return std::nullopt;
    }
    if (outBits == bits) {
        s.pcm = data.left(frames * inBytes * channels);
    } else {
        s.pcm.resize(frames * channels * 2);
        auto* out = reinterpret_cast<uchar*>(s.pcm.data());
        const char* in = data.constData();
        for (qsizetype i = 0; i < frames * channels; ++i, in += inBytes) {
            int16_t v = 0;
            if (floats) {
                float f;
                std::memcpy(&f, in, 4);
                f = qFromLittleEndian(f);
                v = int16_t(std::lround(std::clamp(double(f), -1.0, 1.0) * 32767.0));
            } else {
                // The top 16 bits of a deeper sample.
                v = qFromLittleEndian<qint16>(in + inBytes - 2);
            }
            qToLittleEndian(v, out + 2 * i);
        }
    }
    s.format = pcmWaveFormat(rate, uint16_t(channels), uint16_t(outBits));
    return s;
}

QString OpenFailure(int result)
{
    if (const QString reason = soundServerReason(result); !reason.isEmpty())
        return QStringLiteral("The sound output cannot be opened: %1").arg(reason);
    if (result == WaveResult::BadFormat)
        return QStringLiteral("The sound output cannot play the file's format.");
    return QStringLiteral("The sound output cannot be opened (code %1).").arg(result);
}

} // namespace

class SoundFilePlayer::Callback final : public WaveCallback {
public:
    explicit Callback(SoundFilePlayer* player)
        : WaveCallback(player)
        , player_(player)
    {
    }
    void waveMessage(WaveMessage message, WaveHeader*) override
    {
        if (message == WaveMessage::OutDone)
            player_->blockPlayed();
    }

private:
    SoundFilePlayer* player_;
};

SoundFilePlayer::SoundFilePlayer(QObject* parent)
    : QObject(parent)
    , callback_(new Callback(this))
    , tail_(new QTimer(this))
{
    tail_->setSingleShot(true);
    connect(tail_, &QTimer::timeout, this, [this] { stop(); });
}

SoundFilePlayer::~SoundFilePlayer()
{
    stop();
}

bool SoundFilePlayer::play(const QString& fileName)
{
    stop();
    lastError_.clear();
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile()) {
        lastError_ = QStringLiteral("There is no such file.");
        return false;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = file.errorString();
        return false;
    }
    QString why;
    const std::optional<WavSound> sound = readWav(file.readAll(), why);
    if (!sound) {
        lastError_ = why;
        return false;
    }
    out_ = std::make_unique<WaveOut>();
    const qint64 fileMs = qint64(sound->pcm.size()) * 1000 / sound->format.nAvgBytesPerSec;
    const int aheadMs = int(std::clamp<qint64>(fileMs, BlockMs, AheadMs));
    out_->setPlayAhead(uint32_t(aheadMs));
    tail_->setInterval(aheadMs + TailMs);
    if (const int r = out_->open(WaveMapper, sound->format, callback_); r != WaveResult::Ok) {
        out_.reset();
        lastError_ = OpenFailure(r);
        return false;
    }
    const qsizetype step = std::max<qsizetype>(sound->format.nBlockAlign, qsizetype(sound->format.nAvgBytesPerSec) * BlockMs / 1000 / sound->format.nBlockAlign * sound->format.nBlockAlign);
    for (qsizetype at = 0; at < sound->pcm.size(); at += step) {
        auto block = std::make_unique<WaveHeader>();
        const qsizetype n = std::min(step, sound->pcm.size() - at);
        block->data.assign(sound->pcm.constData() + at, sound->pcm.constData() + at + n);
        block->bufferLength = uint32_t(n);
        blocks_.push_back(std::move(block));
    }
    auto silence = std::make_unique<WaveHeader>();
    const qsizetype silent = qsizetype(sound->format.nAvgBytesPerSec) * EndSilenceMs / 1000 / sound->format.nBlockAlign * sound->format.nBlockAlign;
    silence->data.assign(size_t(silent), sound->format.wBitsPerSample == 8 ? char(128) : char(0));
    silence->bufferLength = uint32_t(silent);
    blocks_.push_back(std::move(silence));
    unplayed_ = int(blocks_.size());
    for (const auto& block : blocks_)
        out_->write(block.get());
    return true;
}

void SoundFilePlayer::blockPlayed()
{
    if (unplayed_ > 0 && --unplayed_ == 0)
        tail_->start();
}

void SoundFilePlayer::stop()
{
    tail_->stop();
    unplayed_ = 0;
    if (out_) {
        // Afterwards the device touches no block.
        out_->close();
        out_.reset();
    }
    blocks_.clear();
}

bool SoundFilePlayer::isPlaying() const
{
    return out_ != nullptr;
}

} // namespace vx
