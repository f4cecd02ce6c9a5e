#pragma once
// A connection of the audio layer's own to the sound server, beside the one Qt Multimedia keeps:
// it tells whether a sound server is there and whether it answers, and never waits for it
// longer than asked.  Qt's own connection waits for the server without a bound wherever it
// opens a stream, and gives up for good when the server is away a few seconds; this watch
// lets the audio thread keep out of Qt while the server does not answer, and learn when it is
// back (AudioThread.cpp).  Used by the audio layer only.
//
// Callbacks run on the library's own thread: they must only post or set flags.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_server_info;

namespace vx {

class SoundServerWatch {
public:
    // onLost: the connection broke (the server went away), or a first connection failed.
    // onAnswers: a request that went unanswered past its wait (answers() false) has been
    // answered after all.
    SoundServerWatch(std::function<void()> onLost, std::function<void()> onAnswers);
    ~SoundServerWatch();
    SoundServerWatch(const SoundServerWatch&) = delete;
    SoundServerWatch& operator=(const SoundServerWatch&) = delete;

    // Starts the library's thread and a first connection without waiting for it; false when
    // no client loop can run (then nothing here is ever reported).
    bool start();
    // The connection is made and ready.
    bool connected() const { return phase_.load() == Ready; }
    // A request, or the connection, went unanswered past its wait and is still unanswered.
    bool stalled() const { return gaveUp_.load(); }
    // A new connection, without waiting for it, unless one is ready or on its way.
    void reconnect();
    // Waits at most ms for a connection on its way.
    bool waitConnected(int ms);
    // True when the server answers a request within ms.  While an earlier request is still
    // unanswered no new one is sent: that one is waited for.
    bool answers(int ms);

private:
    static void stateCallback(pa_context* c, void* self);
    static void answerCallback(pa_context* c, const pa_server_info* info, void* self);
    void dropContext();

    std::function<void()> onLost_;
    std::function<void()> onAnswers_;
    enum Phase { Connecting, Ready, Failed };

    pa_threaded_mainloop* loop_ = nullptr;
    // Written under the library's lock.
    pa_context* context_ = nullptr;
    bool lostReported_ = false;
    uint64_t asked_ = 0;   // requests sent on this connection
    bool waiting_ = false; // the last one is unanswered
    std::atomic<bool> gaveUp_{false}; // and a caller stopped waiting for it (or for the connection)
    std::atomic<int> phase_{Failed};
    // Wakes callers of answers() and waitConnected().
    std::mutex m_;
    std::condition_variable changed_;
    uint64_t answered_ = 0; // under m_
};

// Raised, from any thread, each time the sound server answers again after it did not (or was not
// there); receivers connect queued.
class SoundServerNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void answering();
    // The sound server's state as the audio layer sees it changed (a WaveResult code).
    void stateChanged(int state);
};

} // namespace vx
