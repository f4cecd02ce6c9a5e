#pragma once
// The process's one connection to the sound server, on libpulse's threaded main loop: the
// loop's thread (the audio thread) runs every callback of the connection and of the devices'
// streams, and feeds and reads those streams as the server asks.  The connection knows the
// server's sinks and sources by name (kept current by the server's change events), follows
// whether the server is there and answers, and makes every open device's stream again once
// the server, or the device's sink or source, is back.  platform/ only.
//
// No call waits for the server without a bound: callers wait on the loop with a Deadline, and
// one that the server leaves unanswered past it marks the connection stalled: later calls fail
// at once (NotAnswering) until the server answers a request again.  A connection lost (the
// server ended, or none was there) is tried again every ReconnectMs; calls fail with NoServer
// meanwhile.  Nothing here ever starts a sound server.

#include "platform/AudioDeviceInternal.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <vector>

namespace vx::audio_detail {

// The longest a device call waits for the sound server.
constexpr int AnswerBoundMs = 1000;
// How soon a lost connection is tried again.
constexpr int ReconnectMs = 250;
// A connection made again is taken as back once no device was added for this long, at most this
// long after it was made (PulseClient::settleAgain).
constexpr int SettleMs = 500;
constexpr int MostSettleMs = 5000;

// Something open on the connection that has a stream of its own: a playback or capture device
// (PulseStream.h).
// Every call below runs on the audio thread with the loop's lock held.
class PulseStreamOwner {
public:
    virtual ~PulseStreamOwner() = default;
    // The connection is ready and its lists are known: make the stream if there is none and the
    // server offers the device (also after the device's sink or source appeared).
    virtual void makeStream() = 0;
    // The connection went away: the stream is gone with it.
    virtual void dropStream() = 0;
    // Data was handed over (kick).
    virtual void kicked() {}
    // The server no longer offers the sink (output) or source of that name.
    virtual void deviceRemoved(bool output, const QString& name) { (void)output; (void)name; }
    // Any thread: set by kick, cleared by the audio thread.
    std::atomic<bool> kickPending{false};
};

struct ServerDevice {
    uint32_t index = 0;
    QString name;
    QString description;
};

class PulseClient {
public:
    // The connection, started at first use.
    static PulseClient& get();

    pa_threaded_mainloop* loop() const { return loop_; }
    // With the lock held: the connection's context, null while there is none ready.
    pa_context* context() const { return phase_ == Phase::Ready || phase_ == Phase::Settling ? context_ : nullptr; }
    bool running() const { return loop_ != nullptr && !quitting_; }

    // Any thread: Ok when device calls may go to the sound server now, otherwise why they fail
    // (NotAnswering, NoServer).
    int failure() const;

    // With the lock held: waits until the connection is ready and its device lists are known,
    // at the latest until untilUs (pa_rtclock_now's clock).
    int awaitReadyLocked(uint64_t untilUs);
    // With the lock held: the sound server's name for the device (empty: the default one), or
    // BadDeviceId when it has none such.
    int resolveLocked(bool output, const WaveDevice& device, QString& name) const;
    // Any thread, no lock needed: whether the lists the server gave last hold the device.
    bool offers(bool output, const WaveDevice& device) const;
    // With the lock held: whether the server offers a device of that name now (the default: any
    // device).
    bool offersLocked(bool output, const QString& name) const;
    // With the lock held: a request the server left unanswered past its caller's wait.  It counts
    // as answering again once it answers a stream of ours (streamAnsweredLocked: the stream an
    // open gave up on is ended once answered), or a new connection is ready (one is made when the
    // library itself gives up waiting for a stream); not when it answers anything else: PipeWire's
    // service answers its clients while its session manager, which readies every stream, is
    // held up.
    void markStalledLocked();
    // With the lock held: the server answered a stream of ours (ready or refused).
    void streamAnsweredLocked(pa_stream* s);

    // The devices in the server's order; while it does not answer, those it listed last.
    std::vector<ServerDevice> devices(bool output);

    // With the lock held.
    void addLocked(PulseStreamOwner* owner);
    void removeLocked(PulseStreamOwner* owner);
    // Any thread, no lock: the owner's kicked() runs soon on the audio thread.
    void kick(PulseStreamOwner* owner);
    // Any thread: the audio thread sleeps for ms with the lock held, as a busy machine leaves it.
    void hold(int ms);

    // Counts for tests.
    std::atomic<int> playbackStreams{0};
    std::atomic<int> captureStreams{0};
    std::atomic<int> devicesOpen{0};
    // Underflows the server reported (PlaybackUnderflow), for tests.
    void noteUnderflow(const PlaybackUnderflow& u);
    std::vector<PlaybackUnderflow> underflows() const;
    // A number for each playback stream made.
    uint64_t nextStreamNumber() { return ++streamNumbers_; }

private:
    enum class Phase { Starting, Ready, Lost, Settling };

    PulseClient();
    void shutDown();
    static void shutDownAtExit();

    // Audio thread, lock held.
    void connect();
    void dropContext();
    // renew: the connection is made anew while the server does not answer (state NotAnswering,
    // not NoServer).
    void lost(bool renew = false);
    void ready();
    void settleAgain();
    void scheduleReconnect();
    void listDevices();
    void listFound(bool output, bool whole);
    void listAnswered();
    void handleEvent(unsigned type, uint32_t index);
    void noteDevice(bool output, const ServerDevice& d);
    void forgetDevice(bool output, uint32_t index);
    // Any thread, no lock (or with it: never waits for it).
    void noteState();
    void announce();

    static void contextState(pa_context* c, void* self);
    static void eventCallback(pa_context* c, int type, uint32_t index, void* self);
    static void kickCallback(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    std::atomic<bool> quitting_{false};
    // Under the loop's lock:
    pa_context* context_ = nullptr;
    std::atomic<Phase> phase_{Phase::Starting};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> renewing_{false};
    int listsPending_ = 0;
    pa_time_event* reconnect_ = nullptr;
    pa_time_event* settle_ = nullptr;
    pa_usec_t settleStartUs_ = 0;
    std::vector<PulseStreamOwner*> owners_;
    std::vector<ServerDevice> foundSinks_, foundSources_; // a listing under way
    // Under devicesLock_ as well, so the lists are read without the loop's lock.
    mutable std::mutex devicesLock_;
    std::vector<ServerDevice> sinks_, sources_;
    // Kicks: an eventfd the loop watches.
    int kickFd_ = -1;
    pa_io_event* kickEvent_ = nullptr;
    mutable std::mutex underflowsLock_;
    std::vector<PlaybackUnderflow> underflows_;
    std::atomic<uint64_t> streamNumbers_{0};
    // One report at a time, so they go out in order.
    std::mutex noteLock_;
    int reported_ = WaveResult::Ok;
};

} // namespace vx::audio_detail
