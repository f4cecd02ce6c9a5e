#pragma once
// Wave capture and playback devices.  The owner opens a device with a wave format and a
// callback object, hands it buffers ("headers"), and learns of opened devices, filled
// capture buffers, played blocks and closed devices through notifications posted to the
// callback object's thread (the GUI thread), never from inside its own call.
//
// Underneath: streams of the sound server (PulseAudio, or PipeWire's PulseAudio service) on
// the process's one connection to it, driven by the server: it asks for playback as it plays
// and hands over capture as it records, on the client library's own thread; or in-memory
// devices that tests drive by hand.  GSM 6.10 formats are converted here with libgsm in the
// 65-byte block layout: the owner sees GSM bytes, the sound server 16-bit PCM.
//
// A device is the sound server's sink or source of that name (WaveDevice), never another: one
// the server no longer has fails to open (BadDeviceId), whatever the list's order now.
//
// No call here waits for the sound server much longer than a second: a query, an open or a
// start it does not answer in time fails with NotAnswering (one while there is no sound
// server, with NoServer), and whenSoundServerAnswers tells when to try again.  A device that is
// open when the sound server goes away, or whose sink or source goes, stays open for its
// owner: its stream starts again by itself on the same device once a sound server answers and
// offers it (blocks written meanwhile are returned unplayed, capture buffers wait).

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vx {

// The wave format record (the fields and widths the format negotiation uses).
struct WaveFormatEx {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

constexpr uint16_t WaveFormatPcm = 1;
constexpr uint16_t WaveFormatGsm610 = 0x31;

// Linear PCM of that rate, channel count and sample width, its derived fields filled in.
inline WaveFormatEx pcmWaveFormat(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormatEx f;
    f.wFormatTag = WaveFormatPcm;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Device index meaning "the default device".
constexpr uint32_t WaveMapper = 0xFFFFFFFFu;

// A sound device as its owner keeps it: the sound server's name for it, and its place in the
// device list, which settings files store.  A device with a name is that sink or source,
// wherever it stands in the list now; one without is found by its place (WaveMapper: the
// server's default), as settings written before names were kept have it.
struct WaveDevice {
    WaveDevice() = default;
    WaveDevice(uint32_t index) // NOLINT: a place alone is a device too
        : index(index)
    {
    }
    WaveDevice(uint32_t index, QString name)
        : index(index)
        , name(std::move(name))
    {
    }
    uint32_t index = 0;
    QString name;
};

// A device the sound server offers: its name, and the description people are shown.
struct WaveDeviceInfo {
    QString name;
    QString description;
};

// Result codes of the device calls; the numbers are those the error-text tables know.
namespace WaveResult {
constexpr int Ok = 0;
constexpr int Error = 1;
constexpr int BadDeviceId = 2;
constexpr int Allocated = 4;
constexpr int InvalidHandle = 5;
constexpr int NoDriver = 6;
constexpr int NoMem = 7;
constexpr int InvalidParam = 11;
constexpr int BadFormat = 32;
// Beyond the classic codes: the sound server did not answer within the wait allowed (about a
// second), or there is no sound server.
constexpr int NotAnswering = 0x1000;
constexpr int NoServer = 0x1001;
} // namespace WaveResult

// One buffer handed between a device and its owner.  The owner keeps it alive until the
// device has returned it (or has been reset or closed).
struct WaveHeader {
    std::vector<char> data;    // the data block
    uint32_t bufferLength = 0; // bytes to play, or room to record (at most data.size())
    uint32_t bytesRecorded = 0;
    uintptr_t user = 0;
    uint32_t flags = 0;
    uint32_t loops = 0;
    // Keyed sound on a device with a late limit: when the block's first frame is due (by
    // waveClockUs).  A due time of 0: the block has no schedule.
    int64_t dueUs = 0;
};

// The clock of due times: microseconds of real time from an arbitrary fixed start.  Sound
// plays in real time, so this never follows the program's manual clock.
int64_t waveClockUs();

// Notifications, numbered as the window messages they replace.
enum class WaveMessage : uint16_t {
    OutOpen = 0x3BB,
    OutClose = 0x3BC,
    OutDone = 0x3BD,
    InOpen = 0x3BE,
    InClose = 0x3BF,
    InData = 0x3C0,
    // Beyond those: the open device's sink or source went away.  The device stays open and
    // plays or records again by itself once the sound server offers it again.
    OutGone = 0x3C1,
    InGone = 0x3C2,
};

// Receiver of device notifications; they are delivered on the thread this object lives on.
// Data and done notifications of a device that has been reset or closed since are dropped,
// so a receiver never sees a header its device no longer holds.
class WaveCallback : public QObject {
public:
    using QObject::QObject;
    virtual void waveMessage(WaveMessage message, WaveHeader* header) = 0;
};

class WaveDeviceBackend;

// A capture device.  Used from the thread of its owner only.
class WaveIn {
public:
    WaveIn();
    ~WaveIn(); // closes
    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    // Whether the device could be opened with the format; opens nothing.
    static int query(const WaveDevice& device, const WaveFormatEx& format);
    // Posts InOpen on success.
    int open(const WaveDevice& device, const WaveFormatEx& format, WaveCallback* callback);
    bool isOpen() const;
    // The device open, by the sound server's name for it (empty for the default device, and
    // for in-memory devices).
    WaveDevice device() const { return device_; }
    // Queues a buffer to be filled; InData returns it, full (or partly filled by reset).
    int addBuffer(WaveHeader* header);
    int start();
    // Stops capture and returns every queued buffer (InData), partly filled ones as they are.
    int reset();
    // Resets, then closes; posts InClose.
    int close();

private:
    std::unique_ptr<WaveDeviceBackend> d_;
    WaveDevice device_;
};

// A playback device.  write() may be called from any thread; the owner serialises write,
// reset and close of one device.
class WaveOut {
public:
    WaveOut();
    ~WaveOut(); // closes
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    static int query(const WaveDevice& device, const WaveFormatEx& format);
    // Playback buffer for later opens, in milliseconds: the device is a jitter buffer for
    // blocks that come over a network.  A block that comes on time finds at least this much
    // sound waiting before it (the sound server's share included), more as the spread of the
    // blocks' arrival asks (PlaybackDepth), up to 250 ms or the buffer length.  After
    // running dry it waits until that much is there again.  Lasting excess (a slower sound card,
    // a backlog) is taken away a few milliseconds per block; only beyond twice that bound is the
    // oldest sound dropped at once, its blocks returned through OutDone.  0, the default: no
    // bound, every block plays as it comes.
    void setBufferLength(uint32_t ms);
    // Set before open: the owner drops blocks once this many wait, so the device does not wait
    // for more before it plays again.  0, the default: no such limit.
    void setBlockLimit(uint32_t blocks) { blockLimit_ = blocks; }
    // A block of that many bytes that the owner dropped: the blocks after it come that much
    // later in the stream, not late.
    void skip(uint32_t bytes);
    // Set before open: between blocks the device plays silence rather than letting the sound
    // server's stream run dry, so a block after a quiet spell starts as whole as any other
    // (a restarted stream may lose its first milliseconds); and each block goes to the sound
    // server whole when its turn comes, so that a machine too busy to run this process for a
    // while never cuts one apart.  For output that comes and goes, such as a keyed tone; a
    // stream fed without pause has no need of it.
    void setContinuous(bool on) { continuous_ = on; }
    // Set before open, for a continuous device: each block with a due time is checked as it
    // goes to the sound server.  One that would start more than ms after its time is dropped
    // whole, never a part of it: a block holds what must be heard whole or not at all (a
    // character).  Sound that fell behind (a machine too busy to run this process) catches up
    // instead of lagging ever more, and a block that comes early once those before it were
    // dropped waits for its time.  Late counts to where the sound server will play the block,
    // after what it holds: however long dropping takes to catch up (a stream that ran dry and
    // was refilled, a machine kept busy), no block is played later than the limit.  0, the
    // default: nothing is dropped.
    void setLateLimit(uint32_t ms) { lateLimitMs_ = ms; }
    // Set before open, for sound known whole in advance (a file): the sound server is given
    // ms of it ahead of what is heard, as a file player's stream holds, rather than live
    // sound's few milliseconds, so a machine too busy to run this process for less than that
    // leaves no gap in it.  0, the default: live sound's buffer.
    void setPlayAhead(uint32_t ms) { aheadMs_ = ms; }
    // Posts OutOpen on success.
    int open(const WaveDevice& device, const WaveFormatEx& format, WaveCallback* callback);
    bool isOpen() const;
    WaveDevice device() const { return device_; }
    // Queues a block to be played (bufferLength bytes); OutDone returns it once the sound
    // server has taken it.
    int write(WaveHeader* header);
    // Drops everything not yet played; the queued blocks come back through OutDone.
    int reset();
    // Resets, then closes; posts OutClose.
    int close();

    // Where the jitter buffer stands (all zero while closed or without a buffer length).
    struct Depth {
        int64_t targetUs = 0;  // sound kept waiting before a block that comes on time
        int64_t spreadUs = 0;  // how much later than the earliest the blocks came, lately
        int64_t playoutUs = 0; // how long after the earliest arrivals the sound plays now
        int64_t waitingUs = 0; // sound waiting now, the sound server's share included
        bool waiting = false;  // filling up again after running dry
        int64_t cutUs = 0;     // taken away a little at a time so far
        int64_t droppedUs = 0; // dropped at once over the hard bound so far
    };
    Depth depth() const;
    // The most the target grows to, and the hard bound, for a buffer length.
    static int64_t maxTargetUs(uint32_t bufferMs);
    static int64_t hardBoundUs(uint32_t bufferMs);

private:
    std::unique_ptr<WaveDeviceBackend> d_;
    WaveDevice device_;
    uint32_t bufferMs_ = 0;
    uint32_t blockLimit_ = 0;
    bool continuous_ = false;
    uint32_t lateLimitMs_ = 0;
    uint32_t aheadMs_ = 0;
};

// The devices in list order (the sound server's own order of them; capture lists no monitor of
// a sink); while the sound server does not answer, the list it gave last.
std::vector<WaveDeviceInfo> waveInDevices();
std::vector<WaveDeviceInfo> waveOutDevices();
// Their descriptions, as the settings dialogs list them.
QStringList waveInDeviceNames();
QStringList waveOutDeviceNames();

// Calls f once on context's thread, which must be the calling thread, as soon as the sound
// server answers: soon when it does now, otherwise once it answers again (after an open failed
// with NotAnswering or NoServer).  Nothing when context is gone by then.
void whenSoundServerAnswers(QObject* context, std::function<void()> f);

// Calls f once on context's thread, which must be the calling thread, as soon as the sound server
// offers the device (a sink for output, a source otherwise) and answers: soon when it does now,
// otherwise once it does (after an open failed with BadDeviceId: a sound card unplugged).
// Nothing when context is gone by then.
void whenSoundDeviceOffered(QObject* context, bool output, const WaveDevice& device, std::function<void()> f);

// Calls f on context's thread, which must be the calling thread, each time the sound server's
// state as the audio layer sees it changes, until context is gone: WaveResult::Ok when it
// answers again, otherwise why device calls fail from now on (NotAnswering, NoServer).
// Changes are seen once sound has been used in the process.
void onSoundServerState(QObject* context, std::function<void(int state)> f);

// What a failure for want of the sound server says to the user (NotAnswering, NoServer); empty
// for any other result.
QString soundServerReason(int result);

// For tests: the audio thread, which feeds the sound server and reads from it, sleeps for ms, as
// on a machine too busy to run it; returns at once.
void holdAudioThread(int ms);

// For tests: the sound server's playback and capture streams of this process's devices that
// exist, and the devices open on the sound server.
struct LiveAudioObjects {
    int sinks = 0;
    int sources = 0;
    int workers = 0;
};
LiveAudioObjects liveAudioObjects();

// For tests: what the sound server reported of this process's playback streams, oldest first
// (the latest 1024): each time one ran dry of what it was given (an underflow), which stream
// (a number of its own for each stream made, also one made again), where in the stream it ran
// dry (microseconds of its sound up to there; -1 when the server did not say) and when the
// report came (waveClockUs).  Sound of ours handed over late shows here; a hole the server made
// in what it already held does not.
struct PlaybackUnderflow {
    uint64_t stream = 0;
    int64_t streamUs = -1;
    int64_t reportedUs = 0;
};
std::vector<PlaybackUnderflow> playbackUnderflows();

// For tests: what this process handed over to the sound server on its playback streams while
// the tap is on (tapPlayback(true), which starts afresh; off until a test switches it on): each
// write, in order, on which stream (numbered as PlaybackUnderflow), where in the stream it went
// (frames before it on that stream, the count an underflow's place is given in), its format and
// its sound as 16-bit samples, or none for the silence a continuous device is given between
// blocks.  Up to 32 MiB of sound is kept: `full` says that more was handed over and not kept.
// Each flush of a stream (WaveOut::reset, and its close) while tapped is listed with how much had
// been handed over on it and when (waveClockUs): it drops what the server still held, and the
// server counts the stream's places from elsewhere after it.
struct PlaybackWrite {
    uint64_t stream = 0;
    int64_t frame = 0;
    int64_t frames = 0;
    uint32_t rate = 0;
    uint16_t channels = 0;
    QByteArray pcm; // 16-bit; empty: silence
    int64_t writtenUs = 0;
};
struct PlaybackFlush {
    uint64_t stream = 0;
    int64_t frame = 0;
    int64_t flushedUs = 0;
};
struct PlaybackTap {
    std::vector<PlaybackWrite> writes;
    std::vector<PlaybackFlush> flushes;
    bool full = false;
};
void tapPlayback(bool on);
PlaybackTap tappedPlayback();

// For tests: a fault of ours, for the tests that must see one.  From the next write of sound on
// (writes of silence aside), and in every seventh after it, the playback devices lose the 15 ms
// from 10 ms after the write's sound begins: zeroed, or left out of what is handed over.  Setting
// it starts the count again.
enum class PlaybackFault { None, Zeroed, LeftOut };
void setPlaybackFault(PlaybackFault fault);

// In-memory devices for tests.  While switched on, devices opened afterwards are in memory:
// tests feed capture data and play queued blocks by hand, and can make opens and starts fail.
class MemoryWaveIn {
public:
    virtual ~MemoryWaveIn() = default;
    // Captured sound as 16-bit (or 8-bit) PCM in the device's channel layout; GSM devices
    // encode it.  Fills the queued buffers in order; sound with no buffer left is lost.
    virtual void feed(const QByteArray& pcm) = 0;
    // Returns the first queued buffer as it is, possibly empty.
    virtual bool flush() = 0;
    virtual int queuedBuffers() const = 0;
    virtual bool started() const = 0;
};

class MemoryWaveOut {
public:
    virtual ~MemoryWaveOut() = default;
    // Blocks written and not yet played.
    virtual int queuedBlocks() const = 0;
    // Plays the oldest queued block, or what a trim left of it (its OutDone follows); false
    // when none is queued.
    virtual bool playNext() = 0;
    // Plays the oldest queued block as the sound server would take it at atUs (waveClockUs),
    // right after what was played before: a block with a due time is dropped whole when the
    // late limit drops it, and a pause before it is played as silence.  False when none is
    // queued.
    virtual bool playNextAt(int64_t atUs) = 0;
    // Everything played so far, as PCM (GSM blocks decoded).
    virtual QByteArray played() const = 0;
};

class MemoryAudio {
public:
    static void use(bool on);
    static bool inUse();
    // The open device of that index, or null.
    static MemoryWaveIn* input(uint32_t deviceId);
    static MemoryWaveOut* output(uint32_t deviceId);
    // Result of later opens (and of starts, for inputs) of that index; Ok to clear.
    static void setOpenResult(bool output, uint32_t deviceId, int result);
    static void setStartResult(uint32_t deviceId, int result);
    // How often a device of that index was tried (its format queried) since use(true).
    static int attempts(bool output, uint32_t deviceId);
    // Whether the sound server answers, for whenSoundServerAnswers (true after use()); true
    // calls those waiting.  Reported to onSoundServerState as Ok or NotAnswering.
    static void setSoundServerAnswering(bool on);
    // The same with the reason reported to onSoundServerState (Ok: it answers).
    static void setSoundServerState(int state);
};

} // namespace vx
