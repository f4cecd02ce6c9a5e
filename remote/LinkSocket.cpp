#include "remote/LinkSocket.h"

#include "platform/Clock.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <algorithm>
#include <chrono>
#include <utility>

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace RemoteLink {

void PrepareLinkSocket(QAbstractSocket* socket, TLinkSide side)
{
    if (!socket)
        return;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    const bool server = side == TLinkSide::Server;
    const int idle = server ? ServerProbeS : KeepIdleS, interval = server ? ServerProbeS : KeepIntervalS;
    const int count = KeepCount;
    const unsigned int userTimeout = UserTimeoutMs;
    // Failures leave the system's defaults: the link works, a dead path is noticed later.
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    setsockopt(int(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

void AbandonLinkSocket(QAbstractSocket* socket)
{
    if (!socket)
        return;
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0) {
        const linger reset{1, 0};
        setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    socket->abort();
}

TLinkInfo LinkInfo(const QAbstractSocket* socket)
{
    TLinkInfo info;
    if (!socket)
        return info;
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return info;
    tcp_info ti{};
    socklen_t len = sizeof ti;
    if (getsockopt(int(fd), IPPROTO_TCP, TCP_INFO, &ti, &len) != 0)
        return info;
    int queued = 0;
    if (ioctl(int(fd), SIOCOUTQ, &queued) != 0)
        queued = 0;
    info.Valid = true;
    // Older kernels fill less of the structure: what they leave out stays 0.
    info.BytesAcked = ti.tcpi_bytes_acked;
    info.BytesReceived = ti.tcpi_bytes_received;
    info.KernelQueued = queued;
    info.RttUs = ti.tcpi_rtt;
    info.MinRttUs = ti.tcpi_min_rtt;
    info.LastHeardMs = std::min(ti.tcpi_last_data_recv, ti.tcpi_last_ack_recv);
    return info;
}

// --- TLinkWatch ------------------------------------------------------------------------------

namespace {

int64_t RealUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TLinkWatch::Start(const QAbstractSocket* socket)
{
    FSocket = socket;
    FLastDataUs = RealUs();
}

void TLinkWatch::NoteReceived()
{
    FLastDataUs = RealUs();
}

int64_t TLinkWatch::QuietMs() const
{
    const int64_t sinceData = (RealUs() - FLastDataUs) / 1000;
    const TLinkInfo info = LinkInfo(FSocket);
    return info.Valid ? std::min<int64_t>(sinceData, info.LastHeardMs) : sinceData;
}

bool TLinkWatch::DeadBeside(const QAbstractSocket* newcomer) const
{
    if (!FSocket || !newcomer || !FSocket->peerAddress().isEqual(newcomer->peerAddress()))
        return false;
    return Dead();
}

// --- TAudioSender ----------------------------------------------------------------------------

TAudioSender::TAudioSender(QAbstractSocket* socket, QObject* parent)
    : QObject(parent)
    , FSocket(socket)
    , FPumpTimer(new vx::Timer(PumpMs, false, this))
{
    FPumpTimer->OnTimer = [this] { Pump(); };
}

void TAudioSender::SendAudio(const QByteArray& message)
{
    const int64_t now = vx::Clock::monotonicMs();
    if (FLastOfferMs >= 0 && now - FLastOfferMs > RateWindowMs)
        FFirstOfferMs = -1;
    if (FFirstOfferMs < 0) {
        // Audio starts (again): what was acknowledged before says nothing of the path.
        FFirstOfferMs = now;
        FOfferedBytes = 0;
        FMeasured = false;
        FRateStartMs = -1;
    } else {
        FOfferedBytes += FLastBlockBytes;
    }
    FLastOfferMs = now;
    FWindowOffered += message.size();
    FLastBlockBytes = message.size();
    FQueue.push_back({message, vx::Clock::monotonicMs(), true});
    FQueuedBytes += message.size();
    Pump();
}

void TAudioSender::SendControl(const QByteArray& message)
{
    FQueue.push_back({message, vx::Clock::monotonicMs(), false});
    FQueuedBytes += message.size();
    Pump();
}

void TAudioSender::Clear()
{
    FQueue.clear();
    FQueuedBytes = 0;
    FPumpTimer->stop();
}

void TAudioSender::FlushControl()
{
    for (const Item& item : FQueue)
        if (!item.Audio && FSocket && FSocket->state() == QAbstractSocket::ConnectedState)
            FSocket->write(item.Message);
    Clear();
}

int TAudioSender::TakeDropped()
{
    return std::exchange(FDropped, 0);
}

int64_t TAudioSender::Pending() const
{
    if (!FSocket)
        return FQueuedBytes;
    return FQueuedBytes + FSocket->bytesToWrite() + LinkInfo(FSocket).KernelQueued;
}

int64_t TAudioSender::Budget() const
{
    const int64_t floor = FloorBlocks * std::max<int64_t>(FLastBlockBytes, 1);
    // The path's own round trip, not the smoothed one: that grows with the queue this audio
    // builds at a bottleneck, and a budget from it would let the queue grow without end.
    const TLinkInfo info = LinkInfo(FSocket);
    const double rtt = (info.MinRttUs > 0 ? info.MinRttUs : info.RttUs) / 1e6;
    double rate = FBytesPerSecond;
    if (!FMeasured) {
        // Not measured yet: a budget of the floor alone would leave a long path window-limited
        // at the start, its audio clumped and dropped.
        if (FLastOfferMs > FFirstOfferMs)
            rate = double(FOfferedBytes) * 1000.0 / double(FLastOfferMs - FFirstOfferMs);
    }
    const auto byRate = int64_t(rate * (rtt + QueueMs / 1000.0));
    return std::max(floor, byRate);
}

void TAudioSender::Measure()
{
    const int64_t now = vx::Clock::monotonicMs();
    const TLinkInfo info = LinkInfo(FSocket);
    if (!info.Valid)
        return;
    if (FRateStartMs < 0 || info.BytesAcked < FRateStartAcked) {
        FRateStartMs = now;
        FRateStartAcked = info.BytesAcked;
        FWindowOffered = 0;
        FLimited = false;
        return;
    }
    const int64_t elapsed = now - FRateStartMs;
    if (elapsed < RateWindowMs)
        return;
    FBytesPerSecond = double(info.BytesAcked - FRateStartAcked) * 1000.0 / double(elapsed);
    // Unless the budget held audio back, the path carried all it was given: it may carry
    // more than it was asked to (a stall in the window, the window's first round trip).
    if (!FLimited)
        FBytesPerSecond = std::max(FBytesPerSecond, double(FWindowOffered) * 1000.0 / double(elapsed));
    FMeasured = true;
    FRateStartMs = now;
    FRateStartAcked = info.BytesAcked;
    FWindowOffered = 0;
    FLimited = false;
}

void TAudioSender::DropStale()
{
    // Audio that waited too long, and audio beyond what the budget lets wait here too.
    const int64_t now = vx::Clock::monotonicMs();
    int64_t audioBytes = 0;
    for (const Item& item : FQueue)
        if (item.Audio)
            audioBytes += item.Message.size();
    const int64_t budget = Budget();
    for (auto it = FQueue.begin(); it != FQueue.end();) {
        if (it->Audio && (now - it->QueuedMs > MaxWaitMs || audioBytes > budget)) {
            audioBytes -= it->Message.size();
            FQueuedBytes -= it->Message.size();
            ++FDropped;
            FLimited = true;
            it = FQueue.erase(it);
        } else {
            ++it;
        }
    }
}

void TAudioSender::Pump()
{
    if (!FSocket || FSocket->state() != QAbstractSocket::ConnectedState) {
        Clear();
        return;
    }
    Measure();
    DropStale();
    const int64_t budget = Budget();
    while (!FQueue.empty()) {
        const Item& front = FQueue.front();
        const int64_t inKernel = FSocket->bytesToWrite() + LinkInfo(FSocket).KernelQueued;
        // A control frame is small and must arrive: it never waits for room.  The first block
        // on an empty link always goes.
        if (front.Audio && inKernel > 0 && inKernel + front.Message.size() > budget) {
            FLimited = true;
            break;
        }
        FSocket->write(front.Message);
        FQueuedBytes -= front.Message.size();
        FQueue.pop_front();
    }
    FPumpTimer->setEnabled(!FQueue.empty());
}

} // namespace RemoteLink
