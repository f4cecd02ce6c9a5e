#pragma once
// An IP path with the faults of a real internet link, for tests: two network namespaces of
// their own (the server's side and the client's side), a TUN device in each with point-to-point
// addresses, and a thread that reads each packet from one device and writes it into the other
// after the path's treatment.  Per direction: a fixed delay with random jitter (the order of
// packets is kept, as a real path mostly keeps it), random loss, a bottleneck (a token bucket
// with a bounded queue) and an outage that drops everything.  Everything may change while the
// path carries traffic.  TCP runs end to end across it, as across the internet.
//
// A thread's network namespace decides where the sockets it makes live, and an accepted socket
// lives where its listening socket does: a test opens its servers inside ServerSide(), makes
// the client's connections inside ClientSide(), and both talk to each other's address.  The
// namespaces have no name and go with the process (nothing is left behind by a crash).
// Making them needs root (CAP_SYS_ADMIN) and /dev/net/tun; ok() says whether it worked and
// error() why not.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace vxtest {

// One direction's treatment.
struct PathShape {
    int delayMs = 0;       // one way, fixed
    int jitterMs = 0;      // each packet's delay varies by up to this much either way
    double lossPercent = 0; // share of packets dropped at random (100: the path is cut)
    int rateKbit = 0;      // bottleneck in kbit/s (IP packets counted whole); 0: none
    int queueMs = 200;     // a packet that would wait longer than this for the bottleneck is dropped
};

enum class PathDirection { ServerToClient, ClientToServer };

// What a direction did with its packets so far.
struct PathCounts {
    uint64_t packets = 0;  // read from the sending side
    uint64_t delivered = 0;
    uint64_t lost = 0;     // random loss
    uint64_t queueDrops = 0;
    uint64_t outageDrops = 0;
    uint64_t bytes = 0;    // delivered
};

class NetPath {
public:
    static constexpr const char* ServerAddress = "10.77.0.1";
    static constexpr const char* ClientAddress = "10.77.0.2";

    NetPath();
    ~NetPath();
    NetPath(const NetPath&) = delete;
    NetPath& operator=(const NetPath&) = delete;

    bool ok() const { return FOk; }
    QString error() const { return FError; }

    void setShape(const PathShape& both);
    void setShape(PathDirection d, const PathShape& shape);
    PathShape shape(PathDirection d) const;
    // Everything dropped both ways, packets already on the path included, until ended.
    void setOutage(bool on) { FOutage.store(on); }
    bool outage() const { return FOutage.load(); }
    // One connection's path dies while the others' live: every TCP packet to or from this port
    // of the client's side is dropped (0: none).  Its ends stay open and unaware, as when a
    // client's route went away.
    void setDeadClientPort(quint16 port, bool dead = true);
    PathCounts counts(PathDirection d) const;

    // Puts the calling thread into one side's namespace until the guard goes; the thread's
    // namespace before is restored then.  Threads started meanwhile stay in it.
    class Inside {
    public:
        Inside(Inside&& other) noexcept;
        Inside& operator=(Inside&&) = delete;
        ~Inside();
        bool ok() const { return FPrevious >= 0; }

    private:
        friend class NetPath;
        explicit Inside(int nsFd);
        int FPrevious = -1;
    };
    Inside ServerSide() const { return Inside(FNs[0]); }
    Inside ClientSide() const { return Inside(FNs[1]); }

    // The namespace files, for a child process (nsenter --net=/proc/<pid>/fd/<n>).
    int serverNamespaceFd() const { return FNs[0]; }
    int clientNamespaceFd() const { return FNs[1]; }

private:
    struct Direction;
    bool MakeSide(int index, const char* local, const char* peer);
    void Run();

    bool FOk = false;
    QString FError;
    int FNs[2] = {-1, -1};  // server, client
    int FTun[2] = {-1, -1};
    int FWake = -1;         // eventfd: stop
    std::atomic<bool> FStop{false};
    std::atomic<bool> FOutage{false};
    std::set<quint16> FDeadClientPorts; // under FLock
    mutable std::mutex FLock;
    std::unique_ptr<Direction> FDir[2]; // server→client, client→server
    std::thread FThread;
};

} // namespace vxtest
