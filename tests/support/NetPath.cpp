#include "tests/support/NetPath.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vxtest {

namespace {

using Clock = std::chrono::steady_clock;
using Ns = std::chrono::nanoseconds;

QString Errno(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool SetAddress(int s, const char* dev, unsigned long request, const char* address)
{
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, dev, IFNAMSIZ - 1);
    auto* a = reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr);
    a->sin_family = AF_INET;
    inet_pton(AF_INET, address, &a->sin_addr);
    return ioctl(s, request, &ifr) == 0;
}

bool Up(int s, const char* dev)
{
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, dev, IFNAMSIZ - 1);
    if (ioctl(s, SIOCGIFFLAGS, &ifr) != 0)
        return false;
    ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    return ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
}

} // namespace

namespace {

// Whether an IPv4 packet is TCP to or from this port of the client's side (its source port
// when the client sent it, its destination port when the server did).
bool OfDeadPort(const char* packet, size_t size, bool fromClient, const std::set<quint16>& ports)
{
    if (ports.empty() || size < 20 || (uint8_t(packet[0]) >> 4) != 4 || packet[9] != 6)
        return false;
    const size_t header = size_t(uint8_t(packet[0]) & 0x0F) * 4;
    if (size < header + 4)
        return false;
    const size_t at = header + (fromClient ? 0 : 2);
    return ports.count(quint16((uint8_t(packet[at]) << 8) | uint8_t(packet[at + 1]))) > 0;
}

} // namespace

struct NetPath::Direction {
    struct Packet {
        Clock::time_point due;
        std::vector<char> bytes;
    };
    PathShape shape;
    std::deque<Packet> queue;
    Clock::time_point linkFree{};    // when the bottleneck has sent what it holds
    Clock::time_point lastDue{};     // packets never overtake one another
    PathCounts counts;
};

NetPath::NetPath()
{
    FDir[0] = std::make_unique<Direction>();
    FDir[1] = std::make_unique<Direction>();
    if (!MakeSide(0, ServerAddress, ClientAddress) || !MakeSide(1, ClientAddress, ServerAddress))
        return;
    FWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (FWake < 0) {
        FError = Errno("eventfd");
        return;
    }
    FOk = true;
    FThread = std::thread([this] { Run(); });
}

NetPath::~NetPath()
{
    if (FThread.joinable()) {
        FStop.store(true);
        const uint64_t one = 1;
        (void)!write(FWake, &one, sizeof one);
        FThread.join();
    }
    for (int fd : {FTun[0], FTun[1], FNs[0], FNs[1], FWake})
        if (fd >= 0)
            close(fd);
}

// A new namespace made by a thread of its own, which keeps it by a file, then its TUN device
// with the addresses of this end; the thread ends, the namespace stays while the file is open.
bool NetPath::MakeSide(int index, const char* local, const char* peer)
{
    std::thread maker([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            FError = Errno("a network namespace cannot be made (unshare)");
            return;
        }
        FNs[index] = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (FNs[index] < 0) {
            FError = Errno("/proc/thread-self/ns/net");
            return;
        }
        FTun[index] = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (FTun[index] < 0) {
            FError = Errno("/dev/net/tun");
            return;
        }
        ifreq ifr{};
        ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
        std::strncpy(ifr.ifr_name, "vxpath", IFNAMSIZ - 1);
        if (ioctl(FTun[index], TUNSETIFF, &ifr) != 0) {
            FError = Errno("TUNSETIFF");
            return;
        }
        // No IPv6 on the path: the kernel's own router solicitations would mingle with the
        // test's packets.  The sysctl files are those of the opening thread's namespace.
        if (FILE* f = std::fopen("/proc/sys/net/ipv6/conf/vxpath/disable_ipv6", "w")) {
            std::fputs("1", f);
            std::fclose(f);
        }
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const bool done = s >= 0 && SetAddress(s, ifr.ifr_name, SIOCSIFADDR, local)
                          && SetAddress(s, ifr.ifr_name, SIOCSIFDSTADDR, peer)
                          && SetAddress(s, ifr.ifr_name, SIOCSIFNETMASK, "255.255.255.255") && Up(s, ifr.ifr_name)
                          && Up(s, "lo");
        if (!done)
            FError = Errno("the TUN device's address");
        if (s >= 0)
            close(s);
    });
    maker.join();
    return FError.isEmpty();
}

void NetPath::setShape(const PathShape& both)
{
    setShape(PathDirection::ServerToClient, both);
    setShape(PathDirection::ClientToServer, both);
}

void NetPath::setShape(PathDirection d, const PathShape& shape)
{
    std::lock_guard lock(FLock);
    FDir[int(d)]->shape = shape;
}

PathShape NetPath::shape(PathDirection d) const
{
    std::lock_guard lock(FLock);
    return FDir[int(d)]->shape;
}

void NetPath::setDeadClientPort(quint16 port, bool dead)
{
    std::lock_guard lock(FLock);
    if (dead)
        FDeadClientPorts.insert(port);
    else
        FDeadClientPorts.erase(port);
}

PathCounts NetPath::counts(PathDirection d) const
{
    std::lock_guard lock(FLock);
    return FDir[int(d)]->counts;
}

void NetPath::Run()
{
    // The path stands for a network outside this machine, which the machine's own load does not
    // slow: its thread runs ahead of ordinary ones where it may (as root, which the namespaces
    // need anyway), so a busy machine judges the program, not a starved path.  Elsewhere it
    // runs as an ordinary thread.
    sched_param realtime{};
    realtime.sched_priority = 10;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    std::mt19937_64 random(std::random_device{}());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<char> buffer(65536);
    pollfd fds[3] = {{FTun[0], POLLIN, 0}, {FTun[1], POLLIN, 0}, {FWake, POLLIN, 0}};

    while (!FStop.load()) {
        // Sleep until a packet arrives or the next one is due.
        timespec wait{1, 0};
        {
            std::lock_guard lock(FLock);
            const Clock::time_point now = Clock::now();
            for (const auto& dir : FDir) {
                if (dir->queue.empty())
                    continue;
                const auto left = std::max(Ns(0), std::chrono::duration_cast<Ns>(dir->queue.front().due - now));
                const timespec t{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
                if (t.tv_sec < wait.tv_sec || (t.tv_sec == wait.tv_sec && t.tv_nsec < wait.tv_nsec))
                    wait = t;
            }
        }
        if (ppoll(fds, 3, &wait, nullptr) < 0 && errno != EINTR)
            break;

        std::lock_guard lock(FLock);
        for (int from = 0; from < 2; ++from) {
            Direction& dir = *FDir[from];
            for (;;) {
                const ssize_t n = read(FTun[from], buffer.data(), buffer.size());
                if (n <= 0)
                    break;
                const Clock::time_point now = Clock::now();
                ++dir.counts.packets;
                const PathShape& s = dir.shape;
                if (FOutage.load() || OfDeadPort(buffer.data(), size_t(n), from == 1, FDeadClientPorts)) {
                    ++dir.counts.outageDrops;
                    continue;
                }
                if (s.lossPercent > 0 && unit(random) * 100.0 < s.lossPercent) {
                    ++dir.counts.lost;
                    continue;
                }
                Clock::time_point sent = now;
                if (s.rateKbit > 0) {
                    const Clock::time_point start = std::max(now, dir.linkFree);
                    if (start - now > std::chrono::milliseconds(s.queueMs)) {
                        ++dir.counts.queueDrops;
                        continue;
                    }
                    // bits / (kbit/s) = ms; in ns: bits * 1e6 / kbit.
                    dir.linkFree = start + Ns(int64_t(n) * 8 * 1000000 / s.rateKbit);
                    sent = dir.linkFree;
                }
                const double jitter = s.jitterMs > 0 ? (unit(random) * 2.0 - 1.0) * s.jitterMs : 0.0;
                Clock::time_point due = sent + Ns(int64_t((s.delayMs + jitter) * 1e6));
                due = std::max(due, dir.lastDue);
                dir.lastDue = due;
                dir.queue.push_back({due, std::vector<char>(buffer.begin(), buffer.begin() + n)});
            }
        }
        const Clock::time_point now = Clock::now();
        for (int from = 0; from < 2; ++from) {
            Direction& dir = *FDir[from];
            while (!dir.queue.empty() && dir.queue.front().due <= now) {
                const Direction::Packet& p = dir.queue.front();
                if (FOutage.load()) {
                    ++dir.counts.outageDrops;
                } else if (write(FTun[1 - from], p.bytes.data(), p.bytes.size()) == ssize_t(p.bytes.size())) {
                    ++dir.counts.delivered;
                    dir.counts.bytes += p.bytes.size();
                }
                dir.queue.pop_front();
            }
        }
    }
}

NetPath::Inside::Inside(int nsFd)
{
    if (nsFd < 0)
        return;
    FPrevious = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (FPrevious >= 0 && setns(nsFd, CLONE_NEWNET) != 0) {
        close(FPrevious);
        FPrevious = -1;
    }
}

NetPath::Inside::Inside(Inside&& other) noexcept
    : FPrevious(other.FPrevious)
{
    other.FPrevious = -1;
}

NetPath::Inside::~Inside()
{
    if (FPrevious < 0)
        return;
    (void)setns(FPrevious, CLONE_NEWNET);
    close(FPrevious);
}

} // namespace vxtest
