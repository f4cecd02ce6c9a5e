#include "remote/LinkSocket.h"

#include "platform/Clock.h"

#include <QAbstractSocket>
#include <algorithm>
#include <utility>

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace RemoteLink {

void PrepareLinkSocket(QAbstractSocket* socket)
{
    if (!socket)
        return;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    const int idle = KeepIdleS, interval = KeepIntervalS, count = KeepCount;
    const unsigned int userTimeout = UserTimeoutMs;
    // Failures leave the system's defaults: the link works, a dead path is noticed later.
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(int(fd), IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    setsockopt(int(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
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
    return info;
}

// --- TLinkWatch ------------------------------------------------------------------------------

void TLinkWatch::Start(const QAbstractSocket* socket)
{
    FSocket = socket;
    FAcked = LinkInfo(socket).BytesAcked;
    FLastLifeMs = vx::Clock::monotonicMs();
}

void TLinkWatch::NoteReceived()
{
    FLastLifeMs = vx::Clock::monotonicMs();
}

void TLinkWatch::Poll()
{
    const TLinkInfo info = LinkInfo(FSocket);
    if (info.Valid && info.BytesAcked != FAcked) {
        FAcked = info.BytesAcked;
        FLastLifeMs = vx::Clock::monotonicMs();
    }
}

int64_t TLinkWatch::QuietMs() const
{
    return vx::Clock::monotonicMs() - FLastLifeMs;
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
    // Enough for a round trip of what the path delivers (so the rate can still grow) and the
    // budget on top.
    const double rtt = FSocket ? LinkInfo(FSocket).RttUs / 1e6 : 0.0;
    const auto byRate = int64_t(FBytesPerSecond * (BudgetMs / 1000.0 + rtt));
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
        return;
    }
    const int64_t elapsed = now - FRateStartMs;
    if (elapsed < RateWindowMs)
        return;
    FBytesPerSecond = double(info.BytesAcked - FRateStartAcked) * 1000.0 / double(elapsed);
    FRateStartMs = now;
    FRateStartAcked = info.BytesAcked;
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
        if (front.Audio && inKernel > 0 && inKernel + front.Message.size() > budget)
            break;
        FSocket->write(front.Message);
        FQueuedBytes -= front.Message.size();
        FQueue.pop_front();
    }
    FPumpTimer->setEnabled(!FQueue.empty());
}

} // namespace RemoteLink
