// The judge of a take (tests/keying/TakeJudge.h) on the real path, from what the sound server
// itself reports: a tone of ours handed over late (the audio thread held up while the server
// holds only a few milliseconds of it) is ours, a hole the server makes in a tone it holds whole
// (our stream muted at the server for a moment) is the server's.
#include "platform/AudioDevice.h"
#include "tests/keying/TakeJudge.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/remote/PulseTest.h"
#include "tests/support/Wait.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr int ToneMs = 4000;
constexpr int ToneSamples = ToneMs * 8; // at 8000/s

class Played : public vx::WaveCallback {
public:
    void waveMessage(vx::WaveMessage message, vx::WaveHeader*) override { done += message == vx::WaveMessage::OutDone; }
    int done = 0;
};

// A take of a tone of ToneMs at 8000/s on the null sink, in blocks of 100 ms and 100 ms of
// silence handed to a playback device at once (`ahead`: with the tone's length of play-ahead, so
// the sound server holds it whole), `meanwhile` called 700 ms into it with the recording so far,
// judged as one element.  Nothing when parec did not start.
std::optional<vxtest::TakeVerdict> ToneTake(bool ahead, const std::function<void(const vxtest::MonitorRecorder&)>& meanwhile)
{
    const int sink = vxtest::DeviceIndex(true, QStringLiteral("NullSink"));
    EXPECT_GE(sink, 0) << vx::waveOutDeviceNames().join(", ").toStdString();
    vxtest::TakeWatch watch;
    vxtest::MonitorRecorder rec;
    if (!rec.Start())
        return std::nullopt;
    EXPECT_TRUE(vxtest::waitUntil([&] { return rec.captured.size() >= 3200; }, 10000));
    Played played;
    vx::WaveOut out;
    if (ahead)
        out.setPlayAhead(ToneMs);
    EXPECT_EQ(out.open(uint32_t(sink), vx::pcmWaveFormat(8000, 1, 16), &played), vx::WaveResult::Ok);
    std::vector<std::unique_ptr<vx::WaveHeader>> blocks;
    for (int at = 0; at < ToneSamples; at += 800) {
        auto h = std::make_unique<vx::WaveHeader>();
        h->data.resize(1600);
        auto* p = reinterpret_cast<int16_t*>(h->data.data());
        for (int i = 0; i < 800; ++i)
            p[i] = int16_t(std::lround(8000 * std::sin(2 * M_PI * 700 * (at + i) / 8000.0)));
        h->bufferLength = 1600;
        out.write(h.get());
        blocks.push_back(std::move(h));
    }
    // Silence after it, as a file player ends: PipeWire plays nothing of the last few
    // milliseconds a stream is given when they are less than it asks for.
    auto silence = std::make_unique<vx::WaveHeader>();
    silence->data.assign(1600, 0);
    silence->bufferLength = 1600;
    out.write(silence.get());
    blocks.push_back(std::move(silence));
    vxtest::spin(700);
    meanwhile(rec);
    // Closed once the server says it played the tone: a close drops what it still holds.
    EXPECT_TRUE(vxtest::waitUntil([&] { return played.done == int(blocks.size()) && watch.PlayedOut(); }, 10000));
    vxtest::WaitUntilHeardOut(rec.captured, 5000);
    rec.Stop();
    out.close();
    return watch.Judge(vxtest::Samples(rec.captured), vxtest::Elements{{ToneSamples}});
}

} // namespace

TEST(TakeJudgePulse, OurToneHandedOverLateIsOurs)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    for (int take = 0; take < 2; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        // Live sound: the server holds a few tens of milliseconds of it.
        const std::optional<vxtest::TakeVerdict> v = ToneTake(false, [](const vxtest::MonitorRecorder&) { vx::holdAudioThread(200); });
        if (!v)
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        if (HasFailure())
            return;
        EXPECT_EQ(v->verdict, vxtest::HoleVerdict::Ours) << v->why << "; " << v->report;
        EXPECT_NE(v->why.find("sound handed over late"), std::string::npos) << v->why << "; " << v->report;
    }
}

TEST(TakeJudgePulse, AHoleTheServerMadeInAToneItHeldIsTheServers)
{
    VX_REQUIRE_PULSE();
    vx::MemoryAudio::use(false);
    for (int take = 0; take < 2; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        const std::optional<vxtest::TakeVerdict> v = ToneTake(true, [](const vxtest::MonitorRecorder& rec) {
            // Our stream, the one playing 8000/s mono on the server, muted there until the
            // monitor has been silent 20 ms (a busy machine runs pactl late).
            const QString inputs = vxtest::pactl({"list", "short", "sink-inputs"});
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)\\s.*s16le 1ch 8000Hz"),
                                                                 QRegularExpression::MultilineOption)
                                                  .match(inputs);
            ASSERT_TRUE(m.hasMatch()) << inputs.toStdString();
            vxtest::pactl({"set-sink-input-mute", m.captured(1), "1"});
            vxtest::waitUntil([&] {
                const std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(vxtest::Samples(rec.captured));
                return runs.size() > 2 && !runs.back().tone && runs.back().samples >= 160;
            }, 2000);
            vxtest::pactl({"set-sink-input-mute", m.captured(1), "0"});
        });
        if (!v)
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        if (HasFailure())
            return;
        EXPECT_EQ(v->verdict, vxtest::HoleVerdict::Servers) << v->why << "; " << v->report;
    }
}
