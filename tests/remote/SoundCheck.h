#pragma once
// Sound at the devices of a sound server of a test's own, judged outside this process's audio
// layer: a tone played into a sink by the sound server's own client (pacat), and what a sink's
// monitor carries, recorded by its parec (MonitorRecorder); the strength of one frequency in
// what was heard.  For the tests and the benchmark that end and restart the sound server under
// the audio server.

#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/PulseTest.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vxtest {

inline bool SoundClientsInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty();
}

inline std::vector<double> SamplesOfPCM8(const QByteArray& pcm)
{
    std::vector<double> x;
    x.reserve(size_t(pcm.size()));
    for (char b : pcm)
        x.push_back((double(uint8_t(b)) - 128.0) * 256.0);
    return x;
}

inline std::vector<double> SamplesOfPCM16(const QByteArray& pcm)
{
    std::vector<double> x;
    x.reserve(size_t(pcm.size() / 2));
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        x.push_back(double(qFromLittleEndian<qint16>(pcm.constData() + i)));
    return x;
}

// Amplitude of freq in the strongest 100 ms of x (rate samples per second).
inline double ToneAmplitude(const std::vector<double>& x, double freq, double rate)
{
    const size_t window = size_t(rate / 10);
    double best = 0;
    for (size_t at = 0; at + window <= x.size(); at += window / 2)
        best = std::max(best, tonePower(std::vector<double>(x.begin() + qsizetype(at), x.begin() + qsizetype(at + window)), freq, rate));
    return 2.0 * std::sqrt(best);
}

// 8-bit mono PCM at 8000 samples/s: the format of the remote audio link in these tests.
inline QByteArray ToneOfPCM8(double freq, int ms, int firstSample = 0)
{
    QByteArray pcm;
    pcm.reserve(8 * ms);
    for (int i = 0; i < 8 * ms; ++i)
        pcm.append(char(uint8_t(128 + std::lround(90 * std::sin(2.0 * M_PI * freq * (firstSample + i) / 8000.0)))));
    return pcm;
}

// A tone played into a sink of the sound server this process points at, by pacat: 16-bit mono
// at 8000 samples/s, for a minute.  It ends with its sound server.
class TonePlayer {
public:
    explicit TonePlayer(double freq)
    {
        QFile file(FDir.filePath("tone.raw"));
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray pcm;
        for (int i = 0; i < 8000 * 60; ++i) {
            const auto s = int16_t(std::lround(12000 * std::sin(2.0 * M_PI * freq * i / 8000.0)));
            pcm.append(char(s & 0xFF));
            pcm.append(char((s >> 8) & 0xFF));
        }
        file.write(pcm);
    }
    ~TonePlayer() { Stop(); }

    bool Start(const QString& sink)
    {
        Stop();
        FPlayer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FPlayer.start(QStringLiteral("pacat"), {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                                QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                                                QStringLiteral("--channels=1"), QStringLiteral("--device=") + sink,
                                                FDir.filePath("tone.raw")});
        return FPlayer.waitForStarted(5000);
    }
    void Stop()
    {
        if (FPlayer.state() == QProcess::NotRunning)
            return;
        FPlayer.kill();
        FPlayer.waitForFinished(5000);
    }
    bool Running() const { return FPlayer.state() != QProcess::NotRunning; }

private:
    QTemporaryDir FDir;
    QProcess FPlayer;
};

} // namespace vxtest
