#include "platform/PulseStream.h"

#include "platform/PulseLoop.h"

namespace vx::audio_detail {

namespace {

// A stream the server refused, as a device result.
int fromStreamError(int error)
{
    switch (error) {
    case PA_ERR_NOENTITY:
        return WaveResult::BadDeviceId;
    case PA_ERR_NOTSUPPORTED:
    case PA_ERR_INVALID:
    case PA_ERR_TOOLARGE:
        return WaveResult::BadFormat;
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_KILLED:
        return WaveResult::NoServer;
    default:
        return WaveResult::Error;
    }
}

// A stream that ended while the server still offers its device is made again this soon.
constexpr int StreamRetryMs = 1000;

// The state callback of a stream let go of before the server answered its creation: once it
// answers, the stream is ended there; once it is ended or failed, our reference goes.
void endWhenAnswered(pa_stream* s, void* count)
{
    const pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_READY || st == PA_STREAM_FAILED)
        PulseClient::get().streamAnsweredLocked(s);
    if (st == PA_STREAM_READY) {
        // Its end comes back as TERMINATED, here again.
        if (pa_stream_disconnect(s) == 0)
            return;
    } else if (PA_STREAM_IS_GOOD(st)) {
        return;
    }
    pa_stream_set_state_callback(s, nullptr, nullptr);
    pa_stream_unref(s);
    --*static_cast<std::atomic<int>*>(count);
}

} // namespace

void endStream(pa_stream* s, std::atomic<int>* count)
{
    pa_stream_set_write_callback(s, nullptr, nullptr);
    pa_stream_set_read_callback(s, nullptr, nullptr);
    pa_stream_set_underflow_callback(s, nullptr, nullptr);
    pa_stream_set_overflow_callback(s, nullptr, nullptr);
    pa_stream_set_latency_update_callback(s, nullptr, nullptr);
    pa_stream_set_started_callback(s, nullptr, nullptr);
    pa_stream_set_moved_callback(s, nullptr, nullptr);
    pa_stream_set_suspended_callback(s, nullptr, nullptr);
    pa_stream_set_event_callback(s, nullptr, nullptr);
    pa_stream_set_buffer_attr_callback(s, nullptr, nullptr);
    // The library refuses to disconnect a stream the server has not answered yet, and our
    // reference alone going would leave the stream at the server once it answers, for as long as
    // the connection lasts: such a stream keeps our reference until then.
    if (pa_stream_get_state(s) == PA_STREAM_CREATING) {
        pa_stream_set_state_callback(s, &endWhenAnswered, count);
        return;
    }
    pa_stream_set_state_callback(s, nullptr, nullptr);
    if (pa_stream_get_state(s) == PA_STREAM_READY)
        pa_stream_disconnect(s);
    pa_stream_unref(s);
    --*count;
}

PulseDevice::PulseDevice(bool output)
    : client_(PulseClient::get())
    , output_(output)
{
}

int PulseDevice::openStream(const WaveDevice& device, QString& opened)
{
    if (!client_.running())
        return WaveResult::NoServer;
    const pa_usec_t until = deadlineIn(AnswerBoundMs);
    LoopLock lock(client_.loop());
    if (const int r = client_.awaitReadyLocked(until); r != WaveResult::Ok)
        return r;
    if (const int r = client_.resolveLocked(output_, device, device_); r != WaveResult::Ok)
        return r;
    stream_ = newStream(client_.context());
    if (!stream_)
        return WaveResult::Error;
    ++streamCount();
    Deadline deadline(client_.loop(), until);
    for (;;) {
        // Lost meanwhile: the stream failed with the connection.
        if (!client_.context()) {
            dropStream();
            return WaveResult::NoServer;
        }
        const pa_stream_state_t st = pa_stream_get_state(stream_);
        if (st == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(st)) {
            const int error = pa_context_errno(pa_stream_get_context(stream_));
            dropStream();
            return fromStreamError(error);
        }
        if (deadline.expired()) {
            // Ended at the server once it answers, which says the server answers again.
            dropStream();
            client_.markStalledLocked();
            return WaveResult::NotAnswering;
        }
        pa_threaded_mainloop_wait(client_.loop());
    }
    open_ = true;
    ++client_.devicesOpen;
    client_.addLocked(this);
    opened = device_;
    streamReady();
    return WaveResult::Ok;
}

bool PulseDevice::closeStream()
{
    if (!open_)
        return false;
    LoopLock lock(client_.loop());
    client_.removeLocked(this);
    dropStream();
    open_ = false;
    --client_.devicesOpen;
    return true;
}

void PulseDevice::makeStream()
{
    if (!open_ || stream_ || !client_.context() || !client_.offersLocked(output_, device_))
        return;
    stream_ = newStream(client_.context());
    if (stream_)
        ++streamCount();
}

void PulseDevice::dropStream()
{
    if (retry_) {
        pa_threaded_mainloop_get_api(client_.loop())->time_free(retry_);
        retry_ = nullptr;
    }
    if (!stream_)
        return;
    endStream(std::exchange(stream_, nullptr), &streamCount());
    streamGone();
}

void PulseDevice::deviceRemoved(bool output, const QString& name)
{
    // A device opened as the server's default follows the default wherever it goes.
    if (output == output_ && open_ && !device_.isEmpty() && name == device_)
        deviceGone();
}

void PulseDevice::stateCallback(pa_stream* s, void* self)
{
    auto* me = static_cast<PulseDevice*>(self);
    pa_threaded_mainloop_signal(me->client_.loop(), 0);
    if (s != me->stream_ || !me->open_)
        return; // an open waits for it
    const pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_READY || st == PA_STREAM_FAILED)
        me->client_.streamAnsweredLocked(s);
    if (st == PA_STREAM_READY) {
        me->streamReady();
    } else if (!PA_STREAM_IS_GOOD(st)) {
        // Its device went away (one chosen by name is never moved to another), or the server
        // ended the stream: made again once the server offers the device, a while later when it
        // does so still.
        me->dropStream();
        if (me->client_.offersLocked(me->output_, me->device_))
            me->retryIn(StreamRetryMs);
    }
}

std::atomic<int>& PulseDevice::streamCount()
{
    return output_ ? client_.playbackStreams : client_.captureStreams;
}

void PulseDevice::retryIn(int ms)
{
    if (retry_)
        return;
    retry_ = timeEventIn(
        client_.loop(), pa_usec_t(ms) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api* a, pa_time_event* e, const struct timeval*, void* self) {
            auto* me = static_cast<PulseDevice*>(self);
            a->time_free(e);
            me->retry_ = nullptr;
            me->retried();
        },
        this);
}

} // namespace vx::audio_detail
