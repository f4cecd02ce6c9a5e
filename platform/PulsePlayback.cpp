#include "platform/PulsePlayback.h"

#include "platform/PulseLoop.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace vx::audio_detail {

namespace {

// The stream's buffer at the sound server: what it holds of ours at most, asking for more as
// it plays.  Live sound with a buffer length holds up to that much there (at least 20 ms, at most
// half a second): what the server holds plays on while this process, or the whole machine, is
// held up, and a busy machine holds threads up for a hundred milliseconds and more, the sound
// server's own that pass our sound on included.  It adds no delay: the jitter buffer lets out no
// more than its target, in which the server's share counts; lasting excess is taken from the sound
// not yet handed over, and so heard that much later.  The server asks for sound a request at a
// time, and its device's own buffer stays one request long (PA_STREAM_EARLY_REQUESTS): by default
// it would be half the stream's, a delay wherever the server cannot rewrite what it holds.
constexpr int64_t LeastLiveBufferUs = 20000;
constexpr int64_t MostLiveBufferUs = 500000;
constexpr int64_t LiveRequestUs = 7500;
// Without a buffer length; and beyond its target the jitter buffer lets this much wait before it
// counts as excess, as the device's own buffer holds some.
constexpr int64_t LiveBufferUs = 30000;
// Keyed sound is fed silence between its blocks (WaveOut::setContinuous), this much ahead.
constexpr int64_t KeyedBufferUs = 30000;
// A block the jitter buffer holds back while it fills up again is looked at again this soon.
constexpr int HeldBackRetryMs = 5;

// 8-bit sound goes to the sound server as 16-bit: PipeWire's PulseAudio service fills a stream
// that runs dry with zero bytes, silence in 16 bits but full scale in unsigned 8 bits, a burst
// into the radio's transmit audio at every pause.
PcmFormat serverFormatOf(PcmFormat format)
{
    format.sampleBytes = 2;
    return format;
}

QByteArray widened(const QByteArray& pcm8)
{
    QByteArray pcm16(pcm8.size() * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<int16_t*>(pcm16.data());
    for (qsizetype i = 0; i < pcm8.size(); ++i)
        out[i] = int16_t((int(uint8_t(pcm8[i])) - 128) << 8);
    return pcm16;
}

// For tests: what the streams were handed while tapped, and a fault of ours (AudioDevice.h).
struct Tap {
    std::atomic<bool> on{false};
    std::mutex lock;
    PlaybackTap kept;
    int64_t keptBytes = 0;
};
Tap& tap()
{
    static Tap t;
    return t;
}
constexpr int64_t TapBytes = int64_t(32) << 20;

std::atomic<int> fault{int(PlaybackFault::None)};
std::atomic<int> faultWrites{0};

// 16-bit sound only (the server's format).
void loseForTest(QByteArray& pcm, const PcmFormat& format)
{
    const auto how = PlaybackFault(fault.load());
    if (how == PlaybackFault::None)
        return;
    // Where the write's sound begins: a write of silence loses nothing and is not counted.
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    qsizetype sound = 0;
    while (sound < count && samples[sound] == 0)
        ++sound;
    if (sound == count || faultWrites.fetch_add(1) % 7 != 0)
        return;
    const qsizetype from = std::min<qsizetype>(pcm.size(), sound * 2 / format.frameBytes() * format.frameBytes() + qsizetype(format.bytesFor(10000)));
    const qsizetype n = std::min<qsizetype>(pcm.size() - from, qsizetype(format.bytesFor(15000)));
    if (how == PlaybackFault::Zeroed)
        std::fill_n(pcm.begin() + from, n, char(0));
    else
        pcm.remove(from, n);
}

} // namespace

void tapPlayback(bool on)
{
    Tap& t = tap();
    std::lock_guard g(t.lock);
    t.kept = {};
    t.keptBytes = 0;
    t.on = on;
}

PlaybackTap tappedPlayback()
{
    Tap& t = tap();
    std::lock_guard g(t.lock);
    return t.kept;
}

void setPlaybackFault(PlaybackFault how)
{
    faultWrites = 0;
    fault = int(how);
}

PulseOut::PulseOut(bool gsm, WaveCallback* cb, const PcmFormat& format, PlaybackRates rates, int64_t limitUs, bool continuous,
                   int64_t aheadUs)
    : PulseDevice(true)
    , queue_(std::make_unique<PlaybackQueue>(gsm, cb, rates, limitUs))
    , format_(format)
    , serverFormat_(serverFormatOf(format))
    , limitUs_(limitUs)
    , continuous_(continuous)
    , aheadUs_(aheadUs)
{
    // Sound known whole in advance goes as far ahead as its play-ahead.
    serverUs_ = aheadUs_ > 0  ? aheadUs_
              : continuous_   ? KeyedBufferUs
              : limitUs_ > 0  ? std::clamp(limitUs_, LeastLiveBufferUs, MostLiveBufferUs)
                              : LiveBufferUs;
    // What a keyed stream holds at the server is no excess of the jitter buffer's; a live
    // stream's is part of its depth (see fill), beyond which the device's own buffer holds a little.
    queue_->setDeviceSlack(live() ? std::min(serverUs_, LiveBufferUs) : serverUs_);
}

pa_stream* PulseOut::newStream(pa_context* c)
{
    const pa_sample_spec sample = serverSampleFormat(serverFormat_);
    pa_stream* s = pa_stream_new(c, "Playback", &sample, nullptr);
    if (!s)
        return nullptr;
    pa_stream_set_state_callback(s, &PulseDevice::stateCallback, static_cast<PulseDevice*>(this));
    pa_stream_set_write_callback(s, &PulseOut::writeCallback, this);
    pa_stream_set_underflow_callback(s, &PulseOut::underflowCallback, this);
    streamNumber_ = client_.nextStreamNumber();
    writtenFrames_ = 0;
    const auto bytes = [this](int64_t us) { return uint32_t(std::max<int64_t>(serverFormat_.frameBytes(), serverFormat_.bytesFor(us))); };
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = bytes(serverUs_);
    attr.minreq = bytes(live() ? std::min(serverUs_ / 4, LiveRequestUs) : serverUs_ / 4);
    // Started again after running dry as soon as a request's worth is there.
    attr.prebuf = attr.minreq;
    attr.fragsize = uint32_t(-1);
    // A device chosen by name is that one: never moved to another when it goes.
    auto flags = pa_stream_flags_t((live() ? PA_STREAM_EARLY_REQUESTS : PA_STREAM_ADJUST_LATENCY) | PA_STREAM_AUTO_TIMING_UPDATE
                                   | PA_STREAM_INTERPOLATE_TIMING);
    if (!device_.isEmpty())
        flags = pa_stream_flags_t(flags | PA_STREAM_DONT_MOVE);
    const QByteArray name = device_.toUtf8();
    if (pa_stream_connect_playback(s, device_.isEmpty() ? nullptr : name.constData(), &attr, flags, nullptr, nullptr) < 0) {
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_set_write_callback(s, nullptr, nullptr);
        pa_stream_unref(s);
        return nullptr;
    }
    return s;
}

void PulseOut::retried()
{
    if (stream_)
        fill(); // held back by the jitter buffer
    else
        makeStream();
}

void PulseOut::writeCallback(pa_stream* s, size_t, void* self)
{
    auto* me = static_cast<PulseOut*>(self);
    if (s == me->stream_)
        me->fill();
}

void PulseOut::underflowCallback(pa_stream* s, void* self)
{
    auto* me = static_cast<PulseOut*>(self);
    if (s != me->stream_)
        return;
    const int64_t at = pa_stream_get_underflow_index(s);
    me->client_.noteUnderflow({me->streamNumber_, at < 0 ? -1 : me->serverFormat_.durationUs(at), waveClockUs()});
}

size_t PulseOut::writable() const
{
    const size_t room = pa_stream_writable_size(stream_);
    if (room == size_t(-1))
        return 0;
    return room - room % size_t(serverFormat_.frameBytes());
}

// What the server holds of this stream that is not yet heard: where a sample written now is
// heard, by the server's word.
int64_t PulseOut::heldUs() const
{
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &usec, &negative) == 0)
        return negative ? 0 : int64_t(usec);
    // No timing yet.
    return bufferedUs();
}

// What the server holds of this stream by its own requests: its buffer less what it asks for.
// This follows only what the server has taken, never the library's guess between its timing
// reports, which a server held up now and then throws off by a hundred milliseconds and more.
int64_t PulseOut::bufferedUs() const
{
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(stream_);
    const size_t room = pa_stream_writable_size(stream_);
    if (!attr || room == size_t(-1) || room >= attr->tlength)
        return 0;
    return serverFormat_.durationUs(int64_t(attr->tlength - room));
}

void PulseOut::send(const QByteArray& pcm)
{
    QByteArray out = serverFormat_.sampleBytes == format_.sampleBytes ? pcm : widened(pcm);
    loseForTest(out, serverFormat_);
    if (!out.isEmpty())
        handOver(out.constData(), size_t(out.size()), false);
}

void PulseOut::sendSilence(size_t bytes)
{
    if (bytes > 0)
        handOver(QByteArray(qsizetype(bytes), char(0)).constData(), bytes, true);
}

void PulseOut::handOver(const char* data, size_t bytes, bool silent)
{
    if (pa_stream_write(stream_, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
    const int64_t frames = int64_t(bytes) / serverFormat_.frameBytes();
    Tap& t = tap();
    if (t.on) {
        std::lock_guard g(t.lock);
        if (t.on) {
            PlaybackWrite w{streamNumber_, writtenFrames_, frames, serverFormat_.rate, serverFormat_.channels, {}, waveClockUs()};
            if (!silent && t.keptBytes + int64_t(bytes) > TapBytes)
                t.kept.full = true;
            else if (!silent) {
                w.pcm = QByteArray(data, qsizetype(bytes));
                t.keptBytes += int64_t(bytes);
            }
            if (!t.kept.full)
                t.kept.writes.push_back(std::move(w));
        }
    }
    writtenFrames_ += frames;
}

// Audio thread: as much as the server asks for, from the queue.
void PulseOut::fill()
{
    if (!stream_) {
        // No stream (the server or the device is away): the blocks come back unplayed rather
        // than pile up until it runs again.  Not as the process ends: their owners may be gone.
        if (open_ && client_.running())
            queue_->reset();
        return;
    }
    if (pa_stream_get_state(stream_) != PA_STREAM_READY)
        return;
    if (continuous_) {
        fillKeyed();
        return;
    }
    const int widen = int(serverFormat_.sampleBytes / format_.sampleBytes);
    const int64_t held = heldUs();
    // What the server holds counts in the jitter buffer's depth.  The library's latency is
    // thrown off after the stream ran dry (its clock ran on, and never goes back): the server's
    // own requests bound it from below.
    if (limitUs_ > 0)
        queue_->trim(std::max(held, bufferedUs()));
    size_t room = writable();
    if (aheadUs_ > 0) {
        // Sound known whole in advance goes up to its play-ahead beyond what the server still
        // holds, however little it asks for: it keeps what it is given, and plays on while this
        // thread is held up.
        room = std::max<size_t>(room, size_t(serverFormat_.bytesFor(std::max<int64_t>(0, aheadUs_ - held))));
    }
    while (room > 0) {
        const QByteArray pcm = queue_->take(qsizetype(room) / widen);
        if (pcm.isEmpty())
            break;
        send(pcm);
        room -= std::min(room, size_t(pcm.size()) * size_t(widen));
    }
    // A jitter buffer filling up again holds its blocks back until enough waits, or until they
    // have waited long enough.
    if (room > 0 && queue_->hasData())
        retryIn(HeldBackRetryMs);
}

// Keyed sound: each block goes whole, however little the server asked for, so what it holds of
// a character plays on while this thread is held up; the next follows when the server asks for
// more, near the end of this one.  A block too far behind its schedule is dropped whole
// (KeyedSchedule): it would start after what the server holds, by its requests (bufferedUs).  Between blocks the
// server is given silence, so a block after a pause starts as whole as any other.
void PulseOut::fillKeyed()
{
    size_t room = writable();
    while (room > 0) {
        QByteArray pcm;
        const int64_t startUs = waveClockUs() + bufferedUs();
        // A block due beyond what the server asks for now waits: the silence before it goes as
        // the server asks, never far ahead, where a server catching up after a stall would play
        // it at once and the block too early with it.
        if (queue_->keyedBlockDueAfter(startUs + serverFormat_.durationUs(int64_t(room)))
            || !queue_->takeKeyedBlock(pcm, startUs)) {
            sendSilence(room);
            return;
        }
        send(pcm);
        room = writable();
    }
}

void PulseOut::write(WaveHeader* h)
{
    queue_->push(h);
    client_.kick(this);
}

void PulseOut::reset()
{
    queue_->reset();
    if (!client_.running())
        return;
    LoopLock lock(client_.loop());
    // What the server holds goes too.
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY)
        if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) {
            pa_operation_unref(op);
            Tap& t = tap();
            std::lock_guard g(t.lock);
            if (t.on)
                t.kept.flushes.push_back({streamNumber_, writtenFrames_, waveClockUs()});
        }
}

void PulseOut::close()
{
    // A device whose open failed has nothing to close and posts nothing.
    if (!closeStream())
        return;
    // The queue hands out nothing more; the owner learns of the close.
    queue_->close();
}

} // namespace vx::audio_detail
