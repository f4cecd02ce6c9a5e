#pragma once
// A device's stream at the sound server, from the open that asks for it to its end there: a
// playback or capture device on the process's connection (PulseClient.h) opens its stream on
// the device named, waits for it within the bound, makes it again after the connection or the
// device came back, and ends every stream it lets go of at the server, also one the server had
// not answered yet (endStream).  platform/ only.

#include "platform/PulseClient.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <pulse/pulseaudio.h>

namespace vx::audio_detail {

// The sound server's sample format for a PCM format (unsigned 8-bit or signed 16-bit).
inline pa_sample_spec serverSampleFormat(const PcmFormat& format)
{
    pa_sample_spec sample;
    sample.format = format.sampleBytes == 1 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sample.rate = format.rate;
    sample.channels = uint8_t(format.channels);
    return sample;
}

// With the lock held: lets go of a stream of ours, callbacks and all, and ends it at the server.
// One the server has not answered yet (an open given up on, a stream made again and closed
// before it was ready) cannot be ended until it answers: it is kept until then and ended as the
// answer comes, or let go of when it fails (should the library itself give up waiting for the
// answer, the connection is made anew, which ends it at the server: PulseClient).  `count` is
// decreased once it is gone.
void endStream(pa_stream* s, std::atomic<int>* count);

// A playback or capture device on the connection.  Its stream's callbacks and every call below
// but openStream and closeStream run on the audio thread with the loop's lock held.
class PulseDevice : public PulseStreamOwner {
public:
    void makeStream() override;
    void dropStream() override;
    void deviceRemoved(bool output, const QString& name) override;

protected:
    PulseDevice(bool output);
    // The owner's thread: Ok once the stream is ready, with the sound server's name for the
    // device (empty: its default); otherwise why not.
    int openStream(const WaveDevice& device, QString& opened);
    // The owner's thread: false when it was not open.
    bool closeStream();
    // A new stream, connected, its callbacks set (null when none can be made now).
    virtual pa_stream* newStream(pa_context* c) = 0;
    // The stream is ready, also after it was made again.
    virtual void streamReady() {}
    // The stream ended (the connection is lost, or its device went).
    virtual void streamGone() {}
    // The open device's sink or source went away: its owner is told.
    virtual void deviceGone() = 0;
    // The retry set with retryIn is due.
    virtual void retried() { makeStream(); }
    void retryIn(int ms);
    static void stateCallback(pa_stream* s, void* self);
    std::atomic<int>& streamCount();

    PulseClient& client_;
    const bool output_;
    QString device_;
    bool open_ = false;
    pa_stream* stream_ = nullptr;

private:
    pa_time_event* retry_ = nullptr;
};

} // namespace vx::audio_detail
