#include "platform/PulseCapture.h"

#include "platform/PulseLoop.h"

#include <algorithm>

namespace vx::audio_detail {

namespace {

// How often the server hands over what it recorded.  A capture buffer fills in its own time
// whatever this is; shorter than this, PipeWire runs its graph in cycles so short that a busy
// machine makes it late (holes and bursts of sound), and PulseAudio delivers no sooner.
constexpr int64_t FragmentUs = 20000;
// Recorded sound kept while the owner has no buffer queued (its thread held up on a busy
// machine); beyond it the oldest goes.
constexpr int64_t BacklogUs = 300000;

} // namespace

PulseIn::PulseIn(bool gsm, WaveCallback* cb, const PcmFormat& format)
    : PulseDevice(false)
    , queue_(std::make_unique<CaptureQueue>(gsm, cb))
    , format_(format)
{
}

pa_stream* PulseIn::newStream(pa_context* c)
{
    const pa_sample_spec sample = serverSampleFormat(format_);
    pa_stream* s = pa_stream_new(c, "Capture", &sample, nullptr);
    if (!s)
        return nullptr;
    pa_stream_set_state_callback(s, &PulseDevice::stateCallback, static_cast<PulseDevice*>(this));
    pa_stream_set_read_callback(s, &PulseIn::readCallback, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(std::max<int64_t>(format_.frameBytes(), format_.bytesFor(FragmentUs)));
    // Held back until started; a device chosen by name is that one, never moved to another.
    auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    if (!started_)
        flags = pa_stream_flags_t(flags | PA_STREAM_START_CORKED);
    if (!device_.isEmpty())
        flags = pa_stream_flags_t(flags | PA_STREAM_DONT_MOVE);
    const QByteArray name = device_.toUtf8();
    if (pa_stream_connect_record(s, device_.isEmpty() ? nullptr : name.constData(), &attr, flags) < 0) {
        pa_stream_set_state_callback(s, nullptr, nullptr);
        pa_stream_set_read_callback(s, nullptr, nullptr);
        pa_stream_unref(s);
        return nullptr;
    }
    return s;
}

void PulseIn::readCallback(pa_stream* s, size_t, void* self)
{
    auto* me = static_cast<PulseIn*>(self);
    if (s == me->stream_)
        me->read();
}

void PulseIn::read()
{
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream_) > 0 && pa_stream_peek(stream_, &data, &bytes) == 0 && bytes > 0) {
        if (data)
            backlog_.append(static_cast<const char*>(data), qsizetype(bytes));
        else
            backlog_.append(qsizetype(bytes), format_.silence()); // a hole in what was recorded
        pa_stream_drop(stream_);
    }
    const qsizetype most = qsizetype(format_.bytesFor(BacklogUs));
    if (backlog_.size() > most)
        backlog_.remove(0, backlog_.size() - most);
    deliver();
}

void PulseIn::deliver()
{
    if (!started_) {
        backlog_.clear();
        return;
    }
    const qsizetype frame = qsizetype(format_.frameBytes());
    qsizetype n = std::min<qsizetype>(backlog_.size(), qsizetype(queue_->room()));
    n -= n % frame;
    if (n <= 0)
        return;
    queue_->deliver(backlog_.constData(), size_t(n));
    backlog_.remove(0, n);
}

void PulseIn::corked(bool on)
{
    if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY)
        if (pa_operation* op = pa_stream_cork(stream_, on ? 1 : 0, nullptr, nullptr))
            pa_operation_unref(op);
}

int PulseIn::start()
{
    if (!open_)
        return WaveResult::InvalidHandle;
    LoopLock lock(client_.loop());
    started_ = true;
    // A stream made again later starts running; until then the buffers wait.
    corked(false);
    return WaveResult::Ok;
}

void PulseIn::add(WaveHeader* h)
{
    queue_->add(h);
    client_.kick(this);
}

void PulseIn::reset()
{
    if (open_) {
        LoopLock lock(client_.loop());
        started_ = false;
        corked(true);
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY)
            if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr))
                pa_operation_unref(op);
        backlog_.clear();
    }
    queue_->returnAll();
}

void PulseIn::close()
{
    // A device whose open failed has nothing to close and posts nothing.
    if (!closeStream())
        return;
    started_ = false;
    queue_->close();
}

} // namespace vx::audio_detail
