// The CW sidetone on a busy machine.  Text is handed to the sidetone one character at a time,
// each as the keyer would echo it (when the one before it has been keyed), onto a null sink of
// this process's own on the test sound server; the sink's monitor is recorded (parec) and read
// back as Morse.  Run it pinned to few cores beside busy loops, several at once, e.g.
//   taskset -c 0,1 yes >/dev/null &  taskset -c 0,1 yes >/dev/null &
//   taskset -c 0,1 build/bench/vx_bench_sidetone_load & taskset -c 0,1 build/bench/vx_bench_sidetone_load
// and, as on a machine too busy to run the sound server in time, with the sound server stopped
// and let go on in turn meanwhile (kill -STOP and -CONT of its process every 40 ms).
// What the sidetone cannot play in time it drops, whole characters only: every letter heard is
// a letter sent, in its order, and every tone heard is a whole element.
//
// Targets: no letter heard that was not sent, no element cut, no take without a letter.
// Reported: characters and elements sent and heard.
// Usage: vx_bench_sidetone_load [--takes N] [--wpm N] [--text TEXT]
// Exit code 0 when every target is met, 1 when one is missed, 2 when no sound server with the
// test null sink runs (scripts/pulse-start.sh starts one).
#include "BenchTargets.h"
#include "BenchWait.h"
#include "keying/CWSidetone.h"
#include "platform/AudioDevice.h"
#include "tests/keying/KeyingTestUtils.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/PulseTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Samples of a character at the speed, as the sidetone renders it.
int CharacterSamples(QChar c, int wpm)
{
    Sidetone::TSineTable table;
    Sidetone::BuildSineTable(table, 2);
    std::vector<int16_t> samples;
    return Sidetone::RenderCharacter(c, Sidetone::DotLength(wpm), 0, 700, table, samples) / 2;
}

struct THeard {
    int letters = 0;  // letters heard
    int changed = 0;  // of them, not the next sent letter (or one after it)
    int elements = 0; // tones heard
    int cut = 0;      // of them, neither a dot nor a dash
    QString text;
};

// Reads the recording: letters split at gaps of more than two dots; each must be a sent letter,
// in order.
THeard Judge(const std::vector<double>& x, const QString& sent, int dot)
{
    QString letters = sent;
    letters.remove(QLatin1Char(' '));
    QStringList patterns;
    for (QChar c : letters)
        patterns << Sidetone::MorsePattern(c);
    THeard heard;
    qsizetype next = 0;
    QString pattern;
    const auto letter = [&] {
        if (pattern.isEmpty())
            return;
        ++heard.letters;
        const qsizetype at = patterns.indexOf(pattern, next);
        if (at < 0) {
            ++heard.changed;
            heard.text += QStringLiteral("[%1]").arg(pattern);
        } else {
            heard.text += letters.at(at);
            next = at + 1;
        }
        pattern.clear();
    };
    for (const vxtest::ToneRun& r : vxtest::ToneRuns(x)) {
        if (r.tone) {
            ++heard.elements;
            const bool dotLong = std::abs(r.samples - dot) <= dot / 5;
            const bool dashLong = std::abs(r.samples - 3 * dot) <= dot / 5;
            if (!dotLong && !dashLong)
                ++heard.cut;
            pattern += r.samples > 2 * dot ? QLatin1Char('-') : QLatin1Char('.');
        } else if (r.samples > 2 * dot) {
            letter();
        }
    }
    letter();
    return heard;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int takes = 8;
    int wpm = 25;
    QString text = QStringLiteral("PARIS MOM 73");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--takes"))
            takes = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--wpm"))
            wpm = std::max(5, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--text"))
            text = QString::fromLocal8Bit(argv[i + 1]).toUpper();
    }
    if (!vxtest::pulseReachable()) {
        std::fprintf(stderr, "no sound server: source scripts/test-env.sh, then run scripts/pulse-start.sh\n");
        return 2;
    }
    // A sink of this process's own, so that several of these can run at once; made before the
    // devices are first listed.
    const QString sinkName = QStringLiteral("vxsidetone%1").arg(::getpid());
    const QString description = QStringLiteral("SidetoneBench%1").arg(::getpid());
    bool loaded = false;
    const QString module = vxtest::pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=") + sinkName, QStringLiteral("rate=48000"),
                                          QStringLiteral("sink_properties=device.description=") + description},
                                         &loaded)
                               .trimmed();
    if (!loaded) {
        std::fprintf(stderr, "no null sink could be made on the sound server\n");
        return 2;
    }
    int exitCode = 0;
    {
        QGuiApplication app(argc, argv);
        TBenchTargets targets;
        const int sink = vxtest::DeviceIndex(true, description);
        if (sink < 0) {
            targets.Fail("the sink " + description.toStdString() + " is not listed");
        } else {
            TCWSidetone st;
            st.SetDeviceID(uint32_t(sink));
            st.SetSpeed(wpm);
            st.SetVolume(2);
            st.Open();
            BenchWait([&] { return st.Active(); }, 10000);
            if (!st.Active())
                targets.Fail("the sidetone did not open");
            int sentLetters = 0, sentElements = 0;
            for (QChar c : text) {
                sentLetters += c != QLatin1Char(' ');
                sentElements += int(Sidetone::MorsePattern(c).size());
            }
            THeard all;
            int silentTakes = 0;
            for (int take = 0; take < takes && st.Active(); ++take) {
                vxtest::MonitorRecorder rec;
                if (!rec.Start(sinkName + QStringLiteral(".monitor"))) {
                    targets.Fail("parec (pulseaudio-utils) did not start");
                    break;
                }
                // A new sink's monitor sets in a while after its first listener.
                BenchWait([&] { return rec.captured.size() >= 2 * Sidetone::SampleRate * 3 / 10; }, 10000);
                // The keyer's echo: each character as the one before it has been keyed.
                QElapsedTimer keyed;
                keyed.start();
                qint64 dueMs = 0;
                for (QChar c : text) {
                    BenchWait([&] { return keyed.elapsed() >= dueMs; });
                    st.Send(QString(c));
                    dueMs += qint64(CharacterSamples(c, wpm)) * 1000 / Sidetone::SampleRate;
                }
                BenchWait([&] { return keyed.elapsed() >= dueMs + 1500; });
                rec.Stop();
                const THeard heard = Judge(vxtest::Samples(rec.captured), text, Sidetone::DotLength(wpm));
                std::printf("take %2d: heard %-14s %2d of %2d letters, %2d of %2d elements, %d changed, %d cut\n", take + 1,
                            qPrintable(heard.text), heard.letters, sentLetters, heard.elements, sentElements,
                            heard.changed, heard.cut);
                std::fflush(stdout);
                all.letters += heard.letters;
                all.changed += heard.changed;
                all.elements += heard.elements;
                all.cut += heard.cut;
                silentTakes += heard.letters == 0;
            }
            std::printf("letters heard %d of %d, elements heard %d of %d\n", all.letters, sentLetters * takes,
                        all.elements, sentElements * takes);
            targets.Count("letters heard that were not sent", all.changed, 0);
            targets.Count("elements cut", all.cut, 0);
            targets.Count("takes without a letter heard", silentTakes, 0);
            st.Close();
        }
        exitCode = targets.ExitCode();
    }
    vxtest::pactl({QStringLiteral("unload-module"), module});
    return exitCode;
}
