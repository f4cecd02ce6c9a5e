#include "platform/QtCapture.h"

#include "platform/AudioThread.h"
#include "platform/StreamRecovery.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace vx::audio_detail {

namespace {

// The sound server's buffer: short, so the capture path adds little latency.
constexpr int SourceBufferUs = 10000;

} // namespace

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

int QtIn::open(uint32_t deviceId, const DeviceFormat& df)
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

int QtIn::start()
{
    if (!worker_)
        return WaveResult::InvalidHandle;
    // A start that ends late needs nothing given back: the worker is this device's, and
    // its close, queued behind the start, deletes it.
    return onAudioThread([w = worker_] { return w->start(); });
}

void QtIn::reset()
{
    if (worker_)
        QMetaObject::invokeMethod(worker_, [w = worker_] { w->stop(); }, Qt::QueuedConnection);
    queue_->returnAll();
}

void QtIn::close()
{
    if (!worker_)
        return;
    queue_->close();
    worker_->deleteLater();
    worker_ = nullptr;
}

} // namespace vx::audio_detail
