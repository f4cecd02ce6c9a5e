// The remote links when their path dies for good or for a while.  Each test runs in a network
// namespace of its own (as root; skipped otherwise), where taking the loopback device down is a
// true dead path: nothing arrives and nothing is acknowledged, as on the internet when a route
// goes away, and bringing it up again is the path's return.  The manual clock stands for the
// seconds the programs time themselves; what crosses a socket is waited for in real time.
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "remote/CallbackForm.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/RAAudio.h"
#include "remote/RAProtocol.h"
#include "remote/RAServer.h"
#include "remote/RemoteClientInterface.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/LinkDoubles.h"
#include "tests/support/RadioSimulator.h"

#include <QCoreApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using vxtest::waitUntil;

namespace {

// The loopback device of the process's own network namespace, up or down.
bool SetLoopback(bool up)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    if (ok) {
        ifr.ifr_flags = short(up ? ifr.ifr_flags | IFF_UP : ifr.ifr_flags & ~IFF_UP);
        ok = ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    }
    ::close(s);
    return ok;
}

// Steps the manual clock a second at a time, letting the sockets and the radio's port run
// between the steps.
void Seconds(int n)
{
    for (int i = 0; i < n; ++i) {
        vx::Clock::advance(1000);
        waitUntil([] { return false; }, 20);
    }
}

class DeadPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "no network namespace of the test's own (needs root): " << std::strerror(errno);
        ASSERT_TRUE(SetLoopback(true));
        vx::Clock::useManual();
    }
    void TearDown() override { vx::Clock::useSystem(); }
    void Cut() { ASSERT_TRUE(SetLoopback(false)); }
    void Restore() { ASSERT_TRUE(SetLoopback(true)); }
};

// One side of the control link: its role and radio module.
struct Station {
    explicit Station(TApplicationType role)
    {
        dm.SetApplicationType(role);
        radio.SetDM(&dm);
    }
    TApplicationRole dm;
    TDMRadio radio;
    RecordingModules mods;
};

} // namespace

TEST_F(DeadPath, MOXKeyedThroughALinkThatDiesIsReleasedAndTheSessionComesBack)
{
    TDMApplication app;
    vxtest::RadioSimulator sim(FT950);
    ASSERT_TRUE(sim.ok());

    Station shack(isRemoteServer);
    TDMServer server;
    server.SetDM(&shack.dm);
    server.SetRadio(&shack.radio);
    shack.radio.SetServer(&server);
    server.SetHostname("shack");
    server.SetUsers({"DL1ABC"});
    server.SetPassword("secret");
    server.SetPort(FreePort());
    server.Open();
    ASSERT_TRUE(server.Active());
    shack.radio.RadioComPort()->setPort(sim.portName());
    ASSERT_TRUE(shack.radio.RadioComPort()->open());
    QStringList serverEvents;
    server.OnRemoteConnect = [&](const QString& event, const QString& call, const QString& msg) {
        serverEvents << event + "|" + call + "|" + msg;
    };

    Station home(isRemoteClient);
    TDMClient client;
    client.SetDM(&home.dm);
    client.SetRemoteBaseParameter(0, {"Shack", "127.0.0.1", uint32_t(server.Port()), "DL1ABC", "secret", true, 4000});
    client.Update();
    QStringList clientEvents;
    client.OnConnection = [&](TConnection c, const QString& msg) { clientEvents << QStringLiteral("%1 %2").arg(int(c)).arg(msg); };
    client.Connect();
    TRemoteClientInterface* link = client.RemoteClient();
    ASSERT_TRUE(waitUntil([&] { return link->LoggedIn(); }, 5000));

    // Keyed through the link; the heartbeats of a live link keep it keyed whatever the time.
    link->Send("A0:MX1;");
    ASSERT_TRUE(waitUntil([&] { return sim.value("MX") == "1"; }));
    for (int i = 0; i < 8; ++i) {
        Seconds(1);
        ASSERT_TRUE(waitUntil([&] { return link->RCM().Samples().size() >= i + 1; })) << i;
    }
    EXPECT_EQ(sim.value("MX"), "1");
    ASSERT_TRUE(link->LoggedIn());

    // The path dies for good: the client says so within seconds, the radio is unkeyed within
    // ten, and the session stays on the server (it may come back).
    clientEvents.clear();
    Cut();
    Seconds(5);
    EXPECT_TRUE(link->Reconnecting());
    EXPECT_TRUE(clientEvents.contains(QStringLiteral("%1 %2").arg(int(conDisconnected)).arg(TRemoteClientInterface::LinkLostText)))
        << clientEvents.join("\n").toStdString();
    Seconds(3);
    EXPECT_TRUE(waitUntil([&] { return sim.value("MX") == "0"; }, 2000));
    EXPECT_TRUE(serverEvents.filter("Transmitter Released|DL1ABC|MX0;").size() == 1) << serverEvents.join("\n").toStdString();
    EXPECT_EQ(server.Clients().size(), 1);

    // The path returns: the client is back within a few seconds with the login it had, and the
    // stale session gives way to it as a closed one does.
    Restore();
    for (int i = 0; i < 4 && !link->LoggedIn(); ++i) {
        vx::Clock::advance(TRemoteClientInterface::ReconnectMs);
        waitUntil([&] { return link->LoggedIn(); }, 2000);
    }
    ASSERT_TRUE(link->LoggedIn()) << clientEvents.join("\n").toStdString();
    EXPECT_FALSE(link->Reconnecting());
    EXPECT_TRUE(serverEvents.contains("Disconnect|DL1ABC|Disconnect")) << serverEvents.join("\n").toStdString();
    ASSERT_EQ(server.Clients().size(), 1);
    EXPECT_TRUE(server.Clients().first()->LoginOK);
    // Released once only: the new session keyed nothing.
    EXPECT_EQ(serverEvents.filter("Transmitter Released").size(), 1);
    server.Close();
}

TEST_F(DeadPath, PTTKeyedThroughAnAudioLinkThatDiesIsReleasedTheSessionStays)
{
    vx::MemoryAudio::use(true);
    TRAAudio in, out;
    in.SetAudioComponent(actWaveIn);
    in.Prepare();
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    TCallbackForm router;
    router.SetServerAudio(&in, &out);
    router.SetApplicationType(isRemoteServer);
    TRAServer server;
    server.SetAudioInput(&in);
    server.SetAudioOutput(&out);
    server.Authentication().SetUsers({"W1AW"});
    server.Authentication().SetPassword("secret");
    const quint16 port = vxtest::FreeAudioPort();
    server.SetAudioPort(port);
    QStringList events;
    server.OnPTT = [&](bool on) { events << QStringLiteral("ptt %1").arg(on); };
    server.OnLinkEvent = [&](const QString& text) { events << text; };
    server.SetActive(true);

    vxtest::AudioPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    peer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
    ASSERT_TRUE(waitUntil([&] { return server.ServerSocket()->ConnectedUsersCount() == 1; }));
    peer.Command(RAProtocol::PTTOn);
    ASSERT_TRUE(waitUntil([&] { return events.contains("ptt 1"); }));

    // A live link sends the microphone while keyed: it stays keyed.
    const QByteArray block(160, '\x80');
    for (int i = 0; i < 8; ++i) {
        peer.Audio(block);
        waitUntil([] { return false; }, 20);
        Seconds(1);
    }
    EXPECT_FALSE(events.contains("ptt 0")) << events.join("\n").toStdString();

    Cut();
    peer.Audio(block); // lost on the way
    Seconds(7);
    EXPECT_TRUE(events.contains("ptt 0")) << events.join("\n").toStdString();
    EXPECT_EQ(events.filter("PTT of W1AW released").size(), 1) << events.join("\n").toStdString();
    EXPECT_EQ(server.ServerSocket()->ConnectedUsersCount(), 1);
    Restore();
    server.SetActive(false);
    in.Close();
    out.Close();
    vx::MemoryAudio::use(false);
}
