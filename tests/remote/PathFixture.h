#pragma once
// The fixture of the tests across the test network path (tests/remote/PathRig.h): the path, the
// server program's modules on its server side and the client program's on its client side,
// with helpers to connect both links and run the counted streams both ways.
#include "core/DMApplication.h"
#include "tests/remote/PathRig.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

class AcrossAPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::setvbuf(stdout, nullptr, _IOLBF, 0); // the figures stay readable whatever ends the process
        vx::Clock::useSystem();
        vx::MemoryAudio::use(true);
        QFile::remove(TDMApplication::SettingsFileName());
        app = std::make_unique<TDMApplication>();
        path = std::make_unique<vxtest::NetPath>();
        if (!path->ok())
            GTEST_SKIP() << "no test network path: " << qPrintable(path->error());
        {
            auto in = path->ServerSide();
            ASSERT_TRUE(in.ok());
            shack = std::make_unique<pathrig::Shack>();
        }
        ASSERT_TRUE(shack->rig.control.Active());
        ASSERT_TRUE(shack->rig.audio.RAServer()->ServerSocket()->Active());
        clientSide.emplace(path->ClientSide());
        ASSERT_TRUE(clientSide->ok());
        home = std::make_unique<pathrig::Home>(quint16(shack->rig.control.Port()), shack->audioPort);
    }
    void TearDown() override
    {
        streams.reset();
        // Closed before they go: the devices report to routers that are members beside them.
        if (home) {
            home->audio.Disconnect();
            home->control.Disconnect();
        }
        if (shack) {
            shack->rig.audio.Close();
            shack->rig.control.Close();
        }
        vxtest::spin(100);
        home.reset();
        shack.reset();
        vxtest::spin(20);
        clientSide.reset();
        path.reset();
        app.reset();
        vx::MemoryAudio::use(false);
    }

    // Both links up (logged in, the receive format agreed), the client's microphone sending
    // when asked.
    void Connect(bool microphone)
    {
        home->control.Connect();
        home->audio.Connect();
        ASSERT_TRUE(vxtest::waitUntil([&] { return home->link().LoggedIn(); }, 15000));
        ASSERT_TRUE(vxtest::waitUntil([&] { return vx::MemoryAudio::output(pathrig::ClientSink) != nullptr; }, 15000));
        if (microphone) {
            home->audioLink().SetTransmit(true);
            ASSERT_TRUE(home->audioLink().Transmit());
        }
    }
    // The counted streams both ways, until each end hears the other (or only the client, while
    // its microphone is not sending).
    void StartStreams(bool bothWays = true)
    {
        streams = std::make_unique<pathrig::Streams>();
        streams->Start();
        ASSERT_TRUE(vxtest::waitUntil(
            [&] { return streams->atClient.LastFrame() >= 0 && (!bothWays || streams->atServer.LastFrame() >= 0); }, 15000))
            << "no sound arrived";
    }
    pathrig::StreamSource& Source(bool toClient) { return toClient ? streams->toClient : streams->toServer; }
    pathrig::StreamEar& Ear(bool toClient) { return toClient ? streams->atClient : streams->atServer; }
    static const char* Way(bool toClient) { return toClient ? "radio to client" : "client to radio"; }

    // Heartbeat round trips as they arrive: when, and how long.
    void NoteHeartbeats()
    {
        home->link().OnRCM = [this] {
            beats.push_back({vx::waveClockUs(), home->link().RCM().Value()});
        };
    }

    std::unique_ptr<TDMApplication> app;
    std::unique_ptr<vxtest::NetPath> path;
    std::unique_ptr<pathrig::Shack> shack;
    std::optional<vxtest::NetPath::Inside> clientSide;
    std::unique_ptr<pathrig::Home> home;
    std::unique_ptr<pathrig::Streams> streams;
    std::vector<std::pair<int64_t, int32_t>> beats;
    QStringList clientStatus; // the control link's states the client shows, after the cut
};

