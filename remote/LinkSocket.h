#pragma once
// What the remote links ask of their TCP sockets across a real internet path.
//
// - Low delay: every socket of both links, both programs, sends each write at once (no
//   Nagle batching), and keeps TCP keepalive with a user time-out, so a path that died for
//   good ends the connection within about two minutes (PrepareLinkSocket).
// - Liveness (TLinkWatch): when the peer's TCP last answered this end, with data or an
//   acknowledgement, as the kernel saw it.  A server's sockets ask the peer for a sign of life
//   after every second of silence (TCP keepalive probes, which a live peer's kernel answers
//   whatever its program does), so a client that sends nothing but whose link lives is told
//   from one whose path died.  A link that has not answered for DeadMs is dead: a transmitter
//   keyed through it is released, and a new login of the same user from the same address ends
//   its session.  A link that answers is never judged by its program's quiet.
// - Bounded delay (TAudioSender): audio waits at the sender, never in the kernel beyond a
//   budget of what the path actually delivers, and audio older than MaxWaitMs is dropped
//   whole, oldest first, so the delay stays bounded when the codec's rate exceeds the link and
//   the control link sharing the path keeps answering.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>

class QAbstractSocket;

namespace vx {
class Timer;
} // namespace vx

namespace RemoteLink {

// TCP keepalive: first probe after KeepIdleS of silence, then every KeepIntervalS; the
// connection ends after KeepCount unanswered probes, or when sent data stays unacknowledged
// for UserTimeoutMs.  Both stay well under two minutes.
constexpr int KeepIdleS = 30;
constexpr int KeepIntervalS = 10;
constexpr int KeepCount = 6;
constexpr int UserTimeoutMs = 90000;
// A server's sockets probe after every second of silence; with the user time-out set, it alone
// decides when unanswered probes end the connection (still UserTimeoutMs).
constexpr int ServerProbeS = 1;

// A link that has not answered for this long is dead.  A live one answers within a probe
// interval and a round trip, so this leaves room for round trips of several seconds.
constexpr int DeadMs = 6000;

enum class TLinkSide { Client, Server };

// Low delay, keepalive and the user time-out on a connected (or connecting) socket.
void PrepareLinkSocket(QAbstractSocket* socket, TLinkSide side = TLinkSide::Client);

// Lets go of a connection whose path died: with a reset, not a close.  A close's FIN would
// wait in this end's kernel, which goes on answering the server's probes for the abandoned
// session until the FIN gets through; a reset leaves nothing to answer, so the server learns of
// the session's end the moment the path returns.  The socket ends up closed, as by abort().
void AbandonLinkSocket(QAbstractSocket* socket);

// The kernel's view of one connection (Linux TCP_INFO and the send queue).
struct TLinkInfo {
    bool Valid = false;
    uint64_t BytesAcked = 0;    // everything the peer has acknowledged so far
    uint64_t BytesReceived = 0; // everything received from the peer so far
    int64_t KernelQueued = 0;   // written to the kernel and not yet acknowledged (sent or not)
    uint32_t RttUs = 0;         // smoothed round trip
    uint32_t MinRttUs = 0;      // the least round trip seen lately: the path's own, no queue
    uint32_t LastHeardMs = 0;   // since the peer last sent anything (data or an acknowledgement)
};
TLinkInfo LinkInfo(const QAbstractSocket* socket);

// When the peer last showed life: data or an acknowledgement, its answers to keepalive probes
// included.  The kernel keeps that time; it is real time, whatever clock the program runs on.
class TLinkWatch {
public:
    void Start(const QAbstractSocket* socket);
    // Data arrived from the peer (what counts where the kernel cannot be asked).
    void NoteReceived();
    // Milliseconds since the peer last answered.
    int64_t QuietMs() const;
    // The peer has not answered for DeadMs.
    bool Dead() const { return QuietMs() >= DeadMs; }
    // The same rule for a session beside a new login of its user: it gives way only when it
    // comes from the newcomer's address and is dead, never for being merely quiet (two
    // operators of one club call behind one router each keep their session).
    bool DeadBeside(const QAbstractSocket* newcomer) const;

private:
    const QAbstractSocket* FSocket = nullptr;
    int64_t FLastDataUs = 0; // real time of the last data noted
};

// The audio sender of one connection.  Blocks (framed messages) are never cut: a block is
// written whole or dropped whole.  Control frames are never dropped and keep their order with
// the audio.
class TAudioSender : public QObject {
public:
    // Audio that waited this long at the sender is dropped.
    static constexpr int MaxWaitMs = 200;
    // What may wait in the kernel and on the path: the path's own round trip (its least) of
    // what the path delivers, and this much more.  A thin link's bottleneck queue then holds
    // about this much (not what the audio itself adds to the round trip, which would feed
    // itself), and the rate can still grow by this much over a round trip when the link
    // improves ...
    static constexpr int QueueMs = 150;
    // ... never less than this many blocks, so a link always gets going.
    static constexpr int FloorBlocks = 4;
    // The path's delivery rate is measured over about this long.
    static constexpr int RateWindowMs = 1000;
    // How often a waiting queue is offered to the kernel again.
    static constexpr int PumpMs = 10;

    explicit TAudioSender(QAbstractSocket* socket, QObject* parent = nullptr);

    // Queues a framed audio block; audio that waited too long is dropped first.
    void SendAudio(const QByteArray& message);
    // Queues a framed control frame (never dropped).
    void SendControl(const QByteArray& message);
    // Nothing more is sent; what waits is dropped.
    void Clear();
    // The connection is being let go: waiting control frames are written (a last notice),
    // waiting audio is dropped.
    void FlushControl();

    // Audio blocks dropped since the last call (the traffic report asks once a second).
    int TakeDropped();
    // Bytes waiting here, in the socket's buffer and in the kernel.
    int64_t Pending() const;
    // The byte budget for the kernel and the path right now.
    int64_t Budget() const;

private:
    struct Item {
        QByteArray Message;
        int64_t QueuedMs;
        bool Audio;
    };
    void Pump();
    void DropStale();
    void Measure();

    QPointer<QAbstractSocket> FSocket;
    vx::Timer* FPumpTimer;
    std::deque<Item> FQueue;
    int64_t FQueuedBytes = 0;
    int FDropped = 0;
    int64_t FLastBlockBytes = 0;
    // Delivery rate from the acknowledged bytes: (time, acked) at the start of the window.
    int64_t FRateStartMs = -1;
    uint64_t FRateStartAcked = 0;
    double FBytesPerSecond = 0;
    bool FMeasured = false;
    int64_t FWindowOffered = 0; // audio offered in the window
    bool FLimited = false;      // the budget held audio back in the window
    // Until a window with audio flowing is measured (at the start, and after a pause such as
    // a transmission's end, when the rate acknowledged says nothing of the path), the path is
    // taken to carry what is offered: the audio before the newest block, over the time from
    // the first block to the newest.
    int64_t FFirstOfferMs = -1;
    int64_t FLastOfferMs = -1;
    int64_t FOfferedBytes = 0;
};

} // namespace RemoteLink
