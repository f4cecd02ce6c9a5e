// The test network path itself, measured with plain sockets across it: its delay and jitter
// (order kept), its random loss and outage, and its bottleneck's rate.
#include "tests/support/NetPath.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vxtest::NetPath;
using vxtest::PathDirection;
using vxtest::PathShape;

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Address(const char* ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// A socket of one side, bound to that side's address.
int Bound(int type, const char* ip, uint16_t port)
{
    const int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = Address(ip, port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// The next datagram's number within ms, or -1.
int Receive(int s, int ms)
{
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0)
        return -1;
    int n = -1;
    return recv(s, &n, sizeof n, 0) == sizeof n ? n : -1;
}

void Send(int s, const char* ip, uint16_t port, int n)
{
    const sockaddr_in a = Address(ip, port);
    sendto(s, &n, sizeof n, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

class NetPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!path.ok())
            GTEST_SKIP() << "no test network path: " << qPrintable(path.error());
        {
            auto in = path.ServerSide();
            ASSERT_TRUE(in.ok());
            server = Bound(SOCK_DGRAM, NetPath::ServerAddress, 5000);
        }
        auto in = path.ClientSide();
        client = Bound(SOCK_DGRAM, NetPath::ClientAddress, 5001);
        ASSERT_GE(server, 0);
        ASSERT_GE(client, 0);
    }
    void TearDown() override
    {
        for (int s : {server, client})
            if (s >= 0)
                close(s);
    }

    NetPath path;
    int server = -1, client = -1;
};

} // namespace

TEST_F(NetPathTest, DelaysWithJitterAndKeepsTheOrder)
{
    // Round trips of a ping answered at once: twice the one-way delay, give or take the jitter.
    path.setShape({40, 10});
    std::vector<double> trips;
    for (int i = 0; i < 30; ++i) {
        const auto sent = Clock::now();
        Send(client, NetPath::ServerAddress, 5000, i);
        ASSERT_EQ(Receive(server, 1000), i);
        Send(server, NetPath::ClientAddress, 5001, i);
        ASSERT_EQ(Receive(client, 1000), i);
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    std::sort(trips.begin(), trips.end());
    EXPECT_GE(trips.front(), 59.0);
    // At most 100 ms by the path; this thread's own wake-ups on a busy machine may add to a few.
    EXPECT_LE(trips[trips.size() * 9 / 10], 110.0);
    EXPECT_LE(trips.back(), 150.0);
    EXPECT_GT(trips.back() - trips.front(), 5.0); // it does vary
    EXPECT_NEAR(trips[trips.size() / 2], 80.0, 12.0);

    // A burst every millisecond through ±20 ms of jitter arrives whole and in order.
    path.setShape({30, 20});
    for (int i = 0; i < 200; ++i) {
        Send(server, NetPath::ClientAddress, 5001, i);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Receive(client, 1000), i);
}

TEST_F(NetPathTest, LosesAShareAtRandomAndEverythingInAnOutage)
{
    path.setShape(PathDirection::ClientToServer, {0, 0, 10.0});
    // In batches that neither the TUN device's queue nor the receiver's buffer overflows.
    int received = 0;
    for (int i = 0; i < 2000; ++i) {
        Send(client, NetPath::ServerAddress, 5000, i);
        if (i % 50 == 49)
            while (Receive(server, 30) >= 0)
                ++received;
    }
    EXPECT_GT(received, 1700);
    EXPECT_LT(received, 1900);
    const vxtest::PathCounts c = path.counts(PathDirection::ClientToServer);
    EXPECT_EQ(c.packets, 2000u);
    EXPECT_EQ(c.lost, 2000u - uint64_t(received));
    EXPECT_EQ(path.counts(PathDirection::ServerToClient).lost, 0u); // the other way is clean

    path.setShape({});
    path.setOutage(true);
    for (int i = 0; i < 20; ++i) {
        Send(client, NetPath::ServerAddress, 5000, i);
        Send(server, NetPath::ClientAddress, 5001, i);
    }
    EXPECT_EQ(Receive(server, 200), -1);
    EXPECT_EQ(Receive(client, 10), -1);
    path.setOutage(false);
    Send(client, NetPath::ServerAddress, 5000, 7);
    EXPECT_EQ(Receive(server, 500), 7);
}

TEST_F(NetPathTest, ABottleneckCarriesItsRateAndNoMore)
{
    path.setShape({10, 0, 0, 400, 200});
    int listener = -1, sender = -1;
    {
        auto in = path.ServerSide();
        listener = Bound(SOCK_STREAM, NetPath::ServerAddress, 5002);
        ASSERT_GE(listener, 0);
        ASSERT_EQ(listen(listener, 1), 0);
    }
    {
        auto in = path.ClientSide();
        sender = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
    const sockaddr_in to = Address(NetPath::ServerAddress, 5002);
    ASSERT_EQ(connect(sender, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    const int receiver = accept(listener, nullptr, nullptr);
    ASSERT_GE(receiver, 0);

    // The sender writes without pause; what arrives from the first byte on is the rate.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::vector<char> chunk(4096, 'x');
        pollfd p{sender, POLLOUT, 0};
        while (!stop.load())
            if (poll(&p, 1, 50) > 0)
                (void)!send(sender, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    });
    std::vector<char> buffer(65536);
    ASSERT_GT(recv(receiver, buffer.data(), buffer.size(), 0), 0);
    const auto start = Clock::now();
    size_t bytes = 0;
    while (Clock::now() - start < std::chrono::seconds(3)) {
        pollfd p{receiver, POLLIN, 0};
        if (poll(&p, 1, 100) > 0)
            bytes += size_t(std::max<ssize_t>(0, recv(receiver, buffer.data(), buffer.size(), 0)));
    }
    const double kbit = double(bytes) * 8 / 1000.0 / std::chrono::duration<double>(Clock::now() - start).count();
    stop.store(true);
    writer.join();
    // Payload without the headers, and TCP backing off after the queue's drops: somewhat below.
    EXPECT_GT(kbit, 300.0);
    EXPECT_LT(kbit, 410.0);
    EXPECT_GT(path.counts(PathDirection::ClientToServer).queueDrops, 0u);
    for (int s : {listener, sender, receiver})
        close(s);
}
