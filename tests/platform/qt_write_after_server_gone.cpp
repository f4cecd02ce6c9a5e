// A Qt playback stream written to after its sound server went away, before Qt has told the
// stream so, and the event loop run afterwards, as the audio thread runs it: Qt then lets go of
// the lost connection, and at the end of the process of itself.  Linked with the audio layer.
// Prints "ended" when a write failed and the process still came to its end.
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const pid_t server = pid_t(std::atol(argv[1]));
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
    QIODevice* io = sink.start();
    if (!io) {
        std::fputs("no playback stream\n", stderr);
        return 2;
    }
    const QByteArray block(1600, '\0');
    io->write(block);
    ::kill(server, SIGKILL);
    // Qt learns of the loss on its own thread and tells the sink through this thread's event
    // loop, which does not run meanwhile: these writes fail inside the sound server's library.
    int failed = 0;
    for (int i = 0; i < 100 && failed < 3; ++i) {
        QThread::msleep(20);
        if (io->write(block) <= 0)
            ++failed;
    }
    QTimer::singleShot(4000, &app, &QCoreApplication::quit);
    app.exec();
    std::puts(failed > 0 ? "ended" : "no write failed");
    return failed > 0 ? 0 : 3;
}
