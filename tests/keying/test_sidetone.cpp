// The CW sidetone: the renderer's lengths, envelope and tone, the setters' ranges, and the
// thread playing queued text on in-memory sound devices (open, close, paddles, failures, what
// it drops to keep the keying's time).
#include "keying/CWSidetone.h"
#include "platform/AudioDevice.h"
#include "tests/keying/KeyingTestUtils.h"
#include "tests/support/Wait.h"

#include <QMutex>
#include <QMutexLocker>
#include <functional>
#include <gtest/gtest.h>

using vxtest::waitUntil;

namespace {

// Sample counts of the runs of a rendering: tone (+) and silence (−).
std::vector<int> Runs(const std::vector<int16_t>& s, int count)
{
    std::vector<int> runs;
    for (int i = 0; i < count;) {
        // A tone runs until a whole period (12 samples at 700 Hz) is silent.
        int j = i;
        if (s[size_t(i)] == 0) {
            while (j < count && s[size_t(j)] == 0)
                ++j;
            // Zero crossings inside a tone are single samples.
            if (j - i > 1 || j == count) {
                runs.push_back(-(j - i));
                i = j;
                continue;
            }
        }
        j = i;
        int quiet = 0;
        while (j < count && quiet < 3) {
            quiet = s[size_t(j)] == 0 ? quiet + 1 : 0;
            ++j;
        }
        const int end = quiet >= 3 ? j - quiet : j;
        runs.push_back(end - i);
        i = end;
    }
    return runs;
}

} // namespace

TEST(SidetoneRenderer, LengthsOfCharacters)
{
    Sidetone::TSineTable table;
    Sidetone::BuildSineTable(table, 2);
    struct Case {
        QChar c;
        int speed;
        std::vector<int> runs; // in dots, (+) tone (−) silence
    };
    const Case cases[] = {
        {QLatin1Char('E'), 25, {1, -3}},                     // 384 + 384 + 768 samples = 3072 bytes
        {QLatin1Char('A'), 20, {1, -1, 3, -3}},
        {QLatin1Char(' '), 25, {-2}},                        // a space adds two dots to the letter space
        {QLatin1Char('a'), 25, {-2}},                        // outside " ".."Z": silence
        {QChar(0x00C4), 20, {1, -1, 3, -1, 1, -1, 3, -3}},  // Ä sounds as its stand-in ".-.-"
        {QLatin1Char('0'), 5, {3, -1, 3, -1, 3, -1, 3, -1, 3, -3}}, // 22 dots: longer than one buffer
    };
    for (const Case& c : cases) {
        const int D = Sidetone::DotLength(c.speed);
        std::vector<int16_t> out;
        const int bytes = Sidetone::RenderCharacter(c.c, D, 0, 700, table, out);
        int dots = 0;
        std::vector<int> expected;
        for (int r : c.runs) {
            expected.push_back(r * D);
            dots += std::abs(r);
        }
        EXPECT_EQ(bytes, dots * D * 2) << QString(c.c).toStdString();
        // Adjacent silences of the pattern merge; tone runs may lose a sample at an edge.
        const std::vector<int> runs = Runs(out, bytes / 2);
        ASSERT_EQ(runs.size(), expected.size()) << QString(c.c).toStdString();
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_NEAR(runs[i], expected[i], 2) << QString(c.c).toStdString() << " run " << i;
    }
    std::vector<int16_t> out;
    EXPECT_EQ(Sidetone::RenderCharacter(QLatin1Char('E'), 384, 0, 700, table, out), 3072);
    EXPECT_EQ(Sidetone::RenderCharacter(QLatin1Char('0'), Sidetone::DotLength(5), 0, 700, table, out), 22 * 1920 * 2);
}

TEST(SidetoneRenderer, PaddleElementsToneThenHalfDot)
{
    Sidetone::TSineTable table;
    Sidetone::BuildSineTable(table, 2);
    std::vector<int16_t> out;
    const int D = Sidetone::DotLength(20);
    ASSERT_EQ(D, 480);
    for (const auto& [c, tone] : {std::pair{'{', 480}, std::pair{'}', 1440}}) {
        const int bytes = Sidetone::RenderCharacter(QLatin1Char(c), D, 0, 700, table, out);
        EXPECT_EQ(bytes, (tone + 240) * 2);
        EXPECT_TRUE(std::all_of(out.begin() + tone, out.begin() + tone + 240, [](int16_t s) { return s == 0; }));
        EXPECT_GT(std::count_if(out.begin(), out.begin() + tone, [](int16_t s) { return s != 0; }), tone * 9 / 10);
    }
}

TEST(SidetoneRenderer, ToneHasItsPitchVolumeAndSoftEdges)
{
    Sidetone::TSineTable table;
    Sidetone::BuildSineTable(table, 4);
    std::vector<int16_t> out;
    const int D = Sidetone::DotLength(10); // 960 samples
    Sidetone::RenderCharacter(QLatin1Char('T'), D, 0, 700, table, out);
    const int n = 3 * D;
    const double peak = 4 / 8.0 * 32767;
    int crossings = 0;
    double loudest = 0;
    for (int i = 1; i < n; ++i) {
        crossings += (out[size_t(i - 1)] < 0) != (out[size_t(i)] < 0);
        loudest = std::max(loudest, std::abs(double(out[size_t(i)])));
    }
    EXPECT_NEAR(crossings, 2.0 * 700 * n / 8000, 3);
    EXPECT_NEAR(loudest, peak, peak * 0.01);
    // The first and last samples are attenuated 32 and 33 times by 8/9: near zero.
    for (int i : {0, 1, 2, n - 3, n - 2, n - 1})
        EXPECT_LT(std::abs(out[size_t(i)]), peak * 0.05) << "sample " << i;
    EXPECT_EQ(Sidetone::RenderCharacter(QLatin1Char('T'), D, 0, 700, table, out), (3 * D + 3 * D) * 2);
}

TEST(SidetoneRenderer, Patterns)
{
    const std::pair<QChar, const char*> cases[] = {
        {QLatin1Char('A'), ".-"},         {QLatin1Char('Q'), "--.-"},      {QLatin1Char('9'), "----."},
        {QLatin1Char('?'), "..--.."},     {QLatin1Char('/'), "-..-."},     {QLatin1Char('='), "-...-"},
        {QLatin1Char(':'), ""},           {QChar(0x00D6), "---."},         {QChar(0x00DC), "..--"},
        {QLatin1Char('@'), ".-.-"},       {QLatin1Char('['), ""},          {QLatin1Char('a'), ""},
    };
    for (const auto& [c, pattern] : cases)
        EXPECT_EQ(Sidetone::MorsePattern(c), QLatin1String(pattern)) << QString(c).toStdString();
}

TEST(SidetoneSetters, Ranges)
{
    TCWSidetone s;
    s.SetPitch(100);
    EXPECT_EQ(s.Pitch(), 300);
    s.SetPitch(6000);
    EXPECT_EQ(s.Pitch(), 5000);
    s.SetVolume(-3);
    EXPECT_EQ(s.Volume(), 0);
    s.SetVolume(9);
    EXPECT_EQ(s.Volume(), 8);
    s.SetSpeed(0);
    EXPECT_EQ(s.Speed(), 1);
    EXPECT_EQ(Sidetone::DotLength(0), 9600);
    s.SetSpeed(uint8_t(30));
    EXPECT_EQ(s.Speed(), 30);
    s.Send("E");
    EXPECT_EQ(s.Queued(), ""); // stopped: nothing is queued
}

// A sidetone on the in-memory output device 0, its events recorded.  The sidetone's thread sets
// a state before it raises the event for it: tests wait for the event they judge.
class SidetoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::MemoryAudio::use(true);
        Fresh();
    }
    // A new sidetone in place of the one before, its events recorded.
    void Fresh()
    {
        st = std::make_unique<TCWSidetone>();
        st->OnActive = [this](bool v) { Record(QStringLiteral("active %1").arg(v)); };
        st->OnKeyDown = [this](bool v) { Record(QStringLiteral("key %1").arg(v)); };
    }
    void TearDown() override
    {
        st.reset();
        vx::MemoryAudio::use(false);
    }
    void Record(const QString& e)
    {
        QMutexLocker lock(&mutex);
        events << e;
    }
    QStringList Events()
    {
        QMutexLocker lock(&mutex);
        return events;
    }
    void ClearEvents()
    {
        QMutexLocker lock(&mutex);
        events.clear();
    }
    // Waits until the event has been raised `count` times in all.
    bool WaitForEvent(const QString& e, int count = 1) { return waitUntil([&] { return Events().count(e) >= count; }); }
    vx::MemoryWaveOut* Device() { return vx::MemoryAudio::output(0); }
    // Opens the sidetone and waits until it reported itself active.
    void OpenAndWait()
    {
        const auto before = Events().count(QStringLiteral("active 1"));
        st->Open();
        ASSERT_TRUE(WaitForEvent(QStringLiteral("active 1"), int(before) + 1) && Device());
    }

    QMutex mutex;
    QStringList events;
    std::unique_ptr<TCWSidetone> st;
};

TEST_F(SidetoneTest, PlaysOneCharacterPerBufferUntilTheQueueIsEmpty)
{
    OpenAndWait();
    EXPECT_EQ(Events(), QStringList{"active 1"});
    st->SetSpeed(25);
    st->Send("CQ");
    ASSERT_TRUE(WaitForEvent("key 1"));
    EXPECT_EQ(Device()->queuedBlocks(), 1);
    EXPECT_TRUE(st->KeyDown());
    EXPECT_EQ(st->Queued(), "Q"); // C is rendered, Q waits for the device
    vxtest::PlayOut(2);
    ASSERT_TRUE(WaitForEvent("key 0"));
    EXPECT_FALSE(st->KeyDown());
    EXPECT_EQ(Events(), (QStringList{"active 1", "key 1", "key 0"}));
    EXPECT_EQ(vxtest::ReadMorse(vxtest::Samples(Device()->played()), 384), "CQ");

    // A character longer than one buffer plays whole.
    st->SetSpeed(5);
    st->Send("0");
    vxtest::PlayOut(1);
    EXPECT_EQ(Device()->played().size(), 2 * (14 + 16) * 384 + 2 * 22 * 1920); // C, Q, then 0 whole
}

TEST_F(SidetoneTest, EventsAfterCloseAndOpenAgain)
{
    OpenAndWait();
    st->Close();
    // Open right after Close lets the closing thread end first, then starts a new one: all the
    // closing thread raised is in by the time the new one reports itself, and closing is silent.
    OpenAndWait();
    EXPECT_EQ(Events(), (QStringList{"active 1", "active 1"}));

    ClearEvents();
    st->Send("E");
    vxtest::PlayOut(1);
    ASSERT_TRUE(WaitForEvent("key 0"));
    EXPECT_EQ(Events(), (QStringList{"key 1", "key 0"}));
}

TEST_F(SidetoneTest, DeviceThatDoesNotOpenLeavesItStopped)
{
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::BadDeviceId);
    st->Open();
    st->Close();
    st->Open(); // lets the first thread end, having tried the device; a second one tries again
    EXPECT_FALSE(st->Active());
    st->Send("E");
    EXPECT_EQ(st->Queued(), "");
    st->Close();
    // A later Open tries again; the threads that failed raised nothing.
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::Ok);
    OpenAndWait();
    EXPECT_EQ(Events(), QStringList{"active 1"});
}

TEST_F(SidetoneTest, PaddlesQueueTheirElementsWhileHeld)
{
    OpenAndWait();
    // An element is on the device once its block is queued there.
    const auto onDevice = [&] { return waitUntil([&] { return Device()->queuedBlocks() == 1; }); };
    st->SetPaddleLeft(true);
    ASSERT_TRUE(onDevice());
    EXPECT_EQ(st->Queued(), QString(149, QLatin1Char('{')));
    st->SetPaddleRight(true); // both: dots and dashes alternate
    EXPECT_EQ(st->Queued(), QString("{}").repeated(75));
    st->SetPaddleLeft(false); // the right one still held keeps sounding after this element
    EXPECT_EQ(st->Queued(), "");
    Device()->playNext();
    ASSERT_TRUE(onDevice());
    EXPECT_TRUE(st->Queued().startsWith("}}}"));
    st->SetPaddleRight(false);
    EXPECT_EQ(st->Queued(), "");
    vxtest::PlayOut(1); // the element on the air
    ASSERT_TRUE(WaitForEvent("key 0", 2));
    EXPECT_EQ(st->Queued(), "");

    st->SetSwapPaddles(true);
    st->SetPaddleLeft(true);
    ASSERT_TRUE(onDevice());
    EXPECT_TRUE(st->Queued().startsWith("}"));
    st->Stop(); // empties the queue and releases the paddles
    EXPECT_FALSE(st->PaddleLeft());
    EXPECT_EQ(st->Queued(), "");
    vxtest::PlayOut(1);
    ASSERT_TRUE(WaitForEvent("key 0", 3));
    EXPECT_EQ(st->Queued(), "");
    EXPECT_EQ(Device()->queuedBlocks(), 0);
}

TEST_F(SidetoneTest, BackspaceTakesTheLastQueuedCharacter)
{
    OpenAndWait();
    st->Send("ABC");
    ASSERT_TRUE(waitUntil([&] { return st->Queued() == "BC"; }));
    st->Backspace();
    EXPECT_EQ(st->Queued(), "B");
}

namespace {

// How the device takes the block of each character: when it would start it (vx::waveClockUs),
// given the character's index and when it is due.
using TakenAt = std::function<int64_t(int index, int64_t dueUs)>;

// The 20 ms of silence each character's block starts with, ahead of the character's time.
constexpr int64_t LeadInUs = int64_t(Sidetone::LeadInSamples) * 1000000 / Sidetone::SampleRate;

} // namespace

// The sidetone keeps the keying's time, a character at a time: taken by the device `lateMs`
// after the text came, "0" (five dashes at 20 WPM) plays whole, late, while it still starts
// within 100 ms of its time, and not at all after that.  Its buffer starts with 20 ms of the
// silence that ends it.
TEST_F(SidetoneTest, DropsACharacterItCannotStartInTimeWhole)
{
    for (const int lateMs : {0, 70, 130, 300, 1400}) {
        SCOPED_TRACE("late " + std::to_string(lateMs) + " ms");
        Fresh();
        OpenAndWait();
        st->SetSpeed(20);
        const int64_t sentUs = vx::waveClockUs();
        st->Send("0");
        ASSERT_TRUE(waitUntil([&] { return Device()->queuedBlocks() == 1; }));
        ASSERT_TRUE(Device()->playNextAt(sentUs + int64_t(lateMs) * 1000));
        const std::vector<double> x = vxtest::Samples(Device()->played());
        std::vector<int> heardAt;
        int at = 0;
        for (const vxtest::ToneRun& r : vxtest::ToneRuns(x)) {
            if (r.tone) {
                heardAt.push_back(at);
                EXPECT_NEAR(r.samples, 1440, 24) << "a whole dash at " << at;
                // From its rise: the first samples are near silence.
                EXPECT_LT(std::abs(x[size_t(std::max(0, at - 12))]), 2000) << "at " << at;
            }
            at += r.samples;
        }
        const std::vector<int> wanted = lateMs <= 70 ? std::vector<int>{20, 260, 500, 740, 980} : std::vector<int>{};
        ASSERT_EQ(heardAt.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i)
            EXPECT_NEAR(heardAt[i], wanted[i] * 8, 24) << "dash " << i;
    }
}

// Whatever holds the sound up, what is heard is whole characters of those sent, none changed,
// and the keying is heard on time again once the stall is over.  The text, at 20 WPM, is handed
// over at once; the device takes each character's block as a row says.
TEST_F(SidetoneTest, KeepsCharactersWholeWhateverHoldsTheSoundUp)
{
    struct Row {
        const char* name;
        TakenAt takenAt; // relative to the text's hand-over, in µs
        const char* heard;
    };
    // Characters due (ms): P 0, A 840, R 1320, I 1920, S 2280, space 2760, P 2880, A 3720 ...
    const Row rows[] = {
        {"on time", [](int, int64_t due) { return due; }, "PARISPARIS"},
        // The audio thread held up inside the first word from 500 ms to 2100 ms: what came due
        // meanwhile is dropped whole (A, R, and I, which would be 200 ms late), S sounds on time.
        {"held inside a word", [](int, int64_t due) { return due >= 500000 && due < 2100000 ? 2100000 : due; },
         "PSPARIS"},
        // The same, and after it the device takes each block as soon as it comes: those after the
        // ones dropped wait for their time rather than sound ahead of the keying.
        {"held, then taken at once", [](int, int64_t due) { return due < 500000 ? due : 2100000; }, "PSPARIS"},
        // The stream ran dry for 0.38 s inside the first word and was refilled, and for two
        // seconds the busy machine takes each block as late as that: every character that can
        // no longer start within the limit is dropped whole (A, R, I, S), however long that
        // goes on; none is heard late.  Then the keying is heard on time again.
        {"ran dry, refilled late", [](int, int64_t due) { return due >= 500000 && due < 2600000 ? due + 380000 : due; },
         "PPARIS"},
        // A stream that takes everything 250 ms late: dropping never catches up, and still no
        // letter is heard later than the limit.
        {"taken late throughout", [](int, int64_t due) { return due + 250000; }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fresh();
        OpenAndWait();
        st->SetSpeed(20);
        const QString text = QStringLiteral("PARIS PARIS");
        const int64_t sentUs = vx::waveClockUs();
        st->Send(text);
        std::vector<int64_t> dues;
        const std::vector<vxtest::DueTone> elements = vxtest::Scheduled(text, sentUs, 20, &dues);
        // The recording's start: where the first block was taken.
        const int64_t originUs = sentUs + row.takenAt(0, -LeadInUs);
        for (int i = 0; i < int(text.size()); ++i) {
            ASSERT_TRUE(waitUntil([&] { return Device()->queuedBlocks() == 1; })) << "character " << i;
            ASSERT_TRUE(Device()->playNextAt(sentUs + row.takenAt(i, dues[size_t(i)] - sentUs - LeadInUs)));
        }
        const std::vector<double> x = vxtest::Samples(Device()->played());
        QString heard = vxtest::ReadMorse(x, Sidetone::DotLength(20));
        EXPECT_EQ(heard.remove(QLatin1Char(' ')).toStdString(), row.heard);
        // Each tone heard is a whole element where it is due: none is heard late.
        int at = 0;
        for (const vxtest::ToneRun& r : vxtest::ToneRuns(x)) {
            if (r.tone) {
                const int64_t atUs = originUs + int64_t(at) * 125;
                const bool inPlace = std::any_of(elements.begin(), elements.end(), [&](const vxtest::DueTone& e) {
                    return std::abs(atUs - e.dueUs) <= 3000 && std::abs(r.samples - e.length) <= 24;
                });
                EXPECT_TRUE(inPlace) << "a tone of " << r.samples << " samples at " << at;
            }
            at += r.samples;
        }
    }
}
