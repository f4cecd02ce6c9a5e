// The judge of a take (TakeJudge.h) on takes made up here: a hole of ours (sound lost before it
// was handed over, or handed over late) is never excused, the sound server's hole in sound it
// held is, and an underflow in the silence between characters is harmless.
#include "keying/CWSidetone.h"
#include "tests/keying/TakeJudge.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>

// Named, so that these helpers meet no other file's in a unity batch.
namespace judge_test {

// A stream as this process hands it over: its sound, and where each write ends (frames).
struct Stream {
    uint32_t rate = Sidetone::SampleRate;
    std::vector<int16_t> sound;
    std::vector<int64_t> writeEnds;

    void Silence(int ms)
    {
        // A continuous device's silence goes as the server asks: 20 ms at a time.
        for (int left = ms; left > 0; left -= 20)
            Add(std::vector<int16_t>(size_t(int64_t(std::min(left, 20)) * rate / 1000), 0));
    }
    void Add(const std::vector<int16_t>& pcm)
    {
        sound.insert(sound.end(), pcm.begin(), pcm.end());
        writeEnds.push_back(int64_t(sound.size()));
    }
    // A write split in two at frame `at` (the second part handed over later).
    void Split(int64_t at)
    {
        writeEnds.insert(std::upper_bound(writeEnds.begin(), writeEnds.end(), at), at);
    }
    vx::PlaybackTap Tapped() const
    {
        vx::PlaybackTap tap;
        int64_t from = 0;
        for (int64_t end : writeEnds) {
            vx::PlaybackWrite w;
            w.stream = 1;
            w.frame = from;
            w.frames = end - from;
            w.rate = rate;
            w.channels = 1;
            if (std::any_of(sound.begin() + from, sound.begin() + end, [](int16_t v) { return v != 0; }))
                w.pcm = QByteArray(reinterpret_cast<const char*>(sound.data() + from), qsizetype(w.frames * 2));
            tap.writes.push_back(w);
            from = end;
        }
        return tap;
    }
    // The server's report of the stream running dry at frame `at` (in microseconds, rounded down
    // as the audio layer gives it).
    vx::PlaybackUnderflow DryAt(int64_t at) const { return {1, at * 1000000 / rate, 0}; }
    // Where the n-th tone starts (frames).
    int64_t Tone(int n) const
    {
        int64_t at = 0;
        for (const vxtest::ToneRun& r : vxtest::ToneRuns(Heard(), int(rate))) {
            if (r.tone && n-- == 0)
                return at;
            at += r.samples;
        }
        return -1;
    }
    std::vector<double> Heard() const { return std::vector<double>(sound.begin(), sound.end()); }
};

// The sidetone's text at 20 WPM as its device hands it over: 200 ms of silence, a block per
// character, then silence.
Stream Keyed(const QString& text)
{
    Sidetone::TSineTable table;
    Sidetone::BuildSineTable(table, 4);
    Stream s;
    s.Silence(200);
    for (const QChar c : text) {
        // As the sidetone hands a character over: its silence at the start, taken from the
        // silence it ends with.
        std::vector<int16_t> rendered;
        const size_t n = size_t(Sidetone::RenderCharacter(c, Sidetone::DotLength(20), 0, 700, table, rendered) / 2);
        std::vector<int16_t> pcm(n, 0);
        std::copy_n(rendered.begin(), n - size_t(Sidetone::LeadInSamples), pcm.begin() + Sidetone::LeadInSamples);
        s.Add(pcm);
    }
    s.Silence(600);
    return s;
}

// A message file of one 1.5 s tone at 22.05 kHz as its device hands it over: in 100 ms blocks,
// then 50 ms of silence.
Stream File()
{
    Stream s;
    s.rate = 22050;
    constexpr size_t Frames = 22050 * 3 / 2;
    for (size_t at = 0; at < Frames; at += 2205) {
        std::vector<int16_t> block;
        for (size_t i = at; i < std::min(Frames, at + 2205); ++i)
            block.push_back(int16_t(std::lround(12000 * std::sin(2 * M_PI * 1000 * double(i) / 22050))));
        s.Add(block);
    }
    s.Silence(50);
    return s;
}

// As heard at 8000/s.
std::vector<double> At8000(const std::vector<double>& x, uint32_t rate)
{
    std::vector<double> out;
    for (size_t i = 0; i * rate / 8000 < x.size(); ++i)
        out.push_back(x[i * rate / 8000]);
    return out;
}

void Zero(std::vector<double>& x, int64_t at, int64_t n)
{
    std::fill_n(x.begin() + at, n, 0.0);
}

void InsertSilence(std::vector<double>& x, int64_t at, int64_t n)
{
    x.insert(x.begin() + at, size_t(n), 0.0);
}

struct Judged {
    std::vector<double> heard; // at the stream's rate
    vx::PlaybackTap tapped;
    std::vector<vx::PlaybackUnderflow> underflows;
    uint32_t rate = 8000;
};

struct Case {
    const char* name;
    std::function<Judged()> take;
    vxtest::Elements elements;
    vxtest::HoleVerdict verdict;
    const char* why; // a part of the verdict's reason
};
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const int Dot = Sidetone::DotLength(20);
const int64_t Ms = 8; // frames of a millisecond at 8000/s

// T E S T: tone 0 is T's dash, 1 E's dot, 2–4 the dots of S, 5 the last T's dash.
const Stream Test = Keyed("TEST");

// Where the write of the character with that tone starts.
int64_t BlockBefore(const Stream& s, int tone)
{
    const int64_t first = s.Tone(tone);
    int64_t at = 0;
    for (int64_t end : s.writeEnds)
        if (end <= first)
            at = end;
    return at;
}

const std::vector<Case> Cases{
    {"WholeTake",
     [] {
         return Judged{Test.Heard(), Test.Tapped(), {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Whole, ""},
    {"OursZeroedBeforeHandedOver",
     [] {
         Stream s = Test;
         std::fill_n(s.sound.begin() + s.Tone(0) + 10 * Ms, 15 * Ms, int16_t(0));
         return Judged{s.Heard(), s.Tapped(), {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Ours, "sound lost before it was handed over"},
    {"OursLeftOutBeforeHandedOver",
     [] {
         // 15 ms of T's dash left out: every write from there on ends that much earlier.
         Stream s = Test;
         const int64_t from = s.Tone(0) + 10 * Ms;
         s.sound.erase(s.sound.begin() + from, s.sound.begin() + from + 15 * Ms);
         for (int64_t& end : s.writeEnds)
             end -= end > from ? 15 * Ms : 0;
         return Judged{s.Heard(), s.Tapped(), {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Ours, "sound lost before it was handed over"},
    {"OursHandedOverLateInsideAnElement",
     [] {
         // The last T's dash handed over in two writes, the second after the stream ran dry.
         Stream s = Test;
         const int64_t at = s.Tone(5) + 100 * Ms;
         s.Split(at);
         std::vector<double> heard = s.Heard();
         InsertSilence(heard, at, 40 * Ms);
         return Judged{heard, s.Tapped(), {s.DryAt(at)}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Ours, "sound handed over late"},
    {"AnUnderflowBetweenCharactersIsHarmless",
     [] {
         // The stream ran dry after E, in the silence before S, and played on later.
         const int64_t at = BlockBefore(Test, 2);
         std::vector<double> heard = Test.Heard();
         InsertSilence(heard, at, 80 * Ms);
         return Judged{heard, Test.Tapped(), {Test.DryAt(at)}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Whole, ""},
    {"ServersHoleInSoundItHeld",
     [] {
         // A graph cycle of S's second dot replaced with silence.
         std::vector<double> heard = Test.Heard();
         Zero(heard, Test.Tone(3) + 25 * Ms, 10 * Ms);
         return Judged{heard, Test.Tapped(), {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Servers, "a hole the sound server made in sound it held"},
    {"ServersLossAtAnElementsEnd",
     [] {
         // The last 8 ms of T's dash lost, no gap: what follows comes that much earlier.
         std::vector<double> heard = Test.Heard();
         const int64_t end = Test.Tone(0) + 3 * Dot;
         heard.erase(heard.begin() + end - 8 * Ms, heard.begin() + end);
         return Judged{heard, Test.Tapped(), {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Servers, "a hole the sound server made in sound it held"},
    {"ServersHoleBesideAnUnderflowBetweenCharacters",
     [] {
         const int64_t at = BlockBefore(Test, 2);
         std::vector<double> heard = Test.Heard();
         Zero(heard, Test.Tone(5) + 60 * Ms, 10 * Ms);
         InsertSilence(heard, at, 80 * Ms);
         return Judged{heard, Test.Tapped(), {Test.DryAt(at)}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Servers, "a hole the sound server made in sound it held"},
    {"ServersHoleBesideALateElementOfOursIsOurs",
     [] {
         // A hole the server made in E, and an element of ours handed over late in the last T.
         Stream s = Test;
         const int64_t at = s.Tone(5) + 100 * Ms;
         s.Split(at);
         std::vector<double> heard = s.Heard();
         InsertSilence(heard, at, 40 * Ms);
         Zero(heard, s.Tone(1) + 25 * Ms, 10 * Ms);
         return Judged{heard, s.Tapped(), {s.DryAt(at)}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Ours, "sound handed over late"},
    {"AHoleWhereTheTapKeptNotAllIsNotExcused",
     [] {
         std::vector<double> heard = Test.Heard();
         Zero(heard, Test.Tone(3) + 25 * Ms, 10 * Ms);
         vx::PlaybackTap tapped = Test.Tapped();
         tapped.full = true;
         return Judged{heard, tapped, {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Ours, "nothing shows to be the sound server's"},
    {"AHoleWithNothingHandedOverIsNotExcused",
     [] {
         std::vector<double> heard = Test.Heard();
         Zero(heard, Test.Tone(3) + 25 * Ms, 10 * Ms);
         return Judged{heard, {}, {}};
     },
     {{Dot, 3 * Dot}}, vxtest::HoleVerdict::Ours, "nothing was handed over"},
    // A message file: one element of 1.5 s, at 22.05 kHz.
    {"FileWhole",
     [] {
         const Stream f = File();
         // The stream ran dry after its last silence, as it ends.
         return Judged{f.Heard(), f.Tapped(), {f.DryAt(int64_t(f.sound.size()))}, f.rate};
     },
     {{12000}}, vxtest::HoleVerdict::Whole, ""},
    {"FileHandedOverLate",
     [] {
         const Stream f = File();
         // Ran dry after its seventh block: where the eighth was to start.
         const int64_t at = f.writeEnds[6];
         std::vector<double> heard = f.Heard();
         InsertSilence(heard, at, 2205);
         return Judged{heard, f.Tapped(), {f.DryAt(at)}, f.rate};
     },
     {{12000}}, vxtest::HoleVerdict::Ours, "sound handed over late"},
    {"FileZeroedBeforeHandedOver",
     [] {
         Stream f = File();
         std::fill_n(f.sound.begin() + 661, 331, int16_t(0));
         return Judged{f.Heard(), f.Tapped(), {}, f.rate};
     },
     {{12000}}, vxtest::HoleVerdict::Ours, "sound lost before it was handed over"},
    {"FileServersHole",
     [] {
         const Stream f = File();
         std::vector<double> heard = f.Heard();
         Zero(heard, 11025, 221);
         return Judged{heard, f.Tapped(), {}, f.rate};
     },
     {{12000}}, vxtest::HoleVerdict::Servers, "a hole the sound server made in sound it held"},
    {"FileServersHoleClosedOnceItRanDry",
     [] {
         // Closed (flushed) once the server had said it ran dry after the file's end.
         const Stream f = File();
         std::vector<double> heard = f.Heard();
         Zero(heard, 11025, 221);
         vx::PlaybackTap tapped = f.Tapped();
         tapped.flushes.push_back({1, int64_t(f.sound.size()), 1});
         return Judged{heard, tapped, {f.DryAt(int64_t(f.sound.size()))}, f.rate};
     },
     {{12000}}, vxtest::HoleVerdict::Servers, "a hole the sound server made in sound it held"},
    {"FileClosedWhileTheServerHeldItIsNotExcused",
     [] {
         // Closed (flushed) before the server said it ran dry: its end is not heard.
         const Stream f = File();
         std::vector<double> heard = f.Heard();
         heard.resize(heard.size() - 22050 / 5);
         vx::PlaybackTap tapped = f.Tapped();
         tapped.flushes.push_back({1, int64_t(f.sound.size()), 1});
         return Judged{heard, tapped, {}, f.rate};
     },
     {{12000}}, vxtest::HoleVerdict::Ours, "was flushed while the server may have held sound of ours"},
};

} // namespace judge_test

class TakeJudge : public ::testing::TestWithParam<judge_test::Case> {};

TEST_P(TakeJudge, TellsOursFromTheSoundServers)
{
    const judge_test::Case& c = GetParam();
    const judge_test::Judged j = c.take();
    const vxtest::TakeVerdict v = vxtest::JudgeTake(judge_test::At8000(j.heard, j.rate), j.tapped, j.underflows, c.elements);
    EXPECT_EQ(v.verdict, c.verdict) << v.why << "; " << v.report;
    EXPECT_NE(v.why.find(c.why), std::string::npos) << v.why;
}

INSTANTIATE_TEST_SUITE_P(Takes, TakeJudge, ::testing::ValuesIn(judge_test::Cases),
                         [](const ::testing::TestParamInfo<judge_test::Case>& info) { return std::string(info.param.name); });
