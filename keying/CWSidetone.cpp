/*
 * Plays a Morse sidetone for text and paddle input. Characters are queued under FLock, each with
 * its queue time. A dedicated thread takes them one at a time, renders each into samples from a
 * sine table and writes it to the wave output with a due time. The output's done callback starts
 * the next character. Other threads wake the thread's event loop by posting to its waker object,
 * guarded by FWakeLock. While a paddle is held, the queue is refilled each time the key goes up.
 */
#include "keying/CWSidetone.h"

#include "platform/AudioDevice.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Sidetone {

namespace {

// Patterns from " " (index 0) to "Z".
const char* const Patterns[] = {
    "",       ".-...",  "",       "-.--.",  "...-.-", "...-.",  "-.-.-",  ".-.-",   // space ! " # $ % & '
    "---.",   "..--",   "...-.-", ".-.-.",  "--..--", "-....-", ".-.-.-", "-..-.",  // ( ) * + , - . /
    "-----",  ".----",  "..---",  "...--",  "....-",  ".....",  "-....",  "--...",  // 0 .. 7
    "---..",  "----.",  "",       "",       "",       "-...-",  "",       "..--..", // 8 9 : ; < = > ?
    ".-.-",   ".-",     "-...",   "-.-.",   "-..",    ".",      "..-.",   "--.",    // @ A .. G
    "....",   "..",     ".---",   "-.-",    ".-..",   "--",     "-.",     "---",    // H .. O
    ".--.",   "--.-",   ".-.",    "...",    "-",      "..-",    "...-",   ".--",    // P .. W
    "-..-",   "-.--",   "--..",                                                     // X Y Z
};
// One entry for each character from space to Z, so c - ' ' indexes the table once c lies in that
// range.
static_assert(sizeof Patterns / sizeof Patterns[0] == 'Z' - ' ' + 1);

// Three umlauts take the table entries of the characters returned here, so they sound with those
// patterns.
QChar StandIn(QChar c)
{
    switch (c.unicode()) {
    case 0x00C4: return QLatin1Char('\''); // Ä
    case 0x00D6: return QLatin1Char('(');  // Ö
    case 0x00DC: return QLatin1Char(')');  // Ü
    default: return c;
    }
}

// Tone of n samples from sample `at`, with an envelope of 8/9 steps on its first and last
// 32 samples so that it starts and ends without a click.
void Tone(std::vector<int16_t>& out, size_t at, int n, int pitch, const TSineTable& table)
{
    // Phase increment on a 30-bit angle. The mask wraps one full cycle, and the top 15 bits of the
    // angle index the table.
    const uint32_t step = uint32_t(std::lround(double(pitch) * double(1 << 30) / SampleRate));
    uint32_t angle = 0;
    for (int i = 1; i <= n; ++i) {
        int s = table[angle >> 15];
        angle = (angle + step) & 0x3FFFFFFF;
        // Sample i is scaled by 8/9 once for every step it lies inside either edge. The first
        // sample is scaled 32 times, sample 31 twice, and the last sample 33 times. A tone shorter
        // than 64 samples gets both ramps on some samples.
        if (i < 32)
            for (int k = 0; k < 33 - i; ++k)
                s = s * 8 / 9;
        if (i > n - 32)
            for (int k = 0; k < i - n + 33; ++k)
                s = s * 8 / 9;
        out[at + size_t(i - 1)] = int16_t(s);
    }
}

} // namespace

void BuildSineTable(TSineTable& table, int volume)
{
    // The peak is volume/8 of full scale, so volume 8 reaches 32767.
    for (int i = 0; i < SineTableSize; ++i)
        table[size_t(i)] = int16_t(std::lround(volume / 8.0 * 32767.0 * std::sin(2.0 * M_PI * i / SineTableSize)));
}

int DotLength(int speed)
{
    // The dot length in samples is 9600 / speed, so speed 20 gives 480. A speed of zero or below
    // counts as 1.
    return 9600 / std::max(1, speed);
}

QString MorsePattern(QChar c)
{
    c = StandIn(c);
    // Anything outside space..Z, lowercase included, has no pattern.
    if (c < QLatin1Char(' ') || c > QLatin1Char('Z'))
        return {};
    return QLatin1String(Patterns[c.unicode() - ' ']);
}

int RenderCharacter(QChar c, int dotLength, int spacing, int pitch, const TSineTable& table, std::vector<int16_t>& out,
                    std::vector<Element>* elements)
{
    // Each element is a tone (a dot D long, a dash 3D) followed by D of silence, and the character
    // ends with (spacing + 2)D more. For example, "A" at D = 480 and spacing 0 gives 480, -480,
    // 1440, -480 and -960: 3840 samples, returned as 7680 bytes.
    const int D = dotLength;
    // Runs of tone (positive) and silence (negative), in samples.
    std::vector<int> runs;
    c = StandIn(c);
    if (c >= QLatin1Char(' ') && c <= QLatin1Char('Z')) {
        for (const char* p = Patterns[c.unicode() - ' ']; *p; ++p) {
            runs.push_back(*p == '-' ? 3 * D : D);
            runs.push_back(-D);
        }
        runs.push_back(-(spacing + 2) * D);
    } else if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
        runs.push_back(c == QLatin1Char('{') ? D : 3 * D);
        runs.push_back(-(D / 2));
    } else {
        // Any other character, lowercase included, is 2D of silence. The space has an empty
        // pattern, so it gives only the (spacing + 2)D gap.
        runs.push_back(-2 * D);
    }
    size_t total = 0;
    for (int r : runs)
        total += size_t(std::abs(r));
    // The buffer only grows, so a shorter character leaves old samples past its end. The returned
    // length tells where it stops.
    if (out.size() < total)
        out.resize(total);
    size_t at = 0;
    if (elements)
        elements->clear();
    for (int r : runs) {
        if (r > 0) {
            Tone(out, at, r, pitch, table);
            if (elements)
                elements->push_back({uint32_t(at), uint32_t(r)});
        } else
            std::fill_n(out.begin() + qsizetype(at), -r, int16_t(0));
        at += size_t(std::abs(r));
    }
    // Bytes, two per 16-bit sample.
    return int(total * 2);
}

} // namespace Sidetone

// --- The thread -----------------------------------------------------------------------------

namespace {

class SidetoneCallback final : public vx::WaveCallback {
public:
    std::function<void()> OnDone;
    void waveMessage(vx::WaveMessage message, vx::WaveHeader*) override
    {
        if (message == vx::WaveMessage::OutDone && OnDone)
            OnDone();
    }
};

} // namespace

class TSidetoneThread : public QThread {
public:
    explicit TSidetoneThread(TCWSidetone* owner)
        : FOwner(owner)
    {
        setObjectName(QStringLiteral("vx-sidetone"));
    }

protected:
    // The waker is registered under FWakeLock, so Wake from another thread can post to it and
    // return processEvents here.
    void run() override
    {
        TCWSidetone& owner = *FOwner;
        QObject waker;
        {
            QMutexLocker lock(&owner.FWakeLock);
            owner.FWaker = &waker;
        }
        FTable = std::make_unique<Sidetone::TSineTable>();
        FTableVolume = owner.FVolume;
        Sidetone::BuildSineTable(*FTable, FTableVolume);
        FSamples.assign(Sidetone::BufferBytes / 2, 0);
        FKeyDown = false;
        owner.ThreadSetKeyDown(false);

        SidetoneCallback callback;
        callback.OnDone = [this] { StartNext(); };
        const vx::WaveFormatEx format = vx::pcmWaveFormat(Sidetone::SampleRate, 1, 16);
        // Characters come and go: the stream is kept running between them, so the first
        // element after a pause rises as every other does.
        FWave.setContinuous(true);
        FWave.setLateLimit(Sidetone::LateLimitMs);
        // If the output cannot be opened, FThreadIsRunning stays false, so Send and paddle presses
        // queue nothing.
        if (OpenWave(format, callback)) {
            owner.FThreadIsRunning = true;
            owner.ThreadSetActive(true);
            QTimer idle;
            // The idle timer returns processEvents every IdleWaitMs, so FAskToStop is checked even
            // without a Wake.
            idle.start(Sidetone::IdleWaitMs);
            QAbstractEventDispatcher* events = eventDispatcher();
            try {
                while (!owner.FAskToStop) {
                    if (!FKeyDown)
                        StartNext();
                    // Paddle elements appended again as the last one ended: no pause.
                    if (!FKeyDown && owner.HasQueued())
                        continue;
                    events->processEvents(QEventLoop::WaitForMoreEvents);
                }
            } catch (...) {
                // Leave the loop and stop as if asked to.
            }
            FWave.close();
            owner.ThreadSetActive(false);
        }
        {
            QMutexLocker lock(&owner.FWakeLock);
            owner.FWaker = nullptr;
        }
        owner.FThreadIsRunning = false;
    }

private:
    // An output that failed for want of the sound server is opened once the server answers
    // again, unless the sidetone is stopped first.
    bool OpenWave(const vx::WaveFormatEx& format, SidetoneCallback& callback)
    {
        TCWSidetone& owner = *FOwner;
        // Other failures give up. For the two sound-server results the thread waits until the
        // server answers, then retries with the device read anew.
        for (;;) {
            const vx::WaveDevice device = owner.Device();
            const int r = FWave.open(device, format, &callback);
            if (r == vx::WaveResult::Ok) {
                // A device chosen by its place alone is from now on the one found there.
                if (device.name.isEmpty() && !FWave.device().name.isEmpty())
                    owner.KeepDeviceName(device.index, FWave.device().name);
                return true;
            }
            if (r != vx::WaveResult::NotAnswering && r != vx::WaveResult::NoServer)
                return false;
            bool answers = false;
            QObject waiter;
            vx::whenSoundServerAnswers(&waiter, [&answers] { answers = true; });
            while (!answers && !owner.FAskToStop)
                eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
            if (owner.FAskToStop)
                return false;
        }
    }

    // Renders the next queued character into the buffer and plays it, or reports the key up.
    void StartNext()
    {
        TCWSidetone& owner = *FOwner;
        QChar c;
        int64_t queuedUs = 0;
        // An empty queue means the key is up.
        if (!owner.TakeFirst(c, queuedUs)) {
            FKeyDown = false;
            owner.ThreadSetKeyDown(false);
            return;
        }
        if (FTableVolume != owner.FVolume) {
            FTableVolume = owner.FVolume;
            Sidetone::BuildSineTable(*FTable, FTableVolume);
        }
        const int bytes = Sidetone::RenderCharacter(c, Sidetone::DotLength(owner.FSpeed), 0, owner.FPitch, *FTable,
                                                    FSamples);
        const int samples = bytes / 2;
        // The keying schedule: due when queued, or when the character before it ends.
        const int64_t dueUs = std::max(queuedUs, FNextDueUs);
        FNextDueUs = dueUs + int64_t(samples) * 1000000 / Sidetone::SampleRate;
        // The buffer starts that much earlier, with silence the one before it ends with.
        int trailing = 0;
        while (trailing < samples && FSamples[size_t(samples - 1 - trailing)] == 0)
            ++trailing;
        const int lead = std::min(Sidetone::LeadInSamples, trailing);
        FHeader.data.assign(size_t(bytes), 0);
        std::memcpy(FHeader.data.data() + 2 * lead, FSamples.data(), size_t(2 * (samples - lead)));
        FHeader.bufferLength = uint32_t(bytes);
        FHeader.dueUs = dueUs - int64_t(lead) * 1000000 / Sidetone::SampleRate;
        // A failed write leaves the key up.
        FKeyDown = FWave.write(&FHeader) == vx::WaveResult::Ok;
        owner.ThreadSetKeyDown(FKeyDown);
    }

    TCWSidetone* FOwner;
    vx::WaveOut FWave;
    vx::WaveHeader FHeader;
    std::vector<int16_t> FSamples;
    std::unique_ptr<Sidetone::TSineTable> FTable;
    int FTableVolume = -1;
    bool FKeyDown = false;
    int64_t FNextDueUs = 0; // when the character last taken ends, on the keying schedule
};

// --- The component --------------------------------------------------------------------------

TCWSidetone::TCWSidetone(QObject* owner)
    : QObject(owner)
{
}

// Asks the thread to stop and waits for it to end before the members it uses are destroyed.
TCWSidetone::~TCWSidetone()
{
    FAskToStop = true;
    Wake();
    if (FThread)
        FThread->wait();
}

vx::WaveDevice TCWSidetone::Device() const
{
    QMutexLocker lock(&FDeviceLock);
    return FDevice;
}

void TCWSidetone::SetDevice(const vx::WaveDevice& value)
{
    QMutexLocker lock(&FDeviceLock);
    FDevice = value;
}

void TCWSidetone::SetDeviceID(uint32_t value)
{
    QMutexLocker lock(&FDeviceLock);
    FDevice.index = value;
}

void TCWSidetone::SetDeviceName(const QString& value)
{
    QMutexLocker lock(&FDeviceLock);
    FDevice.name = value;
}

// The found name is kept only if the device still has that index and no name, so a device set in
// the meantime wins.
void TCWSidetone::KeepDeviceName(uint32_t index, const QString& name)
{
    QMutexLocker lock(&FDeviceLock);
    if (FDevice.index == index && FDevice.name.isEmpty())
        FDevice.name = name;
}

// The empty call exists only to return the thread's processEvents.
void TCWSidetone::Wake()
{
    QMutexLocker lock(&FWakeLock);
    if (FWaker)
        QMetaObject::invokeMethod(FWaker, [] {}, Qt::QueuedConnection);
}

void TCWSidetone::Open()
{
    // A thread asked to stop is let finish, so that this Open starts a new one.
    if (FThread && FAskToStop)
        FThread->wait();
    // Events work again after a close.
    FClosingDown = false;
    // The device names are read again on every Open, even when the thread already runs.
    FDeviceNames = vx::waveOutDeviceNames();
    if (FThread && FThread->isRunning())
        return;
    FAskToStop = false;
    FThread = std::make_unique<TSidetoneThread>(this);
    FThread->start(QThread::TimeCriticalPriority);
}

void TCWSidetone::Close()
{
    // Events stop at once; the thread ends on its own, and a later Open waits for it.
    FClosingDown = true;
    FAskToStop = true;
    Wake();
}

void TCWSidetone::Send(const QString& Text)
{
    if (!FThreadIsRunning)
        return;
    {
        QMutexLocker lock(&FLock);
        AppendLocked(Text);
    }
    Wake();
}

// Empties the queue and releases both paddles; whatever was already written keeps playing.
void TCWSidetone::Stop()
{
    QMutexLocker lock(&FLock);
    ClearLocked();
    FPaddleLeft = false;
    FPaddleRight = false;
    FSendingPaddleDitDahs = false;
}

void TCWSidetone::Backspace()
{
    if (!FThreadIsRunning)
        return;
    QMutexLocker lock(&FLock);
    if (FCodeStr.isEmpty())
        return;
    FCodeStr.chop(1);
    // FCodeTimes keeps one entry for each character in FCodeStr.
    FCodeTimes.pop_back();
}

QString TCWSidetone::Queued() const
{
    QMutexLocker lock(&FLock);
    return FCodeStr;
}

void TCWSidetone::SetSpeed(int value)
{
    FSpeed = std::max(1, value);
}

void TCWSidetone::SetPitch(int value)
{
    FPitch = std::clamp(value, 300, 5000);
}

void TCWSidetone::SetVolume(int value)
{
    // Above 8 the samples would leave the 16-bit range.
    FVolume = std::clamp(value, 0, 8);
}

void TCWSidetone::SetSwapPaddles(bool value)
{
    QMutexLocker lock(&FLock);
    FSwapPaddles = value;
}

void TCWSidetone::SetPaddleLeft(bool value)
{
    SetPaddle(FPaddleLeft, value);
}

void TCWSidetone::SetPaddleRight(bool value)
{
    SetPaddle(FPaddleRight, value);
}

// Releasing a paddle empties the queue. Pressing one appends its elements and wakes the thread,
// with the lock released first.
void TCWSidetone::SetPaddle(bool& paddle, bool value)
{
    if (value == paddle)
        return;
    QMutexLocker lock(&FLock);
    paddle = value;
    if (!value) {
        ClearLocked();
        // A paddle still held keeps sounding: its elements follow when the key goes up.
        FSendingPaddleDitDahs = FPaddleLeft || FPaddleRight;
        return;
    }
    if (!FThreadIsRunning)
        return;
    AppendPaddleElements();
    lock.unlock();
    Wake();
}

void TCWSidetone::AppendPaddleElements()
{
    const QChar dot = QLatin1Char(FSwapPaddles ? '}' : '{');
    const QChar dash = QLatin1Char(FSwapPaddles ? '{' : '}');
    if (FPaddleLeft && FPaddleRight) {
        // Both held: dots and dashes alternate, in every keyer mode.
        ClearLocked();
        // Both held: the queue is replaced with PaddleElements / 2 pairs of dot then dash.
        AppendLocked(QString(QStringLiteral("{}")).repeated(Sidetone::PaddleElements / 2));
    } else if (FPaddleLeft) {
        AppendLocked(QString(Sidetone::PaddleElements, dot));
    } else if (FPaddleRight) {
        AppendLocked(QString(Sidetone::PaddleElements, dash));
    }
    FSendingPaddleDitDahs = FPaddleLeft || FPaddleRight;
}

void TCWSidetone::AppendLocked(const QString& text)
{
    FCodeStr += text;
    // Every character of the text gets the same wave-clock time.
    FCodeTimes.insert(FCodeTimes.end(), size_t(text.size()), vx::waveClockUs());
}

void TCWSidetone::ClearLocked()
{
    FCodeStr.clear();
    FCodeTimes.clear();
}

bool TCWSidetone::TakeFirst(QChar& c, int64_t& queuedUs)
{
    QMutexLocker lock(&FLock);
    if (FCodeStr.isEmpty())
        return false;
    c = FCodeStr[0];
    FCodeStr.remove(0, 1);
    queuedUs = FCodeTimes.front();
    FCodeTimes.pop_front();
    return true;
}

bool TCWSidetone::HasQueued() const
{
    QMutexLocker lock(&FLock);
    return !FCodeStr.isEmpty();
}

void TCWSidetone::ThreadSetActive(bool value)
{
    // Only a change is reported, and no event is raised while closing down.
    if (FActive.exchange(value) == value)
        return;
    if (!FClosingDown)
        Fire(OnActive, value);
}

void TCWSidetone::ThreadSetKeyDown(bool value)
{
    if (FKeyDown.exchange(value) == value)
        return;
    if (!FClosingDown)
        Fire(OnKeyDown, value);
    // On key up, a held paddle refills the queue under FLock.
    if (!value) {
        QMutexLocker lock(&FLock);
        if (FSendingPaddleDitDahs)
            AppendPaddleElements();
    }
}
