// A process that uses sound and ends, for the sound connection's tests.
//   end <ms> <leave>: opens a playback and a capture on the default devices, plays and records
//     for ms, and returns from main; with leave 1 its devices are still open then.  Prints
//     "ended".
//   killed <pid>: plays into the default sink, kills the sound server (pid) with SIGKILL while
//     the playback holds blocks, writes as many again, and waits until every block came back;
//     prints "ended <returned>/<written>" after its close.
#include "platform/AudioDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

vx::WaveFormatEx Pcm16()
{
    return vx::pcmWaveFormat(8000, 1, 16);
}

class Counter : public vx::WaveCallback {
public:
    void waveMessage(vx::WaveMessage message, vx::WaveHeader* h) override
    {
        if (message == vx::WaveMessage::OutDone)
            ++returned;
        else if (message == vx::WaveMessage::InData && in && in->isOpen()) {
            h->bytesRecorded = 0;
            in->addBuffer(h);
        }
    }
    vx::WaveIn* in = nullptr;
    int returned = 0;
};

void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Opens as an owner of a device does: a sound server that does not answer within the open's
// bound (a busy machine) is waited for, and the open tried again once it answers.
template <typename Device>
int openWhenAnswering(Device& device, vx::WaveCallback* callback)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const int r = device.open(vx::WaveMapper, Pcm16(), callback);
        if ((r != vx::WaveResult::NotAnswering && r != vx::WaveResult::NoServer) || t.elapsed() > 30000)
            return r;
        bool answers = false;
        QObject waiter;
        vx::whenSoundServerAnswers(&waiter, [&answers] { answers = true; });
        while (!answers && t.elapsed() < 30000)
            runFor(10);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    std::vector<vx::WaveHeader> blocks(60);
    for (vx::WaveHeader& b : blocks) {
        b.data.assign(320, char(0)); // 10 ms
        b.bufferLength = 320;
    }
    auto* counter = new Counter;
    if (mode == "end") {
        const int ms = std::atoi(argv[2]);
        const bool leave = argc > 3 && std::atoi(argv[3]) != 0;
        auto* out = new vx::WaveOut;
        auto* in = new vx::WaveIn;
        counter->in = in;
        if (openWhenAnswering(*out, counter) != vx::WaveResult::Ok || openWhenAnswering(*in, counter) != vx::WaveResult::Ok)
            return 3;
        for (int i = 0; i < 4; ++i)
            in->addBuffer(&blocks[size_t(i)]);
        in->start();
        for (size_t i = 4; i < blocks.size(); ++i)
            out->write(&blocks[i]);
        runFor(ms);
        if (!leave) {
            delete in;
            delete out;
        }
        std::puts("ended");
        return 0;
    }
    if (mode == "killed") {
        const pid_t server = pid_t(std::atol(argv[2]));
        vx::WaveOut out;
        if (openWhenAnswering(out, counter) != vx::WaveResult::Ok)
            return 3;
        for (size_t i = 0; i < blocks.size() / 2; ++i)
            out.write(&blocks[i]);
        ::kill(server, SIGKILL);
        for (size_t i = blocks.size() / 2; i < blocks.size(); ++i) {
            out.write(&blocks[i]);
            runFor(10);
        }
        QElapsedTimer t;
        t.start();
        while (counter->returned < int(blocks.size()) && t.elapsed() < 5000)
            runFor(10);
        out.close();
        std::printf("ended %d/%d\n", counter->returned, int(blocks.size()));
        return 0;
    }
    return 2;
}
