// The remote client getting its link back by itself, as operators meet it (tests/remote/
// PathFixture.h): across a satellite or mobile path, after its password was changed at the
// station, after the station's server was started again during an outage; and what the servers
// end or keep of sessions beside a new login of their user: a dead one goes, a quiet live one
// stays.
#include "remote/RAProtocol.h"
#include "remote/RAServer.h"
#include "tests/remote/PathFixture.h"

#include <QElapsedTimer>
#include <algorithm>

using vxtest::NetPath;
using vxtest::spin;
using vxtest::waitUntil;

namespace {

constexpr int64_t Second = 1000000;

struct LongPath {
    const char* name;
    int oneWayMs;
};
void PrintTo(const LongPath& c, std::ostream* os)
{
    *os << c.name;
}

class OverALongPath : public AcrossAPath, public ::testing::WithParamInterface<LongPath> {};

} // namespace

// A login takes four round trips; on a path of 0.7 s or 2 s round trip each attempt to get back
// must be let finish while it gets anywhere.
TEST_P(OverALongPath, TheClientIsLoggedInAgainWithin15SecondsOfThePathsReturn)
{
    path->setShape({GetParam().oneWayMs});
    home->control.Connect();
    ASSERT_TRUE(waitUntil([&] { return home->link().LoggedIn(); }, 30000)) << "the first login did not get through";
    spin(4000); // the heartbeats measure the path

    path->setOutage(true);
    spin(6000);
    ASSERT_TRUE(home->link().Reconnecting()) << "the client did not notice the lost link";
    const int requestsBefore = int(shack->events.count("Connect Request "));
    path->setOutage(false);
    QElapsedTimer since;
    since.start();
    const bool back = waitUntil([&] { return home->link().LoggedIn(); }, 20000);
    const qint64 backMs = since.elapsed();
    std::printf("%s: logged in again %lld ms after the path's return, %d connection attempts reached the server\n",
                GetParam().name, (long long)backMs, int(shack->events.count("Connect Request ")) - requestsBefore);
    EXPECT_TRUE(back);
    EXPECT_LE(backMs, 15000);
    // The stale session gave way to the new one.
    EXPECT_TRUE(waitUntil([&] { return shack->rig.control.Clients().size() == 1; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Relogin, OverALongPath,
                         ::testing::Values(LongPath{"OneWay350ms", 350}, LongPath{"OneWay1000ms", 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The station's password changed while the client was away: the client's next attempt is
// refused, it stops and says why once, and the station's event log gains a few lines, not a
// stream of them.
TEST_F(AcrossAPath, APasswordChangedAtTheStationEndsTheRetryingAndSaysWhyOnce)
{
    path->setShape({40});
    QStringList errors;
    home->control.OnErrorMessage = [&](const QString& text) { errors << text; };
    home->control.Connect();
    ASSERT_TRUE(waitUntil([&] { return home->link().LoggedIn(); }, 15000));

    path->setOutage(true);
    ASSERT_TRUE(waitUntil([&] { return home->link().Reconnecting(); }, 10000));
    shack->rig.control.SetPassword("changed");
    shack->rig.audio.RAServer()->Authentication().SetPassword("changed");
    const qsizetype eventsBefore = shack->events.size();
    path->setOutage(false);

    ASSERT_TRUE(waitUntil([&] { return !home->link().Reconnecting() && !home->link().Connected(); }, 40000))
        << "still trying";
    spin(8000); // nothing more comes
    const QStringList events = shack->events.mid(eventsBefore);
    std::printf("server events after the return: %s\n", qPrintable(events.join(", ")));
    EXPECT_EQ(errors, QStringList{TRemoteClientInterface::WrongLoginText});
    EXPECT_LE(events.size(), 4);
    EXPECT_FALSE(home->link().Reconnecting());
    EXPECT_TRUE(home->control.LinkNotice().isEmpty());
}

// The server stopped while the path was away and started again: after the client's own
// reconnect the radio's audio reaches the client, and the operator's microphone reaches the
// radio again once MOX is set at the radio (transmit on MOX, as the main window keys it).
TEST_F(AcrossAPath, AfterTheServerRestartedDuringAnOutageTheMicrophoneReachesTheRadioOnMOX)
{
    path->setShape({40});
    TFTCATInterface* cat = home->radio.FTCATInterface();
    cat->OnMOXChange = [&](bool on) { home->audioLink().SetTransmit(on); };
    Connect(false);
    StartStreams(false);
    const auto micHeardSince = [&](int64_t fromUs) {
        const int64_t n = streams->atServer.LastFrame();
        return n >= 0 && streams->toServer.CapturedUs(n) >= fromUs;
    };
    const auto keyAtTheRadio = [&](bool on) { shack->radio.operate("MX", on ? "1" : "0"); };

    keyAtTheRadio(true);
    int64_t keyedAt = vx::waveClockUs();
    ASSERT_TRUE(waitUntil([&] { return micHeardSince(keyedAt); }, 10000)) << "no microphone before the outage";
    keyAtTheRadio(false);
    ASSERT_TRUE(waitUntil([&] { return !home->audioLink().Transmit(); }, 5000));

    const quint16 controlPort = quint16(shack->rig.control.Port());
    const quint16 audioPort = shack->audioPort;
    path->setOutage(true);
    ASSERT_TRUE(waitUntil([&] { return home->link().Reconnecting(); }, 10000));
    {
        auto in = path->ServerSide();
        shack->rig.audio.Close();
        shack->rig.control.Close();
        shack.reset();
        spin(500);
        shack = std::make_unique<pathrig::Shack>(controlPort, audioPort);
    }
    ASSERT_TRUE(shack->rig.control.Active());
    path->setOutage(false);
    ASSERT_TRUE(waitUntil([&] { return home->link().LoggedIn(); }, 15000)) << "the client did not get back";
    const int64_t backAt = vx::waveClockUs();
    ASSERT_TRUE(waitUntil(
        [&] {
            const int64_t n = streams->atClient.LastFrame();
            return n >= 0 && streams->toClient.CapturedUs(n) >= backAt;
        },
        15000))
        << "the radio's audio did not come back";

    for (int burst = 0; burst < 3; ++burst) {
        SCOPED_TRACE(burst);
        keyAtTheRadio(true);
        keyedAt = vx::waveClockUs();
        EXPECT_TRUE(waitUntil([&] { return micHeardSince(keyedAt); }, 10000)) << "the microphone did not reach the radio";
        keyAtTheRadio(false);
        EXPECT_TRUE(waitUntil([&] { return !home->audioLink().Transmit(); }, 5000));
    }
}

// Two sessions of one callsign from one address beside a new login of it: the one whose path
// died goes (as a closed one does, its user gone from the list), the one that is merely quiet
// (another operator of the club call behind the same router, sending nothing) stays.  The same
// rule for the control server and the audio server.
TEST_F(AcrossAPath, ANewLoginEndsADeadSessionOfItsUserAndLeavesALiveOne)
{
    const QHostAddress server(QString::fromLatin1(NetPath::ServerAddress));
    const quint16 controlPort = quint16(shack->rig.control.Port());
    const auto logIn = [&](LinePeer& peer) {
        if (!peer.Connect(controlPort, server) || !peer.WaitFor("MG:Your Callsign:"))
            return false;
        peer.Send("MG:Callsign W1AW");
        peer.WaitFor("MG:Your Password:");
        peer.Send("MG:Password secret");
        return peer.WaitFor("MG:Login OK");
    };
    const auto audioLogIn = [&](vxtest::AudioPeer& peer) {
        if (!peer.Connect(shack->audioPort, server))
            return false;
        peer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 16));
        return waitUntil([&] { return !peer.Controls().isEmpty(); }); // the format agreed
    };
    LinePeer live, dead, again;
    vxtest::AudioPeer liveAudio, deadAudio, againAudio;
    ASSERT_TRUE(logIn(live));
    ASSERT_TRUE(logIn(dead));
    ASSERT_TRUE(audioLogIn(liveAudio));
    ASSERT_TRUE(audioLogIn(deadAudio));
    path->setDeadClientPort(dead.Socket()->localPort());
    path->setDeadClientPort(deadAudio.Socket()->localPort());
    spin(RemoteLink::DeadMs + 2000); // neither sends anything meanwhile

    ASSERT_TRUE(logIn(again));
    ASSERT_TRUE(audioLogIn(againAudio));
    EXPECT_TRUE(waitUntil([&] { return shack->rig.control.Clients().size() == 2; }, 3000))
        << shack->rig.control.Clients().size() << " sessions; " << qPrintable(shack->events.join(", "));
    EXPECT_EQ(shack->events.count("Disconnect W1AW"), 1) << qPrintable(shack->events.join(", "));
    EXPECT_EQ(shack->rig.audio.RAServer()->ServerSocket()->ConnectedUsersCount(), 2);
    EXPECT_EQ(live.Socket()->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(liveAudio.Socket()->state(), QAbstractSocket::ConnectedState);
}

namespace {

struct ReleaseCase {
    const char* name;
    bool byPTT; // keyed through the audio link's PTT, otherwise by MOX relayed over the control link
};
void PrintTo(const ReleaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReleasedWhileAway : public AcrossAPath, public ::testing::WithParamInterface<ReleaseCase> {};

} // namespace

// A transmitter keyed through the link is released at the station while the link is away, and
// stays off when the link comes back: the client says so, until the operator keys again.
TEST_P(ReleasedWhileAway, TheClientSaysSoOnceTheLinkIsBack)
{
    const ReleaseCase c = GetParam();
    path->setShape({40});
    QStringList seen;
    home->control.OnLinkNotice = [&](const QString& t) { seen << "notice " + t; };
    // As the main window tells the client module of the microphone keyed.
    home->audioLink().OnTransmitting = [&](bool on) {
        if (on)
            home->control.TransmitterKeyed();
    };
    Connect(false);
    if (c.byPTT) {
        home->audio.SetUsePTT(true);
        home->audioLink().SetTransmit(true);
        ASSERT_TRUE(waitUntil([&] { return shack->ptt->RTS; }, 5000));
    } else {
        home->control.Send(QStringLiteral("A0:MX1;"));
        ASSERT_TRUE(waitUntil([&] { return shack->Transmitting(); }, 5000));
    }
    path->setOutage(true);
    ASSERT_TRUE(waitUntil([&] { return home->control.LinkNotice() == TRemoteClientInterface::LinkLostText; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !shack->Transmitting() && !shack->ptt->RTS; }, 10000)) << "not released";
    path->setOutage(false);

    ASSERT_TRUE(waitUntil([&] { return home->link().LoggedIn(); }, 15000));
    EXPECT_TRUE(waitUntil([&] { return home->control.LinkNotice() == TDMClient::ReleasedText; }, 10000))
        << qPrintable(seen.join(" / "));
    EXPECT_FALSE(shack->Transmitting());
    EXPECT_FALSE(shack->ptt->RTS);

    // Keyed again by the operator: the notice goes.
    if (c.byPTT)
        home->audioLink().SetTransmit(true);
    else
        home->control.Send(QStringLiteral("A0:MX1;"));
    EXPECT_TRUE(waitUntil([&] { return shack->Transmitting() || shack->ptt->RTS; }, 5000));
    EXPECT_TRUE(home->control.LinkNotice().isEmpty()) << qPrintable(home->control.LinkNotice());
}

INSTANTIATE_TEST_SUITE_P(Keying, ReleasedWhileAway, ::testing::Values(ReleaseCase{"Mox", false}, ReleaseCase{"PTT", true}),
                         [](const auto& info) { return std::string(info.param.name); });
