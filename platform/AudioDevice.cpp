#include "platform/AudioDevice.h"

#include "platform/GsmCodec.h"
#include "platform/SoundServerWatch.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMetaObject>
#include <QPointer>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace vx {

class WaveDeviceBackend {
public:
    virtual ~WaveDeviceBackend() = default;
    virtual int start() { return WaveResult::Ok; }
    virtual void add(WaveHeader*) {}
    virtual void write(WaveHeader*) {}
    virtual void reset() = 0;
    // Afterwards the device touches no header and posts nothing but its close notification.
    virtual void close() = 0;
};

namespace {

using Live = std::shared_ptr<std::atomic<bool>>;

void post(WaveCallback* callback, const Live& live, WaveMessage message, WaveHeader* header)
{
    if (!callback)
        return;
    // Queued with the callback as context: dropped if the receiver is gone by then, and
    // buffer notifications of a device closed meanwhile are dropped at delivery.
    QMetaObject::invokeMethod(
        callback,
        [callback, live, message, header] {
            if ((message == WaveMessage::InData || message == WaveMessage::OutDone) && !live->load())
                return;
            callback->waveMessage(message, header);
        },
        Qt::QueuedConnection);
}

// --- formats ------------------------------------------------------------------------------

struct DeviceFormat {
    QAudioFormat pcm; // what the sound server sees
    bool gsm = false;
};

int checkFormat(const WaveFormatEx& f, DeviceFormat& out)
{
    if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000)
        return WaveResult::BadFormat;
    if (f.wFormatTag == WaveFormatPcm) {
        if ((f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nChannels < 1 || f.nChannels > 2)
            return WaveResult::BadFormat;
        if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8 || f.nAvgBytesPerSec != f.nSamplesPerSec * f.nBlockAlign)
            return WaveResult::BadFormat;
        out.pcm.setSampleRate(int(f.nSamplesPerSec));
        out.pcm.setChannelCount(f.nChannels);
        out.pcm.setSampleFormat(f.wBitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        out.gsm = false;
        return WaveResult::Ok;
    }
    if (f.wFormatTag == WaveFormatGsm610) {
        if (f.nChannels != 1 || f.nBlockAlign != GsmBytesPerBlock)
            return WaveResult::BadFormat;
        out.pcm.setSampleRate(int(f.nSamplesPerSec));
        out.pcm.setChannelCount(1);
        out.pcm.setSampleFormat(QAudioFormat::Int16);
        out.gsm = true;
        return WaveResult::Ok;
    }
    return WaveResult::BadFormat;
}

// --- buffer queues shared by both kinds of device -------------------------------------------

class CaptureQueue {
public:
    CaptureQueue(bool gsm, WaveCallback* callback)
        : callback_(callback)
        , live_(std::make_shared<std::atomic<bool>>(true))
    {
        if (gsm)
            encoder_ = std::make_unique<GsmEncoder>();
    }

    void add(WaveHeader* h)
    {
        std::lock_guard lock(m_);
        if (!closed_)
            queue_.push_back(h);
    }

    void deliver(const char* pcm, size_t bytes)
    {
        std::lock_guard lock(m_);
        if (closed_)
            return;
        QByteArray converted;
        if (encoder_) {
            converted = encoder_->feed(pcm, bytes);
            pcm = converted.constData();
            bytes = size_t(converted.size());
        }
        while (bytes > 0 && !queue_.empty()) {
            WaveHeader* h = queue_.front();
            const uint32_t capacity = std::min<uint32_t>(h->bufferLength, uint32_t(h->data.size()));
            const uint32_t room = capacity > h->bytesRecorded ? capacity - h->bytesRecorded : 0;
            const uint32_t take = uint32_t(std::min<size_t>(room, bytes));
            if (take > 0)
                std::memcpy(h->data.data() + h->bytesRecorded, pcm, take);
            h->bytesRecorded += take;
            pcm += take;
            bytes -= take;
            if (h->bytesRecorded >= capacity) {
                queue_.pop_front();
                post(callback_, live_, WaveMessage::InData, h);
            }
        }
        // Sound with no buffer queued is lost, as on any capture device.
    }

    bool flushOne()
    {
        std::lock_guard lock(m_);
        if (closed_ || queue_.empty())
            return false;
        post(callback_, live_, WaveMessage::InData, queue_.front());
        queue_.pop_front();
        return true;
    }

    void returnAll()
    {
        std::lock_guard lock(m_);
        for (WaveHeader* h : queue_)
            post(callback_, live_, WaveMessage::InData, h);
        queue_.clear();
        if (encoder_)
            encoder_->clear();
    }

    int queued() const
    {
        std::lock_guard lock(m_);
        return int(queue_.size());
    }

    void close()
    {
        std::lock_guard lock(m_);
        closed_ = true;
        live_->store(false);
        queue_.clear();
        post(callback_, live_, WaveMessage::InClose, nullptr);
    }

    void postOpen() { post(callback_, live_, WaveMessage::InOpen, nullptr); }

private:
    mutable std::mutex m_;
    std::deque<WaveHeader*> queue_;
    std::unique_ptr<GsmEncoder> encoder_;
    WaveCallback* callback_;
    Live live_;
    bool closed_ = false;
};

// Whether each block of keyed sound plays, judged as it would start.  A block is what its
// owner keys as one (a character): it plays whole or not at all, so what is heard of it never
// reads as another.  One that would start more than the limit after its time is dropped, so the
// stream catches up with the keying rather than lagging it ever more: after a stall, what was
// due meanwhile comes ever less late as it is dropped, and the keying is heard on time again.
//
// The start is where the sound server will play the block, by its word and after what it
// holds already, so the stream's own latency is in it; no lateness is ever taken for latency.
// A stream that ran dry and was refilled, or a machine so busy that dropping catches up only
// slowly, drops every block it cannot start in time, however long that lasts: a letter is
// never heard later than the limit.
struct KeyedSchedule {
    static bool plays(int64_t dueUs, int64_t startUs, int64_t limitUs)
    {
        return dueUs == 0 || limitUs <= 0 || startUs - dueUs <= limitUs;
    }
};

// Bytes per second of the blocks as written (GSM bytes or PCM) and of the PCM they become.
struct PlaybackRates {
    uint32_t block = 0;
    uint32_t pcm = 0;
    uint32_t pcmFrame = 1;
};

class PlaybackQueue {
public:
    // limitUs: at most this much sound waits before the newest block (0 = no bound).
    PlaybackQueue(bool gsm, WaveCallback* callback, PlaybackRates rates = {}, int64_t limitUs = 0)
        : callback_(callback)
        , live_(std::make_shared<std::atomic<bool>>(true))
        , rates_(rates)
        , limitUs_(rates.block > 0 && rates.pcm > 0 ? limitUs : 0)
    {
        if (gsm)
            decoder_ = std::make_unique<GsmDecoder>();
    }

    void push(WaveHeader* h)
    {
        std::lock_guard lock(m_);
        if (closed_)
            return;
        queue_.push_back(h);
        queuedBytes_ += blockBytes(h);
        trimLocked(0);
    }

    // Sound that piled up (a burst at the start, or after a stall) is dropped, oldest first,
    // rather than kept as delay: aheadUs is what the device holds already beyond this queue.
    void trim(int64_t aheadUs)
    {
        std::lock_guard lock(m_);
        trimLocked(aheadUs);
    }

    // Up to max bytes of PCM; a block is returned to its owner as soon as the device has
    // converted it into its own staging buffer.
    QByteArray take(qsizetype max)
    {
        std::lock_guard lock(m_);
        QByteArray out;
        while (out.size() < max) {
            if (stage_.isEmpty() && !stageNext())
                break;
            const qsizetype n = std::min(stage_.size(), max - out.size());
            out.append(stage_.constData(), n);
            stage_.remove(0, n);
        }
        return out;
    }

    // One whole block, converted (or what a trim left of the oldest).
    bool takeBlock(QByteArray& pcm)
    {
        std::lock_guard lock(m_);
        if (stage_.isEmpty() && !stageNext())
            return false;
        pcm = stage_;
        stage_.clear();
        stageDueUs_ = 0;
        return true;
    }

    // Keyed sound: a block with a due time that would start later than this after it is
    // dropped whole (KeyedSchedule).  0: every block plays as it comes.
    void setLateLimit(int64_t us, const QAudioFormat& pcm)
    {
        std::lock_guard lock(m_);
        lateLimitUs_ = us;
        pcmFormat_ = pcm;
    }

    // The next block as it is played when its first frame would start at startUs, or after
    // the block played before it, whichever is later: nothing when the schedule drops it,
    // otherwise all of it, after silence up to its time when it comes early (the blocks before
    // it were dropped), so that the keying is heard in its time.
    bool takeKeyedBlock(QByteArray& pcm, int64_t startUs)
    {
        std::lock_guard lock(m_);
        if (stage_.isEmpty() && !stageNext())
            return false;
        // A sound server whose buffer grew past the one asked for (after its stream ran dry)
        // asks for more while it still holds the block before: that one's end bounds the start.
        startUs = std::max(startUs, keyedUntilUs_);
        pcm.clear();
        if (KeyedSchedule::plays(stageDueUs_, startUs, lateLimitUs_)) {
            if (lateLimitUs_ > 0 && stageDueUs_ > startUs) {
                const char zero = pcmFormat_.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
                pcm.fill(zero, pcmFormat_.bytesForDuration(stageDueUs_ - startUs));
            }
            pcm += stage_;
            keyedUntilUs_ = startUs + pcmFormat_.durationForBytes(int(pcm.size()));
        }
        stage_.clear();
        stageDueUs_ = 0;
        return true;
    }

    bool hasData() const
    {
        std::lock_guard lock(m_);
        return !queue_.empty() || !stage_.isEmpty();
    }

    int queued() const
    {
        std::lock_guard lock(m_);
        return int(queue_.size());
    }

    void reset()
    {
        std::lock_guard lock(m_);
        for (WaveHeader* h : queue_)
            post(callback_, live_, WaveMessage::OutDone, h);
        queue_.clear();
        queuedBytes_ = 0;
        stage_.clear();
        stageDueUs_ = 0;
        keyedUntilUs_ = 0;
        if (decoder_)
            decoder_->clear();
    }

    void close()
    {
        std::lock_guard lock(m_);
        closed_ = true;
        live_->store(false);
        queue_.clear();
        queuedBytes_ = 0;
        stage_.clear();
        post(callback_, live_, WaveMessage::OutClose, nullptr);
    }

    void postOpen() { post(callback_, live_, WaveMessage::OutOpen, nullptr); }

private:
    static size_t blockBytes(const WaveHeader* h) { return std::min<size_t>(h->bufferLength, h->data.size()); }
    int64_t blockUs(size_t bytes) const { return int64_t(bytes) * 1000000 / rates_.block; }
    int64_t pcmUs(qsizetype bytes) const { return int64_t(bytes) * 1000000 / rates_.pcm; }

    void trimLocked(int64_t aheadUs)
    {
        if (limitUs_ <= 0 || closed_ || queue_.empty())
            return;
        for (;;) {
            // The newest block never counts against the limit and is never dropped.
            const int64_t waiting = aheadUs + pcmUs(stage_.size()) + blockUs(queuedBytes_ - blockBytes(queue_.back()));
            const int64_t excess = waiting - limitUs_;
            if (excess <= 0)
                return;
            if (stage_.isEmpty()) {
                if (queue_.size() < 2)
                    return;
                WaveHeader* h = queue_.front();
                if (blockUs(blockBytes(h)) <= excess) {
                    queue_.pop_front();
                    queuedBytes_ -= blockBytes(h);
                    post(callback_, live_, WaveMessage::OutDone, h);
                } else {
                    stageNext(); // only part of it goes: cut below, in whole frames
                }
                continue;
            }
            const qsizetype frame = qsizetype(rates_.pcmFrame);
            qsizetype cut = qsizetype((excess * rates_.pcm + 999999) / 1000000);
            cut = std::min(stage_.size(), (cut + frame - 1) / frame * frame);
            if (cut <= 0)
                return;
            stage_.remove(0, cut);
            stageDueUs_ = 0; // what is left of it plays as it is
        }
    }

    bool stageNext()
    {
        if (closed_ || queue_.empty())
            return false;
        WaveHeader* h = queue_.front();
        queue_.pop_front();
        const size_t n = blockBytes(h);
        queuedBytes_ -= n;
        stage_ = decoder_ ? decoder_->feed(h->data.data(), n) : QByteArray(h->data.data(), qsizetype(n));
        stageDueUs_ = h->dueUs; // its header goes back to its owner now
        post(callback_, live_, WaveMessage::OutDone, h);
        return true;
    }

    mutable std::mutex m_;
    std::deque<WaveHeader*> queue_;
    size_t queuedBytes_ = 0;
    QByteArray stage_;
    int64_t stageDueUs_ = 0; // the staged block's due time; 0: no schedule
    int64_t keyedUntilUs_ = 0; // when the keyed block played last ends
    int64_t lateLimitUs_ = 0;
    QAudioFormat pcmFormat_;
    std::unique_ptr<GsmDecoder> decoder_;
    WaveCallback* callback_;
    Live live_;
    PlaybackRates rates_;
    int64_t limitUs_;
    bool closed_ = false;
};

// --- in-memory devices ----------------------------------------------------------------------

class MemIn;
class MemOut;

struct MemoryState {
    std::mutex m;
    bool on = false;
    std::map<uint32_t, MemIn*> inputs;
    std::map<uint32_t, MemOut*> outputs;
    std::map<std::pair<bool, uint32_t>, int> openResults;
    std::map<uint32_t, int> startResults;
    std::map<std::pair<bool, uint32_t>, int> attempts;
    bool answering = true;
    int state = WaveResult::Ok; // as reported to onSoundServerState
};

MemoryState& memory()
{
    static MemoryState s;
    return s;
}

class MemIn final : public WaveDeviceBackend, public MemoryWaveIn {
public:
    MemIn(uint32_t id, bool gsm, WaveCallback* cb)
        : id_(id)
        , queue_(gsm, cb)
    {
        std::lock_guard lock(memory().m);
        memory().inputs[id_] = this;
    }
    ~MemIn() override { unregister(); }

    int start() override
    {
        {
            std::lock_guard lock(memory().m);
            auto it = memory().startResults.find(id_);
            if (it != memory().startResults.end() && it->second != WaveResult::Ok)
                return it->second;
        }
        started_ = true;
        return WaveResult::Ok;
    }
    void add(WaveHeader* h) override { queue_.add(h); }
    void reset() override
    {
        started_ = false;
        queue_.returnAll();
    }
    void close() override
    {
        started_ = false;
        queue_.close();
        unregister();
    }

    void feed(const QByteArray& pcm) override
    {
        if (started_)
            queue_.deliver(pcm.constData(), size_t(pcm.size()));
    }
    bool flush() override { return queue_.flushOne(); }
    int queuedBuffers() const override { return queue_.queued(); }
    bool started() const override { return started_; }

    CaptureQueue& queue() { return queue_; }

private:
    void unregister()
    {
        std::lock_guard lock(memory().m);
        auto it = memory().inputs.find(id_);
        if (it != memory().inputs.end() && it->second == this)
            memory().inputs.erase(it);
    }

    uint32_t id_;
    CaptureQueue queue_;
    bool started_ = false;
};

class MemOut final : public WaveDeviceBackend, public MemoryWaveOut {
public:
    MemOut(uint32_t id, bool gsm, WaveCallback* cb, PlaybackRates rates, int64_t limitUs, const QAudioFormat& format)
        : id_(id)
        , queue_(gsm, cb, rates, limitUs)
        , format_(format)
    {
        std::lock_guard lock(memory().m);
        memory().outputs[id_] = this;
    }
    ~MemOut() override { unregister(); }

    void write(WaveHeader* h) override { queue_.push(h); }
    void reset() override { queue_.reset(); }
    void close() override
    {
        queue_.close();
        unregister();
    }

    int queuedBlocks() const override { return queue_.queued(); }
    bool playNext() override
    {
        QByteArray pcm;
        if (!queue_.takeBlock(pcm))
            return false;
        std::lock_guard lock(m_);
        played_ += pcm;
        return true;
    }
    bool playNextAt(int64_t atUs) override
    {
        std::lock_guard lock(m_);
        const int64_t startUs = playedUntilUs_ > 0 ? std::max(atUs, playedUntilUs_) : atUs;
        QByteArray pcm;
        if (!queue_.takeKeyedBlock(pcm, startUs))
            return false;
        if (playedUntilUs_ > 0 && startUs > playedUntilUs_) {
            const char zero = format_.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
            played_ += QByteArray(format_.bytesForDuration(startUs - playedUntilUs_), zero);
        }
        played_ += pcm;
        playedUntilUs_ = startUs + format_.durationForBytes(int(pcm.size()));
        return true;
    }
    QByteArray played() const override
    {
        std::lock_guard lock(m_);
        return played_;
    }

    PlaybackQueue& queue() { return queue_; }

private:
    void unregister()
    {
        std::lock_guard lock(memory().m);
        auto it = memory().outputs.find(id_);
        if (it != memory().outputs.end() && it->second == this)
            memory().outputs.erase(it);
    }

    uint32_t id_;
    PlaybackQueue queue_;
    QAudioFormat format_;
    mutable std::mutex m_;
    QByteArray played_;
    int64_t playedUntilUs_ = 0; // when what playNextAt played ends
};

int memoryOpenResult(bool output, uint32_t id)
{
    std::lock_guard lock(memory().m);
    auto it = memory().openResults.find({output, id});
    return it == memory().openResults.end() ? WaveResult::Ok : it->second;
}

// --- Qt Multimedia devices on the audio thread ----------------------------------------------
//
// Everything that asks Qt for devices or streams runs on the audio thread, never on the
// caller's: Qt waits for the sound server without a bound wherever it connects or opens a
// stream.  A caller waits for the audio thread at most AnswerBoundMs; past that its call fails
// (NotAnswering) and the job, when it ends, gives back what it made on the audio thread.
// Before a job asks Qt anything, the audio thread asks the sound server itself over a
// connection of its own (SoundServerWatch): a server that does not answer is not handed to
// Qt, so the audio thread is rarely caught in Qt's wait.
//
// Qt 6.4 connects to the sound server from the thread that first uses it, here the audio
// thread, and when that connection breaks it tries once more, three seconds later, from that
// thread's event loop: a server still away by then leaves Qt's sound dead for the rest of the
// process.  So while our own connection says the server is away, the audio thread keeps out
// of its event loop (holdUntilServerBack): Qt's one retry waits until the server is back.

// How long a caller waits for the audio thread to set a device up.
constexpr int AnswerBoundMs = 1000;
// How long the audio thread waits for the sound server to answer before it asks Qt.
constexpr int ServerProbeMs = 500;
// How often the audio thread looks again while the server is away or Qt not connected to it.
constexpr int ServerCheckMs = 250;

// Live Qt devices and workers, for tests.
struct LiveCounts {
    std::atomic<int> sinks{0};
    std::atomic<int> sources{0};
    std::atomic<int> workers{0};
};

LiveCounts& liveCounts()
{
    static LiveCounts c;
    return c;
}

template <typename T>
T* counted(T* device, std::atomic<int>& count)
{
    ++count;
    QObject::connect(device, &QObject::destroyed, [&count] { --count; });
    return device;
}

SoundServerNotice& answeringNotice()
{
    // Lives as long as the process: receivers connect to it from any thread at any time.
    static SoundServerNotice* notice = new SoundServerNotice;
    return *notice;
}

bool qtConnected()
{
    // A sink without a format gets as far as Qt's check of its connection to the sound server
    // (FatalError when there is none) and no further: no stream is made.
    auto* probe = new QAudioSink(QAudioDevice(), QAudioFormat());
    probe->start();
    const bool connected = probe->error() != QAudio::FatalError;
    probe->deleteLater();
    return connected;
}

void endAudioThreadFirst();

struct AudioThread {
    QThread* thread = nullptr;
    QObject* context = nullptr;
    // Stopped playback sinks the sound server may still answer for (see QtOutWorker); used on
    // the audio thread only.  Children of the context, so they go with the thread at the latest.
    std::vector<QAudioSink*> retiredSinks;
    std::unique_ptr<SoundServerWatch> watch;
    std::atomic<bool> quitting{false};
    std::mutex m;
    std::condition_variable wake; // ends a hold at the end of the process
    // Under m:
    bool serverUp = true; // a sound server is there and Qt is connected to it
    int overdue = 0;      // jobs still running, or waiting to run, past their caller's wait
    bool holding = false; // a hold is on its way or running
    QStringList inputNames, outputNames; // as the server gave them last
    std::mutex noteLock;        // one report at a time, so they go out in order
    int reported = WaveResult::Ok; // under noteLock
    // Audio thread only:
    bool checkPending = false;

    AudioThread()
    {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("vx-audio"));
        thread->start(QThread::TimeCriticalPriority);
        context = new QObject;
        context->moveToThread(thread);
        watch = std::make_unique<SoundServerWatch>([this] { serverLost(); }, [this] { announce(); });
        if (!watch->start())
            watch.reset(); // no client loop: Qt alone, as before
        endAudioThreadFirst();
    }
    ~AudioThread() { shutDown(); }

    // Ends the thread for good: later calls fail at once.  Run as the application object goes
    // (endAudioThread), before Qt's sound layer is taken down, so nothing of ours is still at
    // work in it then.
    void shutDown()
    {
        if (quitting.exchange(true))
            return;
        {
            std::lock_guard lock(m);
        }
        wake.notify_all();
        QMetaObject::invokeMethod(context, [c = context] { delete c; }, Qt::QueuedConnection);
        thread->quit();
        // A thread caught in Qt's wait for a sound server that never answers is left to the
        // end of the process, and so is what it may still use.
        if (!thread->wait(2000)) {
            (void)watch.release();
            return;
        }
        watch.reset();
        delete thread;
        thread = nullptr;
    }

    // Ok when a device call may go to the audio thread; otherwise why it would fail.
    int failure()
    {
        if (quitting)
            return WaveResult::NoServer;
        const bool stalled = watch && watch->stalled();
        std::lock_guard lock(m);
        // A set-up still in Qt's hands when the server went away never comes back: Qt waits for
        // its stream for ever, and this thread with it.
        if (!serverUp && overdue > 0)
            return WaveResult::Stuck;
        if (!serverUp)
            return WaveResult::NoServer;
        if (stalled || overdue > 0)
            return WaveResult::NotAnswering;
        return WaveResult::Ok;
    }

    // Any thread, no lock held: tells those who follow the sound server's state of a change.
    void noteState()
    {
        std::lock_guard lock(noteLock);
        if (quitting)
            return;
        const int state = failure();
        if (std::exchange(reported, state) != state)
            Q_EMIT answeringNotice().stateChanged(state);
    }

    // Any thread, no lock held.
    void announce()
    {
        noteState();
        if (!quitting && failure() == WaveResult::Ok)
            Q_EMIT answeringNotice().answering();
    }

    void overdueBegin()
    {
        {
            std::lock_guard lock(m);
            ++overdue;
        }
        noteState();
    }
    void overdueEnd()
    {
        {
            std::lock_guard lock(m);
            --overdue;
        }
        announce();
    }

    // From the watch: the server went away, or there was none.
    void serverLost()
    {
        if (quitting)
            return;
        {
            std::lock_guard lock(m);
            serverUp = false;
            if (!std::exchange(holding, true))
                QMetaObject::invokeMethod(context, [this] { holdUntilServerBack(); }, Qt::QueuedConnection);
        }
        noteState();
    }

    // Audio thread: see above.  Nothing else runs here meanwhile; callers fail at once.
    void holdUntilServerBack()
    {
        while (!quitting) {
            watch->reconnect();
            if (watch->waitConnected(ServerCheckMs))
                break;
            std::unique_lock lock(m);
            wake.wait_for(lock, std::chrono::milliseconds(ServerCheckMs), [this] { return quitting.load(); });
        }
        {
            std::lock_guard lock(m);
            holding = false;
        }
        checkQt();
    }

    // Audio thread: whether Qt is connected to the sound server again; when it is, devices may
    // be opened once more, else it is looked at again shortly.
    void checkQt()
    {
        if (quitting)
            return;
        const bool up = (!watch || (watch->connected() && watch->answers(ServerProbeMs))) && qtConnected();
        {
            std::lock_guard lock(m);
            if (holding)
                return; // lost again meanwhile: the hold looks again when it ends
            serverUp = up;
        }
        if (up) {
            announce();
            return;
        }
        noteState();
        if (!std::exchange(checkPending, true)) {
            QTimer::singleShot(ServerCheckMs, context, [this] {
                checkPending = false;
                checkQt();
            });
        }
    }

    // Audio thread: Qt has no connection to the sound server.
    void qtLost()
    {
        {
            std::lock_guard lock(m);
            serverUp = false;
        }
        noteState();
        checkQt();
    }

    // Audio thread, before anything that may make Qt wait for the sound server.
    int gate()
    {
        if (quitting)
            return WaveResult::NoServer;
        {
            std::lock_guard lock(m);
            if (!serverUp)
                return WaveResult::NoServer;
        }
        if (!watch)
            return WaveResult::Ok;
        if (watch->stalled())
            return WaveResult::NotAnswering; // its last request is still unanswered
        if (!watch->connected() && !watch->waitConnected(ServerProbeMs)) {
            noteState();
            return watch->stalled() ? WaveResult::NotAnswering : WaveResult::NoServer;
        }
        if (!watch->answers(ServerProbeMs)) {
            noteState();
            return WaveResult::NotAnswering;
        }
        return WaveResult::Ok;
    }
};

AudioThread& audioThread();

void endAudioThread()
{
    audioThread().shutDown();
}

// Keeps endAudioThread the last routine added to the application object's end, so that it
// runs before the clean-up of Qt's sound layer, which is added when that is first used.
void endAudioThreadFirst()
{
    qRemovePostRoutine(endAudioThread);
    qAddPostRoutine(endAudioThread);
}

AudioThread& audioThread()
{
    static AudioThread t;
    return t;
}

std::atomic<int> setUpHoldMs{0}; // holdAudioSetUps

struct AudioJob {
    enum class State { Queued, Running, Done, Abandoned };
    std::mutex m;
    std::condition_variable done;
    State state = State::Queued;
    int result = WaveResult::Error;
};

// Runs work on the audio thread and waits for its result at most AnswerBoundMs (device set-up
// only: never the data path).  A job that has not ended by then counts as failed
// (NotAnswering) and is left to end alone: late() then gets rid of what it made, on the audio
// thread, so work and late must hold (by value) all they use.  Until it ends, further calls
// fail at once.
template <typename Work, typename Late>
int onAudioThread(Work work, Late late)
{
    AudioThread& t = audioThread();
    if (QThread::currentThread() == t.thread)
        return work();
    if (const int r = t.failure(); r != WaveResult::Ok)
        return r;
    auto job = std::make_shared<AudioJob>();
    QMetaObject::invokeMethod(
        t.context,
        [&t, job, work, late]() mutable {
            {
                std::lock_guard lock(job->m);
                if (job->state == AudioJob::State::Abandoned) {
                    job->state = AudioJob::State::Done;
                    t.overdueEnd();
                    return;
                }
                job->state = AudioJob::State::Running;
            }
            const int r = work();
            if (const int ms = setUpHoldMs.load(); ms > 0)
                QThread::msleep(ulong(ms));
            bool abandoned = false;
            {
                std::lock_guard lock(job->m);
                abandoned = job->state == AudioJob::State::Abandoned;
                job->state = AudioJob::State::Done;
                job->result = r;
            }
            job->done.notify_all();
            if (abandoned) {
                late();
                t.overdueEnd();
            }
        },
        Qt::QueuedConnection);
    std::unique_lock lock(job->m);
    if (job->done.wait_for(lock, std::chrono::milliseconds(AnswerBoundMs), [&] { return job->state == AudioJob::State::Done; })) {
        endAudioThreadFirst();
        return job->result;
    }
    job->state = AudioJob::State::Abandoned;
    // Under the job's lock: the job counts itself out only after this.
    t.overdueBegin();
    return WaveResult::NotAnswering;
}

template <typename Work>
int onAudioThread(Work work)
{
    return onAudioThread(std::move(work), [] {});
}

bool findDevice(bool output, uint32_t id, QAudioDevice& device)
{
    if (id == WaveMapper) {
        device = output ? QMediaDevices::defaultAudioOutput() : QMediaDevices::defaultAudioInput();
        return !device.isNull();
    }
    const QList<QAudioDevice> list = output ? QMediaDevices::audioOutputs() : QMediaDevices::audioInputs();
    if (id >= uint32_t(list.size()))
        return false;
    device = list[qsizetype(id)];
    return true;
}

// Audio thread.
int qtQuery(bool output, uint32_t id, const DeviceFormat& df, QAudioDevice& device)
{
    if (const int r = audioThread().gate(); r != WaveResult::Ok)
        return r;
    if (!findDevice(output, id, device))
        return WaveResult::BadDeviceId;
    if (!device.isFormatSupported(df.pcm))
        return WaveResult::BadFormat;
    return WaveResult::Ok;
}

int fromQtError(QAudio::Error e)
{
    switch (e) {
    case QAudio::NoError:
        return WaveResult::Ok;
    case QAudio::OpenError:
        return WaveResult::Allocated;
    case QAudio::FatalError:
        // Qt's sign that it has no connection to the sound server.
        audioThread().qtLost();
        return WaveResult::NoServer;
    default:
        return WaveResult::NoMem;
    }
}

// Sound server buffers: short, so the capture and playback paths add little latency; the
// audio thread tops the playback buffer up every few milliseconds (a continuous playback's
// blocks go whole, beyond it).  A playback with a buffer length of its own gets a sound server
// buffer no longer than that, so what sits there stays within the bound its queue keeps.
constexpr int SinkBufferUs = 30000;
constexpr int SourceBufferUs = 10000;
constexpr int PumpIntervalMs = 5;
// Keyed sound: with less than this left at the sound server a stream counts as running dry.
constexpr qint64 DryMarginUs = 5000;
// A stream that failed is started again this long after the sound server answers, or looked at
// again after this while its device is not offered.
constexpr int RestartDelayMs = ServerCheckMs;
constexpr int DeviceMissingRetryMs = 1000;

// Audio thread: whether the sound server offers the device a stream was made for.  Qt waits for
// ever for a stream to a device the server does not have.
bool deviceOffered(bool output, const QAudioDevice& device)
{
    const QList<QAudioDevice> list = output ? QMediaDevices::audioOutputs() : QMediaDevices::audioInputs();
    return std::any_of(list.begin(), list.end(), [&](const QAudioDevice& d) { return d.id() == device.id(); });
}

// A stream of a device that is open for its owner fails when the sound server goes away: Qt
// then frees the device it handed out for the stream (on its connection's failure, in the audio
// thread's event loop, possibly inside another sink's or source's destructor).  A worker lets go
// of it at once, by Qt's word (the stream stopped with an error) or on seeing it gone, and
// starts the stream again once a sound server answers.  Audio thread only.
class StreamRecovery {
public:
    explicit StreamRecovery(QObject* worker, bool output)
        : worker_(worker)
        , output_(output)
    {
    }
    // The stream failed (the worker has let go of it): restart is called once a sound server
    // answers, and again later for as long as it cannot start the stream yet.  Only the first
    // call of a failure counts.
    template <typename Restart>
    void fail(Restart restart)
    {
        if (!std::exchange(failed_, true))
            retryWhenServerAnswers(std::move(restart));
    }
    // From a restart: the stream (a QAudioSink or QAudioSource of that device) started again,
    // and its new device; none when it cannot start now, and restart is called again later.
    template <typename Stream, typename Restart>
    QIODevice* startAgain(Stream* stream, const QAudioDevice& device, Restart restart)
    {
        if (!failed_)
            return nullptr;
        if (audioThread().gate() != WaveResult::Ok) {
            retryWhenServerAnswers(std::move(restart));
            return nullptr;
        }
        if (!deviceOffered(output_, device)) {
            QTimer::singleShot(DeviceMissingRetryMs, worker_, [this, restart] { retry(restart); });
            return nullptr;
        }
        QIODevice* io = stream->start();
        if (!io || stream->state() == QAudio::StoppedState) {
            fromQtError(stream->error()); // notes that Qt has no connection, when that is why
            retryWhenServerAnswers(std::move(restart));
            return nullptr;
        }
        running();
        return io;
    }
    void running() { failed_ = false; }

private:
    template <typename Restart>
    void retryWhenServerAnswers(Restart restart)
    {
        // A little after the answer: Qt may need a moment to connect again.
        whenSoundServerAnswers(worker_, [this, restart] {
            QTimer::singleShot(RestartDelayMs, worker_, [this, restart] { retry(restart); });
        });
    }
    template <typename Restart>
    void retry(Restart restart)
    {
        if (failed_)
            restart();
    }

    QObject* worker_;
    bool output_;
    bool failed_ = false;
};

class QtOutWorker final : public QObject {
public:
    QtOutWorker(std::shared_ptr<PlaybackQueue> queue, const QAudioFormat& format, int64_t limitUs, bool continuous,
                int64_t aheadUs = 0)
        : queue_(std::move(queue))
        , format_(format)
        , continuous_(continuous)
        , limitUs_(limitUs)
        , aheadUs_(aheadUs)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(PumpIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { pump(); });
        ++liveCounts().workers;
    }
    ~QtOutWorker() override
    {
        --liveCounts().workers;
        started_ = false;
        // The sink's stop may run the event loop: a call queued for this worker (from a
        // device's reset) must not reach it half taken down, as it does when the thread ends.
        QCoreApplication::removePostedEvents(this);
        if (!sink_)
            return;
        sink_->stop();
        // Each time a stream runs dry Qt asks the sound server to drain it, and the answer goes
        // to the sink object, also when it comes after the stream was stopped (late, from a busy
        // or stalled server).  So the stopped sink is kept until the server has answered for it.
        QAudioSink* retired = std::exchange(sink_, nullptr);
        retired->setParent(audioThread().context);
        audioThread().retiredSinks.push_back(retired);
    }

    int open(const QAudioDevice& device)
    {
        // Qt's streams share one connection to the sound server, which answers its requests in
        // order, and a stopped stream's removal after any drain of it: when this stream is ready,
        // nothing more is to come for the sinks stopped before, and they can go.
        std::vector<QAudioSink*> answered = std::exchange(audioThread().retiredSinks, {});
        clock_.start();
        device_ = device;
        QAudioSink* sink = counted(new QAudioSink(device, format_), liveCounts().sinks);
        sink_ = sink;
        // Sound known whole in advance is fed that far ahead (WaveOut::setPlayAhead).
        const int64_t serverUs = aheadUs_ > 0 ? aheadUs_ : limitUs_ > 0 ? std::min<int64_t>(limitUs_, SinkBufferUs) : SinkBufferUs;
        sink_->setBufferSize(format_.bytesForDuration(serverUs));
        QObject::connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            if (sink == sink_ && started_ && state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                pump(); // lets go of the stream
        });
        io_ = sink_->start();
        const int r = fromQtError(sink_->error());
        if (r != WaveResult::Ok || !io_) {
            // No stream, no answer: they wait for the next one.
            std::vector<QAudioSink*>& retired = audioThread().retiredSinks;
            retired.insert(retired.end(), answered.begin(), answered.end());
            // This one never started: nothing is to come for it.  (Later, not here: a sink's
            // destructor runs the event loop.)
            std::exchange(sink_, nullptr)->deleteLater();
            io_ = nullptr;
            return r != WaveResult::Ok ? r : WaveResult::Error;
        }
        for (QAudioSink* done : answered)
            done->deleteLater();
        started_ = true;
        if (continuous_) {
            // Held up longer than half the buffer, the stream may have run dry.
            dryAfterMs_ = std::max<qint64>(1, format_.durationForBytes(int(sink_->bufferSize())) / 2000);
            pump();
        }
        return WaveResult::Ok;
    }

    // Any thread: have the audio thread top the sink up soon.
    void kick()
    {
        if (!kicked_.exchange(true))
            QMetaObject::invokeMethod(this, [this] {
                kicked_ = false;
                pump();
            }, Qt::QueuedConnection);
    }

    void dropPending() { pending_.clear(); }

private:
    void pump()
    {
        const int frame = std::max(1, format_.bytesPerFrame());
        if (!io_ || (sink_->state() == QAudio::StoppedState && sink_->error() != QAudio::NoError)) {
            // The stream failed (its device may be gone already): let go of it, and hand the
            // blocks back unplayed rather than let them pile up until it runs again.
            io_ = nullptr;
            recovery_.fail([this] { restart(); });
            pending_.clear();
            while (!queue_->take(1 << 20).isEmpty()) {
            }
            timer_.stop();
            return;
        }
        if (limitUs_ > 0) {
            // What the sound server holds still to be played counts against the bound too.
            const qint64 held = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree()) + pending_.size();
            queue_->trim(format_.durationForBytes(held));
        }
        // A block after the audio thread was held up gets silence first should the stream have
        // run dry meanwhile, or be about to (held up longer than half the buffer in a quiet
        // spell, or streamRunsDry): its restart rewinds the sink over that silence instead of
        // over the start of the block.  Inside sound nothing is inserted.
        const bool mayBeDry = continuous_ && ((quiet_ && sincePump_.isValid() && sincePump_.elapsed() > dryAfterMs_)
                                              || streamRunsDry());
        sincePump_.start();
        // A block waiting follows that silence at once: a sound server slower than this
        // thread's clock (a busy machine) looks dry at nearly every pump, and a block that
        // waited for a pump without silence would wait for seconds.
        bool afterSilence = false;
        if (mayBeDry && topUpWithSilence(frame, sink_->state() == QAudio::IdleState)) {
            quiet_ = true;
            afterSilence = pending_.isEmpty() && queue_->hasData();
            if (!afterSilence) {
                if (!timer_.isActive())
                    timer_.start();
                return;
            }
        }
        for (;;) {
            if (pending_.isEmpty()) {
                qint64 room = sink_->bytesFree();
                room -= room % frame;
                if (room <= 0 && !afterSilence)
                    break;
                afterSilence = false;
                if (continuous_) {
                    // Keyed sound goes whole, however little room the sound server asked for:
                    // what it holds of a character plays on while this thread is held up, so
                    // a busy machine never cuts an element apart.  The next block follows when
                    // the server asks for more, near the end of this one.  A block too far
                    // behind its schedule is dropped whole (KeyedSchedule); it would start after
                    // what the server holds, by the server's word (what it asks for), which
                    // unlike this thread's count never drifts from what it plays.
                    const int64_t startUs =
                        waveClockUs() + format_.durationForBytes(int(std::max<qint64>(0, sink_->bufferSize() - room)));
                    if (!queue_->takeKeyedBlock(pending_, startUs))
                        break;
                    if (pending_.isEmpty())
                        continue;
                } else {
                    pending_ = queue_->take(room);
                    if (pending_.isEmpty())
                        break;
                }
            }
            const qint64 written = write(pending_);
            if (written <= 0)
                break;
            pending_.remove(0, written);
            quiet_ = false;
        }
        if (continuous_ && pending_.isEmpty() && !queue_->hasData())
            quiet_ = topUpWithSilence(frame) || quiet_;
        const bool more = continuous_ || !pending_.isEmpty() || queue_->hasData();
        if (more && !timer_.isActive())
            timer_.start();
        else if (!more)
            timer_.stop();
    }

    // A stream the sound server saw run dry restarts with the sink rewound to play the new
    // block at once, over sound the sink already played: the start of the block is lost to
    // whoever listens (a click on a keyed tone).  Kept full of silence, the stream never runs
    // dry and a block simply follows it.  True when silence was written.  A stream the server
    // said ran dry gets a buffer of it even before the server asks for more.
    bool topUpWithSilence(int frame, bool dry = false)
    {
        qint64 room = sink_->bytesFree();
        if (dry)
            room = std::max<qint64>(room, sink_->bufferSize());
        room -= room % frame;
        if (room <= 0)
            return false;
        const char zero = format_.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
        return write(QByteArray(room, zero)) > 0;
    }

    // Whether the sound server has run out of this stream's sound, or is about to.  Its own
    // word first: it said the stream ran dry (the sink went idle, Qt's answer to an underrun),
    // or it asks for nearly its whole buffer, so it holds less than it reads ahead of what is
    // heard.  Its word comes late from a busy machine, so also when, by this thread's clock,
    // all that was written has been played.
    bool streamRunsDry() const
    {
        if (sink_->state() == QAudio::IdleState)
            return true;
        const qint64 held = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
        return format_.durationForBytes(int(held)) < DryMarginUs || nowUs() >= writtenUntilUs_;
    }

    qint64 write(const QByteArray& data)
    {
        const qint64 written = io_->write(data);
        if (written > 0)
            writtenUntilUs_ = std::max(writtenUntilUs_, nowUs()) + format_.durationForBytes(int(written));
        return written;
    }

    qint64 nowUs() const { return clock_.nsecsElapsed() / 1000; }

    // The stream anew on the same sink, once the sound server answers after it failed.
    void restart()
    {
        QIODevice* io = recovery_.startAgain(sink_, device_, [this] { restart(); });
        if (!io)
            return;
        io_ = io;
        clock_.start();
        writtenUntilUs_ = 0;
        quiet_ = true;
        sincePump_.invalidate();
        pump();
    }

    std::shared_ptr<PlaybackQueue> queue_;
    QAudioFormat format_;
    bool continuous_ = false;
    QElapsedTimer sincePump_;
    qint64 dryAfterMs_ = 0;
    bool quiet_ = true; // silence was the last thing written
    QElapsedTimer clock_;
    qint64 writtenUntilUs_ = 0; // when what was written runs out at the sound server, by clock_
    QAudioSink* sink_ = nullptr;
    QAudioDevice device_;
    // Qt's, freed by Qt when the stream fails.
    QPointer<QIODevice> io_;
    bool started_ = false;
    StreamRecovery recovery_{this, true};
    int64_t limitUs_;
    int64_t aheadUs_;
    QTimer timer_;
    QByteArray pending_;
    std::atomic<bool> kicked_{false};
};

class QtOut final : public WaveDeviceBackend {
public:
    QtOut(bool gsm, WaveCallback* cb, const QAudioFormat& format, PlaybackRates rates, int64_t limitUs, bool continuous,
          int64_t aheadUs = 0)
        : queue_(std::make_shared<PlaybackQueue>(gsm, cb, rates, limitUs))
        , format_(format)
        , limitUs_(limitUs)
        , continuous_(continuous)
        , aheadUs_(aheadUs)
    {
    }
    ~QtOut() override { close(); }

    int open(uint32_t deviceId, const DeviceFormat& df)
    {
        // The job may outlive this object (see onAudioThread): it holds copies only.
        auto made = std::make_shared<QtOutWorker*>(nullptr);
        const int r = onAudioThread(
            [made, deviceId, df, queue = queue_, format = format_, limitUs = limitUs_, continuous = continuous_,
             aheadUs = aheadUs_] {
                QAudioDevice device;
                if (const int q = qtQuery(true, deviceId, df, device); q != WaveResult::Ok)
                    return q;
                auto* worker = new QtOutWorker(queue, format, limitUs, continuous, aheadUs);
                if (const int o = worker->open(device); o != WaveResult::Ok) {
                    delete worker;
                    return o;
                }
                *made = worker;
                return WaveResult::Ok;
            },
            [made] { delete std::exchange(*made, nullptr); });
        if (r == WaveResult::Ok)
            worker_ = *made;
        return r;
    }

    void write(WaveHeader* h) override
    {
        queue_->push(h);
        if (worker_)
            worker_->kick();
    }
    void reset() override
    {
        queue_->reset();
        if (worker_)
            QMetaObject::invokeMethod(worker_, [w = worker_] { w->dropPending(); }, Qt::QueuedConnection);
    }
    void close() override
    {
        if (!worker_)
            return;
        queue_->close();
        // The worker shares the queue, which hands out nothing once closed; the sink goes
        // away on the audio thread without the caller waiting for it.
        worker_->deleteLater();
        worker_ = nullptr;
    }

    PlaybackQueue& queue() { return *queue_; }

private:
    std::shared_ptr<PlaybackQueue> queue_;
    QAudioFormat format_;
    int64_t limitUs_;
    bool continuous_ = false;
    int64_t aheadUs_ = 0;
    QtOutWorker* worker_ = nullptr;
};

class QtInWorker final : public QObject {
public:
    QtInWorker(std::shared_ptr<CaptureQueue> queue, const QAudioFormat& format)
        : queue_(std::move(queue))
        , format_(format)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { drain(); });
        ++liveCounts().workers;
    }
    ~QtInWorker() override
    {
        --liveCounts().workers;
        running_ = false;
        // The source's stop runs the event loop: a stop queued by the device's reset must not
        // reach this worker half taken down (as when the thread ends with both still queued).
        QCoreApplication::removePostedEvents(this);
        timer_.stop();
        if (source_) {
            source_->stop();
            delete source_;
        }
    }

    void create(const QAudioDevice& device)
    {
        device_ = device;
        source_ = counted(new QAudioSource(device, format_), liveCounts().sources);
        source_->setBufferSize(format_.bytesForDuration(SourceBufferUs));
        QObject::connect(source_, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && source_->error() != QAudio::NoError)
                failed();
        });
    }

    // Audio thread.
    int start()
    {
        if (const int g = audioThread().gate(); g != WaveResult::Ok)
            return g;
        io_ = source_->start();
        const int r = fromQtError(source_->error());
        if (r != WaveResult::Ok || !io_) {
            io_ = nullptr;
            return r != WaveResult::Ok ? r : WaveResult::Error;
        }
        running_ = true;
        recovery_.running();
        listen();
        return WaveResult::Ok;
    }

    void stop()
    {
        running_ = false;
        letGo();
        source_->stop();
    }

private:
    void listen()
    {
        QObject::connect(io_, &QIODevice::readyRead, this, [this] { drain(); });
        timer_.start();
    }

    void letGo()
    {
        timer_.stop();
        if (io_)
            QObject::disconnect(io_, nullptr, this, nullptr);
        io_ = nullptr;
    }

    void drain()
    {
        if (!io_) {
            failed(); // Qt freed it: the stream failed
            return;
        }
        const QByteArray data = io_->readAll();
        if (!data.isEmpty())
            queue_->deliver(data.constData(), size_t(data.size()));
    }

    // The stream failed (the sound server went away): capture starts again once it answers.
    // The owner's buffers wait meanwhile.
    void failed()
    {
        if (!running_)
            return;
        letGo();
        recovery_.fail([this] { restart(); });
    }

    void restart()
    {
        if (!running_)
            return;
        QIODevice* io = recovery_.startAgain(source_, device_, [this] { restart(); });
        if (!io)
            return;
        io_ = io;
        listen();
    }

    std::shared_ptr<CaptureQueue> queue_;
    QAudioFormat format_;
    QAudioDevice device_;
    QAudioSource* source_ = nullptr;
    // Qt's, freed by Qt when the stream fails.
    QPointer<QIODevice> io_;
    bool running_ = false;
    StreamRecovery recovery_{this, false};
    QTimer timer_;
};

class QtIn final : public WaveDeviceBackend {
public:
    QtIn(bool gsm, WaveCallback* cb, const QAudioFormat& format)
        : queue_(std::make_shared<CaptureQueue>(gsm, cb))
        , format_(format)
    {
    }
    ~QtIn() override { close(); }

    int open(uint32_t deviceId, const DeviceFormat& df)
    {
        // The job may outlive this object (see onAudioThread): it holds copies only.
        auto made = std::make_shared<QtInWorker*>(nullptr);
        const int r = onAudioThread(
            [made, deviceId, df, queue = queue_, format = format_] {
                QAudioDevice device;
                if (const int q = qtQuery(false, deviceId, df, device); q != WaveResult::Ok)
                    return q;
                auto* worker = new QtInWorker(queue, format);
                worker->create(device);
                *made = worker;
                return WaveResult::Ok;
            },
            [made] { delete std::exchange(*made, nullptr); });
        if (r == WaveResult::Ok)
            worker_ = *made;
        return r;
    }

    int start() override
    {
        if (!worker_)
            return WaveResult::InvalidHandle;
        // A start that ends late needs nothing given back: the worker is this device's, and
        // its close, queued behind the start, deletes it.
        return onAudioThread([w = worker_] { return w->start(); });
    }
    void add(WaveHeader* h) override { queue_->add(h); }
    void reset() override
    {
        if (worker_)
            QMetaObject::invokeMethod(worker_, [w = worker_] { w->stop(); }, Qt::QueuedConnection);
        queue_->returnAll();
    }
    void close() override
    {
        if (!worker_)
            return;
        queue_->close();
        worker_->deleteLater();
        worker_ = nullptr;
    }

    CaptureQueue& queue() { return *queue_; }

private:
    std::shared_ptr<CaptureQueue> queue_;
    QAudioFormat format_;
    QtInWorker* worker_ = nullptr;
};

} // namespace

// --- WaveIn / WaveOut -----------------------------------------------------------------------

// A format query of a capture (output false) or playback device; counts the attempt on
// in-memory devices.
static int queryDevice(bool output, uint32_t deviceId, const WaveFormatEx& format)
{
    DeviceFormat df;
    if (const int r = checkFormat(format, df); r != WaveResult::Ok)
        return r;
    if (MemoryAudio::inUse()) {
        {
            std::lock_guard lock(memory().m);
            ++memory().attempts[{output, deviceId}];
        }
        return memoryOpenResult(output, deviceId);
    }
    return onAudioThread([output, deviceId, df] {
        QAudioDevice device;
        return qtQuery(output, deviceId, df, device);
    });
}

WaveIn::WaveIn() = default;
WaveIn::~WaveIn() { close(); }

int WaveIn::query(uint32_t deviceId, const WaveFormatEx& format)
{
    return queryDevice(false, deviceId, format);
}

int WaveIn::open(uint32_t deviceId, const WaveFormatEx& format, WaveCallback* callback)
{
    if (d_)
        return WaveResult::Allocated;
    DeviceFormat df;
    if (const int r = checkFormat(format, df); r != WaveResult::Ok)
        return r;
    if (MemoryAudio::inUse()) {
        if (const int r = memoryOpenResult(false, deviceId); r != WaveResult::Ok)
            return r;
        auto dev = std::make_unique<MemIn>(deviceId, df.gsm, callback);
        dev->queue().postOpen();
        d_ = std::move(dev);
        return WaveResult::Ok;
    }
    auto dev = std::make_unique<QtIn>(df.gsm, callback, df.pcm);
    if (const int r = dev->open(deviceId, df); r != WaveResult::Ok)
        return r;
    dev->queue().postOpen();
    d_ = std::move(dev);
    return WaveResult::Ok;
}

bool WaveIn::isOpen() const { return d_ != nullptr; }

int WaveIn::addBuffer(WaveHeader* header)
{
    if (!d_)
        return WaveResult::InvalidHandle;
    if (!header)
        return WaveResult::InvalidParam;
    d_->add(header);
    return WaveResult::Ok;
}

int WaveIn::start()
{
    return d_ ? d_->start() : WaveResult::InvalidHandle;
}

int WaveIn::reset()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    return WaveResult::Ok;
}

int WaveIn::close()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    d_->close();
    d_.reset();
    return WaveResult::Ok;
}

WaveOut::WaveOut() = default;
WaveOut::~WaveOut() { close(); }

int WaveOut::query(uint32_t deviceId, const WaveFormatEx& format)
{
    return queryDevice(true, deviceId, format);
}

static PlaybackRates playbackRates(const WaveFormatEx& format, const DeviceFormat& df)
{
    return {format.nAvgBytesPerSec, uint32_t(df.pcm.bytesForDuration(1000000)), uint32_t(std::max(1, df.pcm.bytesPerFrame()))};
}

void WaveOut::setBufferLength(uint32_t ms)
{
    bufferMs_ = ms;
}

int WaveOut::open(uint32_t deviceId, const WaveFormatEx& format, WaveCallback* callback)
{
    if (d_)
        return WaveResult::Allocated;
    DeviceFormat df;
    if (const int r = checkFormat(format, df); r != WaveResult::Ok)
        return r;
    const int64_t limitUs = int64_t(bufferMs_) * 1000;
    if (MemoryAudio::inUse()) {
        if (const int r = memoryOpenResult(true, deviceId); r != WaveResult::Ok)
            return r;
        auto dev = std::make_unique<MemOut>(deviceId, df.gsm, callback, playbackRates(format, df), limitUs, df.pcm);
        dev->queue().setLateLimit(int64_t(lateLimitMs_) * 1000, df.pcm);
        dev->queue().postOpen();
        d_ = std::move(dev);
        return WaveResult::Ok;
    }
    auto dev = std::make_unique<QtOut>(df.gsm, callback, df.pcm, playbackRates(format, df), limitUs, continuous_,
                                       int64_t(aheadMs_) * 1000);
    dev->queue().setLateLimit(continuous_ ? int64_t(lateLimitMs_) * 1000 : 0, df.pcm);
    if (const int r = dev->open(deviceId, df); r != WaveResult::Ok)
        return r;
    dev->queue().postOpen();
    d_ = std::move(dev);
    return WaveResult::Ok;
}

bool WaveOut::isOpen() const { return d_ != nullptr; }

int WaveOut::write(WaveHeader* header)
{
    if (!d_)
        return WaveResult::InvalidHandle;
    if (!header)
        return WaveResult::InvalidParam;
    d_->write(header);
    return WaveResult::Ok;
}

int WaveOut::reset()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    return WaveResult::Ok;
}

int WaveOut::close()
{
    if (!d_)
        return WaveResult::InvalidHandle;
    d_->reset();
    d_->close();
    d_.reset();
    return WaveResult::Ok;
}

static QStringList deviceNames(bool output)
{
    AudioThread& t = audioThread();
    auto names = std::make_shared<QStringList>();
    const int r = onAudioThread([names, output] {
        if (const int g = audioThread().gate(); g != WaveResult::Ok)
            return g;
        for (const QAudioDevice& d : output ? QMediaDevices::audioOutputs() : QMediaDevices::audioInputs())
            *names << d.description();
        return WaveResult::Ok;
    });
    std::lock_guard lock(t.m);
    QStringList& known = output ? t.outputNames : t.inputNames;
    if (r == WaveResult::Ok)
        known = *names;
    return known;
}

QStringList waveInDeviceNames()
{
    return deviceNames(false);
}

QStringList waveOutDeviceNames()
{
    return deviceNames(true);
}

void whenSoundServerAnswers(QObject* context, std::function<void()> f)
{
    if (!context || !f)
        return;
    const auto answering = [] {
        if (MemoryAudio::inUse()) {
            std::lock_guard lock(memory().m);
            return memory().answering;
        }
        return audioThread().failure() == WaveResult::Ok;
    };
    // Once, whether through the notice or because it answers already.
    auto once = std::make_shared<std::atomic<bool>>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto call = [once, connection, f = std::move(f)] {
        if (once->exchange(true))
            return;
        QObject::disconnect(*connection);
        f();
    };
    *connection = QObject::connect(&answeringNotice(), &SoundServerNotice::answering, context, call, Qt::QueuedConnection);
    // Looked at after connecting, so that an answer in between is not missed.
    if (answering())
        QMetaObject::invokeMethod(context, call, Qt::QueuedConnection);
}

QString soundServerReason(int result)
{
    switch (result) {
    case WaveResult::NotAnswering:
        return QStringLiteral("The sound server does not answer.");
    case WaveResult::NoServer:
        return QStringLiteral("No sound server is running.");
    case WaveResult::Stuck:
        return QStringLiteral("The sound server went away during an open; sound returns once the program is started again.");
    default:
        return {};
    }
}

void onSoundServerState(QObject* context, std::function<void(int state)> f)
{
    if (!context || !f)
        return;
    QObject::connect(&answeringNotice(), &SoundServerNotice::stateChanged, context, [f = std::move(f)](int state) { f(state); },
                     Qt::QueuedConnection);
}

int64_t waveClockUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void holdAudioThread(int ms)
{
    QMetaObject::invokeMethod(audioThread().context, [ms] { QThread::msleep(ulong(std::max(0, ms))); }, Qt::QueuedConnection);
}

void holdAudioSetUps(int ms)
{
    setUpHoldMs = std::max(0, ms);
}

LiveAudioObjects liveAudioObjects()
{
    const LiveCounts& c = liveCounts();
    return {c.sinks.load(), c.sources.load(), c.workers.load()};
}

// --- MemoryAudio ----------------------------------------------------------------------------

void MemoryAudio::use(bool on)
{
    std::lock_guard lock(memory().m);
    memory().on = on;
    memory().openResults.clear();
    memory().startResults.clear();
    memory().attempts.clear();
    memory().answering = true;
    memory().state = WaveResult::Ok;
}

bool MemoryAudio::inUse()
{
    std::lock_guard lock(memory().m);
    return memory().on;
}

MemoryWaveIn* MemoryAudio::input(uint32_t deviceId)
{
    std::lock_guard lock(memory().m);
    auto it = memory().inputs.find(deviceId);
    return it == memory().inputs.end() ? nullptr : it->second;
}

MemoryWaveOut* MemoryAudio::output(uint32_t deviceId)
{
    std::lock_guard lock(memory().m);
    auto it = memory().outputs.find(deviceId);
    return it == memory().outputs.end() ? nullptr : it->second;
}

void MemoryAudio::setOpenResult(bool output, uint32_t deviceId, int result)
{
    std::lock_guard lock(memory().m);
    memory().openResults[{output, deviceId}] = result;
}

void MemoryAudio::setStartResult(uint32_t deviceId, int result)
{
    std::lock_guard lock(memory().m);
    memory().startResults[deviceId] = result;
}

void MemoryAudio::setSoundServerAnswering(bool on)
{
    setSoundServerState(on ? WaveResult::Ok : WaveResult::NotAnswering);
}

void MemoryAudio::setSoundServerState(int state)
{
    bool changed = false;
    {
        std::lock_guard lock(memory().m);
        memory().answering = state == WaveResult::Ok;
        changed = std::exchange(memory().state, state) != state;
    }
    if (changed)
        Q_EMIT answeringNotice().stateChanged(state);
    if (state == WaveResult::Ok)
        Q_EMIT answeringNotice().answering();
}

int MemoryAudio::attempts(bool output, uint32_t deviceId)
{
    std::lock_guard lock(memory().m);
    auto it = memory().attempts.find({output, deviceId});
    return it == memory().attempts.end() ? 0 : it->second;
}

} // namespace vx
