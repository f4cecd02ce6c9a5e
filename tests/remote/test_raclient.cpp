// The audio client against a server played by the test on 127.0.0.1, with in-memory sound
// devices: login text, codec reply, what is played and sent, PTT frames, channels, the echo
// test, the server's notices, and the client module.
#include "core/DMApplication.h"
#include "platform/GsmCodec.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioClient.h"
#include "remote/RAClient.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/PulseTest.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using vxtest::AudioPeer;
using vxtest::waitUntil;

namespace {

// The codec reply the server half of the tests sends after a login, in the same "||"-separated
// key:value form as the login itself: PCM8, mono (M:1), 8 bits (B:8).
const QString PCM8Reply = "REMAUD||C:PCM8||M:1||B:8||";

// Runs the event loop five times so that notifications posted by the audio components and the
// client are delivered before a test looks at their state.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Wires a capture and a playback component to in-memory devices, has the router pass their
// notifications on as a remote client, and points a fresh TRAClient at a loopback QTcpServer whose
// end the test plays itself. The callbacks keep every status as "number text", every change of
// transmission and a count of codec changes, which the tests then compare.
class RAClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In-memory devices are switched on before anything can open a device; TearDown switches
        // them off only after the components are closed and settled.
        vx::MemoryAudio::use(true);
        in.SetAudioComponent(actWaveIn);
        in.Prepare();
        out.SetAudioComponent(actWaveOut);
        out.Prepare();
        // The role decides whether the router passes device notifications on to these components.
        router.SetClientAudio(&in, &out);
        router.SetApplicationType(isRemoteClient);
        client = std::make_unique<TRAClient>();
        client->SetAudioInput(&in);
        client->SetAudioOutput(&out);
        client->SetHost("127.0.0.1");
        // ListenOnAudioPort gives the port the listener got, or 0, in which case setup stops at
        // the assertion.
        port = vxtest::ListenOnAudioPort(listener);
        ASSERT_NE(port, 0);
        client->SetAudioPort(port);
        client->SetUser("W1AW");
        client->SetPassword("secret");
        client->OnConnectionStatus = [this](TConnectionStatus s, const QString& text) {
            // A status is kept as the enum's number and its text, e.g. "4 connection refused",
            // which is the form the tests compare against.
            statuses << QStringLiteral("%1 %2").arg(int(s)).arg(text);
        };
        client->OnTransmitting = [this](bool on) { transmitting << on; };
        client->OnCodecChange = [this] { ++codecChanges; };
    }
    void TearDown() override
    {
        // The client goes first; settle then delivers the close notifications while the memory
        // devices are still in use.
        client.reset();
        in.Close();
        out.Close();
        settle();
        vx::MemoryAudio::use(false);
    }

    // The server end of the client's connection.
    std::unique_ptr<AudioPeer> Accept()
    {
        // Null when no connection arrives within waitUntil's time.
        if (!waitUntil([&] { return listener.hasPendingConnections(); }))
            return nullptr;
        return std::make_unique<AudioPeer>(listener.nextPendingConnection());
    }
    // Connected, logged in and given the reply's format.
    std::unique_ptr<AudioPeer> Connected(const QString& reply = PCM8Reply)
    {
        // Connect, accept, wait for the login block and for the client to count as connected, then
        // send the reply and wait for it to be taken. The results are only expected, not asserted,
        // since the helper returns the peer.
        client->Connect();
        auto peer = Accept();
        EXPECT_TRUE(peer);
        EXPECT_TRUE(peer->WaitBlocks(1)); // the login
        EXPECT_TRUE(waitUntil([&] { return client->Connected(); }));
        // Taken before the reply so that the wait sees this reply's codec change and not an
        // earlier one.
        const int before = codecChanges;
        peer->Command(reply);
        EXPECT_TRUE(waitUntil([&] { return codecChanges > before; }));
        // Lets the playback's posted notifications arrive, so the device is open when the test
        // goes on.
        settle();
        return peer;
    }
    // The memory devices with id 0; null while the matching device is closed, which tests use to
    // check that playback or the microphone is closed.
    vx::MemoryWaveOut* player() { return vx::MemoryAudio::output(0); }
    vx::MemoryWaveIn* microphone() { return vx::MemoryAudio::input(0); }

    TCallbackForm router;
    TRAAudio in, out;
    std::unique_ptr<TRAClient> client;
    QTcpServer listener;
    quint16 port = 0;
    QStringList statuses;
    QList<bool> transmitting;
    int codecChanges = 0;
};

} // namespace

// An empty host becomes "localhost"; a port of 50000 is held to 49151, while 4000 is kept as
// given.
TEST(RAClientProperties, HostAndPortRules)
{
    TRAClient client;
    client.SetHost("");
    EXPECT_EQ(client.Host(), "localhost");
    client.SetAudioPort(50000);
    EXPECT_EQ(client.AudioPort(), 49151);
    client.SetAudioPort(4000);
    EXPECT_EQ(client.AudioPort(), 4000);
}

// The listener is closed before connecting, so the statuses pass through 2 "connecting..." and end
// at 4 "connection refused".
TEST_F(RAClientTest, AClosedPortIsRefused)
{
    listener.close();
    client->Connect();
    ASSERT_TRUE(waitUntil([&] { return client->ConnectionStatus() == cRefused; }));
    EXPECT_EQ(statuses.last(), "4 connection refused");
    EXPECT_TRUE(statuses.contains("2 connecting..."));
    EXPECT_FALSE(client->Connected());
}

TEST_F(RAClientTest, LoginTextThenTheReplyOpensPlaybackInItsFormat)
{
    // The login carries user, password and the output codec's codec, channels (M) and bits (B), so
    // the codec is set before connecting and the first block is compared with the encoded command.
    out.Codec().SetCodec(GSM610_22);
    out.Codec().SetBitsPerSample(16);
    client->Connect();
    auto peer = Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->WaitBlocks(1));
    const QByteArray login = peer->Blocks().first();
    EXPECT_EQ(login, RAProtocol::EncodeCommandPayload("REMAUD||U:W1AW||P:secret||C:GSM610_22||M:1||B:16||"));
    ASSERT_TRUE(waitUntil([&] { return client->ConnectionStatus() == cConnected; }));

    // Audio before the reply is not played: playback is still closed.
    peer->Audio(QByteArray(80, 'e'));
    // Time for that audio block to arrive; the player stays null because playback opens only once
    // the reply has come.
    vxtest::spin(30);
    EXPECT_FALSE(player());

    // The reply's format replaces the output codec's (PCM22, stereo, 16 bits) and playback opens,
    // so the next 88 bytes queue as one block.
    peer->Command("REMAUD||C:PCM22||M:2||B:16||");
    ASSERT_TRUE(waitUntil([&] { return codecChanges == 1; }));
    EXPECT_EQ(out.Codec().Codec(), PCM22);
    EXPECT_EQ(out.Codec().Channels(), 2);
    EXPECT_EQ(out.Codec().BitsPerSample(), 16);
    ASSERT_TRUE(player());
    peer->Audio(QByteArray(88, 'p'));
    ASSERT_TRUE(waitUntil([&] { return player()->queuedBlocks() == 1; }));
}

// Playback that failed for want of the sound server when the reply came opens once the server
// answers again, while the link stands; no longer once it is down.
TEST_F(RAClientTest, PlaybackThatFailedForWantOfTheSoundServerOpensOnceItAnswers)
{
    // The sound server does not answer, so opening playback at the reply fails; once it answers
    // and opens succeed again, the client opens playback by itself while the link stands.
    vx::MemoryAudio::setSoundServerAnswering(false);
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::NotAnswering);
    auto peer = Connected();
    EXPECT_FALSE(player());
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::Ok);
    vx::MemoryAudio::setSoundServerAnswering(true);
    ASSERT_TRUE(waitUntil([&] { return player() != nullptr; }));
    peer->Audio(QByteArray(80, 'p'));
    ASSERT_TRUE(waitUntil([&] { return player()->queuedBlocks() == 1; }));
    // Only playback is opened again; the microphone stays closed because nothing asked to
    // transmit.
    EXPECT_FALSE(microphone()); // nobody keyed

    // A second reply fails the same way; after the Disconnect the server answering again no longer
    // brings playback back.
    vx::MemoryAudio::setSoundServerAnswering(false);
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::NoServer);
    peer->Command(PCM8Reply);
    ASSERT_TRUE(waitUntil([&] { return codecChanges == 2; }));
    EXPECT_FALSE(player());
    client->Disconnect();
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::Ok);
    vx::MemoryAudio::setSoundServerAnswering(true);
    settle();
    EXPECT_FALSE(player());
}

TEST_F(RAClientTest, TransmittingNeedsAConnection)
{
    // Without a connection the request is turned down at once: OnTransmitting reports false and
    // capture stays closed.
    client->SetTransmit(true);
    EXPECT_FALSE(client->Transmit());
    EXPECT_EQ(transmitting, QList<bool>{false});
    EXPECT_FALSE(in.Active());
}

// Without PTT only the audio blocks go out; with PTT the audio is framed by the controls P:1 and
// P:0, and OnTransmitting sees each start and stop.
TEST_F(RAClientTest, TransmitSendsTheMicrophoneAndWithUsePTTKeys)
{
    auto peer = Connected();
    // Drops the login and everything before, so Blocks holds only what the transmission sent.
    peer->Clear();
    client->SetTransmit(true);
    ASSERT_TRUE(in.Active());
    ASSERT_TRUE(microphone());
    microphone()->feed(QByteArray(80, 'm'));
    settle();
    client->SetTransmit(false);
    ASSERT_TRUE(waitUntil([&] { return peer->Blocks().size() == 1; }));
    // The spin after the block arrived shows that no control frame follows it.
    vxtest::spin(20);
    EXPECT_EQ(peer->Blocks(), QList<QByteArray>{QByteArray(80, 'm')}); // nothing but audio

    client->SetUsePTT(true);
    client->SetTransmit(true);
    microphone()->feed(QByteArray(80, 'n'));
    settle();
    client->SetTransmit(false);
    // Four: the earlier audio block, then P:1, the new audio and P:0.
    ASSERT_TRUE(waitUntil([&] { return peer->Blocks().size() == 4; }));
    const auto blocks = peer->Blocks();
    EXPECT_EQ(RAProtocol::DecodeControl(blocks[1]).value_or(""), "REMAUD||P:1||");
    EXPECT_EQ(blocks[2], QByteArray(80, 'n'));
    EXPECT_EQ(RAProtocol::DecodeControl(blocks[3]).value_or(""), "REMAUD||P:0||");
    EXPECT_EQ(transmitting, (QList<bool>{true, false, true, false}));
}

// The microphone fails to open, so transmission stays off and no P:1 is sent; the next SetTransmit
// tries the device again and keys the transmitter only then.
TEST_F(RAClientTest, AMicrophoneThatDoesNotOpenKeysNothingAndIsTriedAgain)
{
    auto peer = Connected();
    peer->Clear();
    client->SetUsePTT(true);
    vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::BadDeviceId);
    client->SetTransmit(true);
    EXPECT_FALSE(client->Transmit());
    EXPECT_EQ(transmitting, QList<bool>{false});

    vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::Ok);
    client->SetTransmit(true);
    EXPECT_TRUE(client->Transmit());
    ASSERT_TRUE(peer->WaitBlocks(1));
    // Only the second attempt keyed the transmitter.
    EXPECT_EQ(peer->Controls(), QStringList{"REMAUD||P:1||"});
}

// A transmission asked for while the sound server does not answer (MOX held through a hiccup)
// starts once the server answers: the microphone opens, the transmitter is keyed and the audio
// sent.  One released, disabled or left without its link meanwhile stays off.
TEST_F(RAClientTest, ATransmissionAskedForWhileTheSoundServerDoesNotAnswerStartsOnceItDoes)
{
    // In each case the transmission is asked for while opens fail with NotAnswering, then the
    // case's action runs, then the server answers; only the untouched request may start.
    auto peer = Connected();
    client->SetUsePTT(true);
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool starts;
    };
    const Case cases[] = {
        {"kept asked for", [] {}, true},
        {"released", [&] { client->SetTransmit(false); }, false},
        {"disabled", [&] { client->SetTransmitEnabled(false); }, false},
        {"link gone", [&] { client->Disconnect(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Enabled again each time, since the "disabled" case leaves transmission disabled.
        client->SetTransmitEnabled(true);
        peer->Clear();
        transmitting.clear();
        vx::MemoryAudio::setSoundServerAnswering(false);
        vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::NotAnswering);
        client->SetTransmit(true);
        EXPECT_FALSE(client->Transmit());
        EXPECT_EQ(transmitting, QList<bool>{false});
        c.meanwhile();
        vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::Ok);
        vx::MemoryAudio::setSoundServerAnswering(true);
        // For cases that must stay off, the spin gives the client time to act on the server
        // answering; nothing may open, transmit or be keyed.
        if (!c.starts) {
            vxtest::spin(50);
            EXPECT_FALSE(client->Transmit());
            EXPECT_FALSE(microphone());
            EXPECT_FALSE(peer->Controls().contains("REMAUD||P:1||"));
            continue;
        }
        // The callback first saw the failed attempt (false), then the start once the server
        // answered (true).
        ASSERT_TRUE(waitUntil([&] { return client->Transmit(); }));
        EXPECT_EQ(transmitting, (QList<bool>{false, true}));
        ASSERT_TRUE(microphone());
        microphone()->feed(QByteArray(80, 'm'));
        // Two blocks: the P:1 control and the 80 bytes from the microphone.
        ASSERT_TRUE(peer->WaitBlocks(2));
        EXPECT_EQ(peer->Controls(), QStringList{"REMAUD||P:1||"});
        EXPECT_EQ(peer->AudioBlocks(), QList<QByteArray>{QByteArray(80, 'm')});
        // Released so that the next case starts with transmission off.
        client->SetTransmit(false);
    }
}

// With playback on TX off and a transmission going on, received audio reaches neither
// OnDSPAudioData nor the player, yet the echo test still takes its measurement from it.
TEST_F(RAClientTest, WithoutPlaybackOnTXReceivedAudioIsNotPlayedButTheEchoStillMeasures)
{
    auto peer = Connected();
    client->SetUsePTT(true);
    client->SetPlaybackOnTX(false);
    client->SetTransmit(true);
    int played = 0;
    int measured = 0;
    client->OnDSPAudioData = [&](void*, uint32_t) { ++played; };
    client->OnResponseTime = [&] { ++measured; };
    client->EchoTest();
    peer->Audio(QByteArray(80, 'r'));
    ASSERT_TRUE(waitUntil([&] { return measured == 1; }));
    EXPECT_EQ(played, 0);
    // The one queued block is the tone EchoTest plays locally.
    EXPECT_EQ(player()->queuedBlocks(), 1); // only the own tone
    QStringList traffic;
    client->OnNetworkTraffic = [&](const QString& rx, const QString&) { traffic << rx; };
    // The timer's handler is called directly; the receive rate shows "0.0 kB/s" because the
    // unplayed block is not counted.
    client->TrafficTimer()->OnTimer();
    EXPECT_EQ(traffic, QStringList{"0.0 kB/s"}); // not counted either
}

// With mono output the left channel stays on; in stereo the right may be switched off, but not
// both; once the right is back on the left may go off.
TEST_F(RAClientTest, ChannelRules)
{
    // Mono: the left channel cannot be switched off.
    client->SetChannelLeft(false);
    EXPECT_TRUE(client->ChannelLeft());
    out.Codec().SetChannels(2);
    client->SetChannelRight(false);
    EXPECT_FALSE(client->ChannelRight());
    // Never both off.
    client->SetChannelLeft(false);
    EXPECT_TRUE(client->ChannelLeft());
    client->SetChannelRight(true);
    client->SetChannelLeft(false);
    EXPECT_FALSE(client->ChannelLeft());

    // Only the right receiver, on both ears.
    auto peer = Connected("REMAUD||C:PCM8||M:2||B:8||");
    // Stereo 8-bit samples alternate left and right; with only the right channel wanted, each
    // right sample is played on both sides, giving "RRRRRRRRRR".
    peer->Audio(QByteArray("LRLRLRLRLR"));
    ASSERT_TRUE(waitUntil([&] { return player() && player()->queuedBlocks() == 1; }));
    ASSERT_TRUE(player()->playNext());
    EXPECT_EQ(player()->played(), "RRRRRRRRRR");
}

// Disabling transmission stops one under way; enabling again does not restart it. The expected
// callback sequence is the one below.
TEST_F(RAClientTest, TransmitEnabledStopsButDoesNotStart)
{
    auto peer = Connected();
    client->SetTransmit(true);
    client->SetTransmitEnabled(false);
    EXPECT_FALSE(client->Transmit());
    EXPECT_FALSE(in.Active());
    client->SetTransmitEnabled(true);
    EXPECT_FALSE(client->Transmit());
    EXPECT_EQ(transmitting, (QList<bool>{true, false, false, false}));
}

// A playback format and the byte size its echo tone must have.
struct ToneCase {
    TCodec codec;
    uint8_t bits, channels;
    int bytes;
};

class EchoTone : public ::testing::TestWithParam<ToneCase> {
};

// The echo tone is built in the output codec's format. For GSM it is also decoded: up to a tenth
// of a second of 16-bit samples must show far more power at 700 Hz than at 1300 Hz (over a
// hundredfold), and an amplitude above 10000.
TEST_P(EchoTone, IsInTheLinksFormat)
{
    TRAClient client;
    TRAAudio out;
    out.SetAudioComponent(actWaveOut);
    out.Prepare();
    out.Codec().SetCodec(GetParam().codec);
    out.Codec().SetBitsPerSample(GetParam().bits);
    out.Codec().SetChannels(GetParam().channels);
    client.SetAudioOutput(&out);
    const QByteArray tone = client.EchoTone();
    EXPECT_EQ(tone.size(), GetParam().bytes);
    if (!IsGSMCodec(GetParam().codec))
        return;
    // Encoded with libgsm: decoded it is the 700 Hz tone.
    vx::GsmDecoder decoder;
    const QByteArray pcm = decoder.feed(tone.constData(), size_t(tone.size()));
    std::vector<double> x;
    // Reads whole little-endian sample pairs and stops at SamplesPerSec/10 samples, i.e. a tenth
    // of a second.
    for (qsizetype i = 0; i + 1 < pcm.size() && x.size() < out.Codec().SamplesPerSec() / 10; i += 2)
        x.push_back(double(qFromLittleEndian<qint16>(pcm.constData() + i)));
    const double rate = out.Codec().SamplesPerSec();
    EXPECT_GT(vxtest::tonePower(x, 700, rate), 100.0 * vxtest::tonePower(x, 1300, rate));
    EXPECT_GT(2.0 * std::sqrt(vxtest::tonePower(x, 700, rate)), 10000.0);
}

// Expected sizes: PCM8 8-bit mono 800 bytes; PCM11 16-bit stereo 2204·2; GSM610_8 three 65-byte
// blocks; GSM610_11 four.
INSTANTIATE_TEST_SUITE_P(Formats, EchoTone,
                         ::testing::Values(ToneCase{PCM8, 8, 1, 800}, ToneCase{PCM11, 16, 2, 2204 * 2},
                                           ToneCase{GSM610_8, 16, 2, 3 * 65}, ToneCase{GSM610_11, 8, 1, 4 * 65}),
                         [](const auto& info) {
                             // Each instance is named by codec, bits and channels joined with
                             // underscores.
                             return CodecToString(info.param.codec).toStdString() + "_" + std::to_string(info.param.bits) +
                                    "_" + std::to_string(info.param.channels);
                         });

// EchoTest sends E:1, the tone and E:0, plays the tone locally and leaves transmission as it was;
// the response time stays 0 until the echo comes back.
TEST_F(RAClientTest, EchoTestSendsTheToneBetweenEchoFrames)
{
    auto peer = Connected();
    peer->Clear();
    client->EchoTest();
    EXPECT_FALSE(client->Transmit()); // back as it was
    ASSERT_TRUE(peer->WaitBlocks(3));
    const auto blocks = peer->Blocks();
    EXPECT_EQ(RAProtocol::DecodeControl(blocks[0]).value_or(""), "REMAUD||E:1||");
    EXPECT_EQ(blocks[1], client->EchoTone());
    EXPECT_EQ(RAProtocol::DecodeControl(blocks[2]).value_or(""), "REMAUD||E:0||");
    EXPECT_EQ(player()->queuedBlocks(), 1); // the tone plays here too
    EXPECT_EQ(client->ResponseTime(), 0);
    bool echoed = false;
    client->OnResponseTime = [&] { echoed = true; };
    peer->Audio(blocks[1]);
    // The echo is played whole after what is left of the own tone, which the jitter buffer
    // keeps (it is far below the buffer's hard bound): nothing else comes between them.
    ASSERT_TRUE(waitUntil([&] { return echoed; }));
    while (player()->playNext()) {
    }
    const QByteArray tone = client->EchoTone();
    const QByteArray played = player()->played();
    EXPECT_TRUE(played.endsWith(tone));
    // At most two tones played: the own tone's remainder and then the echo, with nothing else
    // between them.
    EXPECT_LE(played.size(), 2 * tone.size());
}

// After the server's InvalidLogin command and its close, OnMessage gets the reason once and the
// status is 6 with that reason; Disconnect leaves it shown and the next Connect replaces it.
TEST_F(RAClientTest, ARefusedLoginShowsTheServersReason)
{
    QStringList messages;
    client->OnMessage = [&](const QString& m) { messages << m; };
    client->Connect();
    auto peer = Accept();
    ASSERT_TRUE(peer && peer->WaitBlocks(1));
    peer->Command(RAProtocol::InvalidLogin);
    peer->Socket()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    // The spin shows that no second message follows.
    vxtest::spin(30);
    EXPECT_EQ(messages, QStringList{"Invalid user or password"});
    EXPECT_EQ(client->ConnectionStatus(), cDisconnected);
    EXPECT_EQ(statuses.last(), "6 Invalid user or password");
    // Disconnecting afterwards still shows it; the next connect starts afresh.
    client->Disconnect();
    EXPECT_EQ(statuses.last(), "6 Invalid user or password");
    client->Connect();
    EXPECT_FALSE(statuses.last().contains("Invalid"));
}

// User (21 characters) and password (15) make 36, one over 35: status 1 with the reason, and no
// connection reaches the listener.
TEST_F(RAClientTest, ALoginTooLongToTravelIsRefusedBeforeConnecting)
{
    out.Codec().SetCodec(GSM610_22);
    out.Codec().SetBitsPerSample(16);
    client->SetUser("U" + QString(20, 'u'));
    client->SetPassword(QString(15, 'p')); // 36 together: one too many
    client->Connect();
    EXPECT_EQ(client->ConnectionStatus(), cInvalid);
    EXPECT_EQ(statuses.last(), "1 User name and password are too long for the audio login: at most 35 characters together");
    vxtest::spin(30);
    EXPECT_FALSE(listener.hasPendingConnections());

    // 21 + 14 = 35 is allowed, and the whole login, up to its final bits field, arrives.
    client->SetPassword(QString(14, 'p'));
    client->Connect();
    auto peer = Accept();
    ASSERT_TRUE(peer && peer->WaitBlocks(1));
    // The whole login arrived.
    EXPECT_TRUE(RAProtocol::DecodeControl(peer->Blocks().first()).value_or("").endsWith("B:16||"));
}

TEST_F(RAClientTest, ABadLengthFromTheServerEndsTheLink)
{
    auto peer = Connected();
    // A 4-byte big-endian length of -1 as a frame header; the client answers by disconnecting and
    // closing its socket.
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<qint32>(-1, header.data());
    peer->SendRaw(header);
    ASSERT_TRUE(waitUntil([&] { return client->ConnectionStatus() == cDisconnected; }));
    EXPECT_FALSE(client->Connected());
    EXPECT_TRUE(peer->WaitClosed());
}

// A link ended from the network's side leaves no device open: nothing is left to report to
// owners that may go before the module's own Disconnect (which then has nothing to end).
TEST_F(RAClientTest, ALinkEndedByTheServerClosesTheDevices)
{
    // The server drops the link while transmitting and playing: the client stops transmission and
    // closes both components, so the memory output is gone.
    auto peer = Connected();
    client->SetTransmit(true);
    ASSERT_TRUE(player());
    ASSERT_TRUE(in.Active());
    // Destroying the peer ends the server's end of the connection.
    peer.reset();
    ASSERT_TRUE(waitUntil([&] { return !client->Connected(); }));
    EXPECT_FALSE(client->Transmit());
    EXPECT_FALSE(in.Active());
    EXPECT_FALSE(out.Active());
    EXPECT_EQ(player(), nullptr);
}

// The server's shutdown command ends the link with status 6 "Server Shutdown".
TEST_F(RAClientTest, ServerShutdownIsShown)
{
    auto peer = Connected();
    peer->Command(RAProtocol::ServerShutdown);
    ASSERT_TRUE(waitUntil([&] { return client->ConnectionStatus() == cDisconnected; }));
    EXPECT_EQ(statuses.last(), "6 Server Shutdown");
}

// --- The client module --------------------------------------------------------------------

class DMAudioClientTest : public ::testing::Test {
protected:
    // Starts from a fresh settings file, gives the router the module's own capture and playback
    // components, and keeps each codec description reported through OnCodec.
    void SetUp() override
    {
        vx::MemoryAudio::use(true);
        // Removed before the application is created, so it starts from defaults.
        QFile::remove(TDMApplication::SettingsFileName());
        app = std::make_unique<TDMApplication>();
        module = std::make_unique<TDMAudioClient>();
        router.SetClientAudio(module->RAAudioIn(), module->RAAudioOut());
        router.SetApplicationType(isRemoteClient);
        port = vxtest::ListenOnAudioPort(listener);
        module->SetHost("127.0.0.1");
        module->SetAudioPort(port);
        module->SetUsername("W1AW");
        module->SetPassword("secret");
        module->OnCodec = [this](const QString& c) { codecs << c; };
    }
    void TearDown() override
    {
        module.reset();
        app.reset();
        settle();
        vx::MemoryAudio::use(false);
    }

    std::unique_ptr<TDMApplication> app;
    std::unique_ptr<TDMAudioClient> module;
    TCallbackForm router;
    QTcpServer listener;
    quint16 port = 0;
    QStringList codecs;
};

// Each of host, user, password and port is left empty in turn (missing 0 to 3): the status stays
// cNone.
TEST_F(DMAudioClientTest, ConnectNeedsEveryParameterAndToggles)
{
    for (int missing = 0; missing < 4; ++missing) {
        TDMAudioClient m;
        m.SetHost(missing == 0 ? "" : "127.0.0.1");
        m.SetUsername(missing == 1 ? "" : "W1AW");
        m.SetPassword(missing == 2 ? "" : "secret");
        m.SetAudioPort(missing == 3 ? 0 : port);
        m.Connect();
        EXPECT_EQ(m.RAClient()->ConnectionStatus(), cNone) << missing;
    }
    // A port past 16 bits is not cut down to another one.
    module->SetAudioPort(65536u + port);
    // A port of 65536 plus the listener's port is refused rather than cut to 16 bits, which would
    // reach the listener.
    module->Connect();
    EXPECT_EQ(module->RAClient()->ConnectionStatus(), cNone);
    vxtest::spin(20);
    EXPECT_FALSE(listener.hasPendingConnections());

    module->SetAudioPort(port);
    // The action connects like Connect; after connecting, the codec reported is "PCM 8 kHz mono 8
    // bit".
    module->ConnectAction->trigger();
    ASSERT_TRUE(waitUntil([&] { return module->RAClient()->Connected(); }));
    EXPECT_EQ(module->RAClient()->User(), "W1AW");
    EXPECT_EQ(codecs, QStringList{"PCM 8 kHz mono 8 bit"});
    // Connect while connected disconnects.
    module->Connect();
    EXPECT_FALSE(module->RAClient()->Connected());
    EXPECT_EQ(module->RAClient()->ConnectionStatus(), cDisconnected);
}

// The audio link follows the control link: after a loss it comes back with it when it was up,
// a transmission without PTT going on; one keyed by PTT is not keyed again by itself (the
// server released it), nor one stopped meanwhile.  After the operator's own disconnect it
// stays down.
TEST_F(DMAudioClientTest, FollowsTheControlLinkAcrossALoss)
{
    // In this test the second argument of FollowControlLink is true for a loss of the control link
    // and false for the operator's own disconnect.
    TRAClient* link = module->RAClient();
    int agreed = 0;
    link->OnCodecChange = [&] { ++agreed; };
    const TRemoteBaseParameter base{"Shack", "127.0.0.1", 1, "W1AW", "secret", true, port};
    // The server's end, logged in and given the format.
    const auto accept = [&]() -> std::unique_ptr<AudioPeer> {
        if (!waitUntil([&] { return listener.hasPendingConnections(); }))
            return nullptr;
        auto peer = std::make_unique<AudioPeer>(listener.nextPendingConnection());
        const int before = agreed;
        if (!peer->WaitBlocks(1) || !waitUntil([&] { return link->Connected(); }))
            return nullptr;
        peer->Command(PCM8Reply);
        if (!waitUntil([&] { return agreed > before; }))
            return nullptr;
        return peer;
    };
    struct Case {
        const char* name;
        bool ptt;
        bool stoppedMeanwhile;
        bool resumes;
    };
    // Without PTT the transmission resumes after the loss; keyed by PTT or stopped meanwhile, it
    // does not.
    for (const Case c : {Case{"microphone", false, false, true}, Case{"PTT", true, false, false},
                         Case{"stopped meanwhile", false, true, false}}) {
        SCOPED_TRACE(c.name);
        module->SetHost(QString());
        // A control link that connects without AutoConnect only passes on the host from base; the
        // audio link is not opened.
        module->FollowControlLink(conConnected, false, base, true);
        EXPECT_EQ(module->Host(), "127.0.0.1");
        vxtest::spin(20);
        EXPECT_FALSE(listener.hasPendingConnections()) << "connected without AutoConnect";
        module->Connect();
        auto first = accept();
        ASSERT_TRUE(first);
        module->SetUsePTT(c.ptt);
        link->SetTransmit(true);
        ASSERT_TRUE(link->Transmit());

        // A loss takes the audio link and the transmission down.
        module->FollowControlLink(conDisconnected, true, base, true);
        EXPECT_FALSE(link->Connected());
        EXPECT_FALSE(link->Transmit());
        if (c.stoppedMeanwhile)
            link->SetTransmit(false);
        module->FollowControlLink(conConnected, false, base, true);
        auto again = accept();
        ASSERT_TRUE(again) << "the audio link did not come back";
        vxtest::spin(20);
        EXPECT_EQ(link->Transmit(), c.resumes);
        // No new link ever starts by keying the transmitter.
        EXPECT_FALSE(again->Controls().contains("REMAUD||P:1||"));

        // The operator's disconnect: the control link connecting again no longer brings the audio
        // link back.
        module->FollowControlLink(conDisconnected, false, base, true);
        EXPECT_FALSE(link->Connected());
        module->FollowControlLink(conConnected, false, base, true);
        vxtest::spin(50);
        EXPECT_FALSE(listener.hasPendingConnections()) << "came back after the operator's disconnect";
        // PTT off again so the next case starts from the same state.
        module->SetUsePTT(false);
    }

    // An audio link already up when another attempt of the control link connects stays up (its
    // Connect would toggle it off).
    module->SetAutoConnect(true);
    module->FollowControlLink(conConnected, false, base, true);
    auto up = accept();
    ASSERT_TRUE(up);
    // A second connect of the control link finds the audio link up and leaves it, with no new
    // connection.
    module->FollowControlLink(conConnected, false, base, true);
    vxtest::spin(50);
    EXPECT_TRUE(link->Connected());
    EXPECT_FALSE(listener.hasPendingConnections());
    module->SetAutoConnect(false);
}

// The module reads its settings from the ini store: the output codec as written, and the
// microphone with the output's codec and bits but in mono, with its own device and buffer length;
// writing stores that mono input back.
TEST_F(DMAudioClientTest, SettingsGiveTheMicrophoneTheReceiveFormatInMono)
{
    // The keys are written before IniRead so that it picks them up.
    TIniStore& ini = *app->IniRegistry();
    ini.WriteBool("Client\\AudioClient", "AutoConnect", true);
    ini.WriteBool("Client\\AudioClient", "UsePTT", true);
    ini.WriteString("Client\\AudioClient\\Output", "Codec", "GSM610_11");
    ini.WriteInteger("Client\\AudioClient\\Output", "BitsPerSample", 16);
    ini.WriteInteger("Client\\AudioClient\\Output", "Channels", 2);
    ini.WriteInteger("Client\\AudioClient\\Output", "LimitOverrun", 3);
    ini.WriteInteger("Client\\AudioClient\\Input", "DeviceId", 1);
    ini.WriteInteger("Client\\AudioClient\\Input", "BufferLength", 50);
    module->IniRead();
    EXPECT_TRUE(module->AutoConnect());
    EXPECT_TRUE(module->UsePTT());
    EXPECT_TRUE(module->RAClient()->UsePTT());
    const TRACodec& out = module->RAAudioOut()->Codec();
    EXPECT_EQ(out.Codec(), GSM610_11);
    EXPECT_EQ(out.Channels(), 2);
    EXPECT_EQ(module->RAAudioOut()->LimitOverrun(), 3);
    const TRACodec& in = module->RAAudioIn()->Codec();
    EXPECT_EQ(in.Codec(), GSM610_11);
    EXPECT_EQ(in.BitsPerSample(), 16);
    EXPECT_EQ(in.Channels(), 1);
    EXPECT_EQ(in.DeviceID(), 1u);
    EXPECT_EQ(in.BufferLength(), 50);

    module->IniWrite();
    EXPECT_EQ(ini.ReadString("Client\\AudioClient\\Input", "Codec", ""), "GSM610_11");
    EXPECT_EQ(ini.ReadInteger("Client\\AudioClient\\Input", "Channels", 0), 1);
}
