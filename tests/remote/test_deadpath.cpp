// The remote links when their path dies for good or for a while.  Each test runs in a network
// namespace of its own (as root; skipped otherwise), where taking the loopback device down is a
// true dead path: nothing arrives and nothing is acknowledged, as on the internet when a route
// goes away, and bringing it up again is the path's return.  Everything runs in real time: what
// tells a live link from a dead one is its peer's TCP answering, which the kernel times.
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
#include <QElapsedTimer>
#include <cstdio>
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

// Real seconds, the sockets and the radio's port running meanwhile: a link's life is what its
// peer's kernel answers, in real time.
void Seconds(int n)
{
    vxtest::spin(n * 1000);
}

class DeadPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "no network namespace of the test's own (needs root): " << std::strerror(errno);
        ASSERT_TRUE(SetLoopback(true));
    }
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

// The station's two servers, the radio simulator on the control server's port and in-memory
// sound behind the audio server, for a client of the program's own or one the test plays with
// raw peers.
struct TheShack {
    TheShack()
        : shack(isRemoteServer)
    {
        vx::MemoryAudio::use(true);
        server.SetDM(&shack.dm);
        server.SetRadio(&shack.radio);
        shack.radio.SetServer(&server);
        server.SetHostname("shack");
        server.SetUsers({"W1AW"});
        server.SetPassword("secret");
        server.SetPort(FreePort());
        server.Open();
        shack.radio.RadioComPort()->setPort(sim.portName());
        shack.radio.RadioComPort()->open();
        sim.setAutoInformation(true);
        server.OnRemoteConnect = [this](const QString& event, const QString& call, const QString& msg) {
            events << event + "|" + call + "|" + msg;
        };

        vxtest::WireServerAudio(router, in, out, audio, {"W1AW"});
        audioPort = vxtest::FreeAudioPort();
        audio.SetAudioPort(audioPort);
        audio.OnPTT = [this](bool on) { events << QStringLiteral("ptt %1").arg(on); };
        audio.OnLinkEvent = [this](const QString& text) { events << text; };
        audio.SetActive(true);
    }
    ~TheShack()
    {
        audio.SetActive(false);
        in.Close();
        out.Close();
        server.Close();
        vx::MemoryAudio::use(false);
    }
    // A control client logged in, its login reply read.
    bool LogIn(LinePeer& peer)
    {
        if (!peer.Connect(quint16(server.Port())) || !peer.WaitFor("MG:Your Callsign:"))
            return false;
        peer.Send("MG:Callsign W1AW");
        peer.WaitFor("MG:Your Password:");
        peer.Send("MG:Password secret");
        return peer.WaitFor("MG:Login OK");
    }
    bool AudioLogIn(vxtest::AudioPeer& peer)
    {
        if (!peer.Connect(audioPort))
            return false;
        peer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
        return waitUntil([&] { return audio.ServerSocket()->ConnectedUsersCount() == 1; });
    }

    TDMApplication app;
    vxtest::RadioSimulator sim{FT950};
    Station shack;
    TDMServer server;
    TRAAudio in, out;
    TCallbackForm router;
    TRAServer audio;
    quint16 audioPort = 0;
    QStringList events;
};

TEST_F(DeadPath, MOXKeyedThroughALinkThatDiesIsReleasedAndTheSessionComesBack)
{
    TheShack shack;
    ASSERT_TRUE(shack.sim.ok());
    TDMServer& server = shack.server;
    vxtest::RadioSimulator& sim = shack.sim;
    QStringList& serverEvents = shack.events;

    Station home(isRemoteClient);
    TDMClient client;
    client.SetDM(&home.dm);
    client.SetRemoteBaseParameter(0, {"Shack", "127.0.0.1", uint32_t(server.Port()), "W1AW", "secret", true, 4000});
    client.Update();
    QStringList clientEvents;
    client.OnConnection = [&](TConnection c, const QString& msg) { clientEvents << QStringLiteral("%1 %2").arg(int(c)).arg(msg); };
    client.Connect();
    TRemoteClientInterface* link = client.RemoteClient();
    ASSERT_TRUE(waitUntil([&] { return link->LoggedIn(); }, 5000));

    // Keyed through the link; a live link keeps it keyed whatever the time.
    link->Send("A0:MX1;");
    ASSERT_TRUE(waitUntil([&] { return sim.value("MX") == "1"; }));
    Seconds(8);
    EXPECT_GE(link->RCM().Samples().size(), 6);
    EXPECT_EQ(sim.value("MX"), "1");
    ASSERT_TRUE(link->LoggedIn());

    // The path dies for good: the client says so within seconds, the radio is unkeyed within
    // ten, and the session stays on the server (it may come back).
    clientEvents.clear();
    Cut();
    Seconds(6);
    EXPECT_TRUE(link->Reconnecting());
    EXPECT_TRUE(clientEvents.contains(QStringLiteral("%1 %2").arg(int(conDisconnected)).arg(TRemoteClientInterface::LinkLostText)))
        << clientEvents.join("\n").toStdString();
    Seconds(2);
    EXPECT_TRUE(waitUntil([&] { return sim.value("MX") == "0"; }, 2000));
    EXPECT_TRUE(serverEvents.filter("Transmitter Released|W1AW|MX0;").size() == 1) << serverEvents.join("\n").toStdString();
    EXPECT_EQ(server.Clients().size(), 1);

    // The path returns: the client is back within a few seconds with the login it had, and the
    // stale session gives way to it as a closed one does.
    Restore();
    ASSERT_TRUE(waitUntil([&] { return link->LoggedIn(); }, 10000)) << clientEvents.join("\n").toStdString();
    EXPECT_FALSE(link->Reconnecting());
    EXPECT_TRUE(waitUntil([&] { return serverEvents.contains("Disconnect|W1AW|Disconnect"); }, 5000))
        << serverEvents.join("\n").toStdString();
    ASSERT_EQ(server.Clients().size(), 1);
    EXPECT_TRUE(server.Clients().first()->LoginOK);
    // Released once only: the new session keyed nothing.
    EXPECT_EQ(serverEvents.filter("Transmitter Released").size(), 1);
}

// An operator who keyed the transmitter and then only listens (the transmit monitor, a muted
// microphone, a client that sends no heartbeats) sends nothing, and the server sends such a
// client nothing either; its link still answers, so it keeps the transmitter: MOX keyed through
// the control link and PTT through the audio link, for a minute.  Once the link is dead, both
// are released within seconds, and the sessions stay.
TEST_F(DeadPath, AClientThatOnlyListensKeepsItsTransmitterUntilItsLinkDies)
{
    TheShack station;
    ASSERT_TRUE(station.sim.ok());
    LinePeer control;
    vxtest::AudioPeer audio;
    ASSERT_TRUE(station.LogIn(control));
    ASSERT_TRUE(station.AudioLogIn(audio));
    control.Send("A0:MX1;");
    audio.Command(RAProtocol::PTTOn);
    ASSERT_TRUE(waitUntil([&] { return station.sim.value("MX") == "1" && station.events.contains("ptt 1"); }));

    Seconds(60);
    EXPECT_EQ(station.sim.value("MX"), "1");
    EXPECT_FALSE(station.events.contains("ptt 0")) << station.events.join("\n").toStdString();
    EXPECT_TRUE(station.events.filter("Released").isEmpty()) << station.events.join("\n").toStdString();

    Cut();
    QElapsedTimer sinceCut;
    sinceCut.start();
    EXPECT_TRUE(waitUntil([&] { return station.sim.value("MX") == "0" && station.events.contains("ptt 0"); }, 10000))
        << station.events.join("\n").toStdString();
    std::printf("released %lld ms after the cut\n", (long long)sinceCut.elapsed());
    EXPECT_EQ(station.events.filter("Transmitter Released|W1AW|MX0;").size(), 1) << station.events.join("\n").toStdString();
    EXPECT_EQ(station.events.filter("PTT of W1AW released").size(), 1) << station.events.join("\n").toStdString();
    EXPECT_EQ(station.server.Clients().size(), 1);
    EXPECT_EQ(station.audio.ServerSocket()->ConnectedUsersCount(), 1);
    Restore();
}

// MOX keyed through a client, then unkeyed and keyed again at the radio's front: that
// transmission is not the client's, and its link dying leaves it on the air.
TEST_F(DeadPath, ATransmissionKeyedAgainAtTheFrontOutlivesTheLinkThatFirstKeyed)
{
    TheShack station;
    ASSERT_TRUE(station.sim.ok());
    LinePeer control;
    ASSERT_TRUE(station.LogIn(control));
    control.Send("A0:MX1;");
    ASSERT_TRUE(waitUntil([&] { return station.sim.value("MX") == "1"; }));
    ASSERT_TRUE(control.WaitFor("A0:MX1;")); // the radio's report reached the server
    station.sim.operate("MX", "0");
    ASSERT_TRUE(control.WaitFor("A0:MX0;"));
    station.sim.operate("MX", "1");
    ASSERT_TRUE(control.WaitFor("A0:MX1;"));

    Cut();
    Seconds(RemoteLink::DeadMs / 1000 + 4);
    EXPECT_EQ(station.sim.value("MX"), "1");
    EXPECT_TRUE(station.events.filter("Released").isEmpty()) << station.events.join("\n").toStdString();
    Restore();
}

// A key the radio never took (its transmitter inhibited) is not the client's keying: the radio
// reports receive for some seconds (the client asks, as its poll does), then the operator at its
// front keys it, and that transmission outlives the client's session ending and, in a second
// row, its link dying.  Back after the outage, the client says nothing of a released transmitter.
TEST_F(DeadPath, AKeyTheRadioNeverTookLeavesALaterTransmissionAlone)
{
    TheShack station;
    ASSERT_TRUE(station.sim.ok());
    vxtest::RadioSimulator& sim = station.sim;
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "the link dies" : "the session ends");
        QStringList heard; // what reaches the client from the server
        Station home(isRemoteClient);
        TDMClient client;
        client.SetDM(&home.dm);
        client.SetRemoteBaseParameter(0, {"Shack", "127.0.0.1", uint32_t(station.server.Port()), "W1AW", "secret", true, 4000});
        client.Update();
        client.Connect();
        TRemoteClientInterface* link = client.RemoteClient();
        ASSERT_TRUE(waitUntil([&] { return link->LoggedIn(); }, 5000));
        const auto handler = link->OnRXCommand;
        link->OnRXCommand = [&heard, handler](const QString& line) {
            heard << line;
            handler(line);
        };

        sim.setTransmitInhibited(true);
        client.Send("A0:MX1;");
        ASSERT_TRUE(waitUntil([&] { return sim.commands().contains("MX1"); }));
        for (int i = 1; i <= 4; ++i) {
            Seconds(1);
            client.Send("A0:TX;");
            ASSERT_TRUE(waitUntil([&] { return heard.count("A0:TX0;") == i; })) << heard.join("\n").toStdString();
        }
        EXPECT_EQ(sim.value("MX"), "0");
        sim.setTransmitInhibited(false);
        sim.operate("MX", "1");
        ASSERT_TRUE(waitUntil([&] { return heard.contains("A0:MX1;"); }));

        station.events.clear();
        if (dies) {
            Cut();
            Seconds(RemoteLink::DeadMs / 1000 + 4);
        } else {
            client.Disconnect();
            ASSERT_TRUE(waitUntil([&] { return station.server.Clients().isEmpty(); }));
            Seconds(1);
        }
        EXPECT_EQ(sim.value("MX"), "1");
        EXPECT_TRUE(station.events.filter("Released").isEmpty()) << station.events.join("\n").toStdString();

        if (dies) {
            Restore();
            ASSERT_TRUE(waitUntil([&] { return link->LoggedIn(); }, 10000));
        }
        // The front ends its transmission; the client hears the radio in receive.
        sim.operate("MX", "0");
        if (dies) {
            heard.clear();
            client.Send("A0:TX;");
            ASSERT_TRUE(waitUntil([&] { return heard.contains("A0:TX0;"); }));
            EXPECT_EQ(client.LinkNotice(), QString());
        }
        client.Disconnect();
        ASSERT_TRUE(waitUntil([&] { return station.server.Clients().isEmpty(); }));
    }
}
