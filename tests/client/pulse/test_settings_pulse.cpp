// The Test buttons of the sidetone and DVK pages through the sound server of the test run:
// they act at once, on the device chosen on the page, and the program goes on meanwhile.
#include "client/DataModules.h"
#include "client/widgets/settings/SettingsPageGroup.h"
#include "keying/CWSidetone.h"
#include "keying/DMCW.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/SoundFilePlayer.h"
#include "tests/core/ModuleDoubles.h"
#include "tests/keying/KeyingTestUtils.h"
#include "tests/keying/TakeJudge.h"
#include "tests/keying/pulse/Recorder.h"
#include "tests/keying/pulse/ToneFile.h"
#include "tests/remote/PulseTest.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A sound server module loaded for one test.
class PulseModule {
public:
    explicit PulseModule(const QStringList& args)
    {
        bool ok = false;
        FIndex = vxtest::pactl(QStringList{"load-module"} + args, &ok).trimmed();
        if (!ok)
            FIndex.clear();
    }
    ~PulseModule()
    {
        if (!FIndex.isEmpty())
            vxtest::pactl({"unload-module", FIndex});
    }
    bool ok() const { return !FIndex.isEmpty(); }

private:
    QString FIndex;
};

class SettingsPulseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_PULSE();
        vx::MemoryAudio::use(false);
        // The modules' message bus gets a runtime folder of its own; the sound server stays
        // the one of the test run.
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            qputenv("PULSE_SERVER", "unix:" + qgetenv("XDG_RUNTIME_DIR") + "/pulse/native");
            FSetPulseServer = true;
        }
        Bus = std::make_unique<vxtest::PrivateBus>();
        Modules = CreateClientDataModules();
        Host = std::make_unique<QWidget>();
        Pages = new TSettingsPages(*Modules, Host.get());
    }
    void TearDown() override
    {
        Host.reset();
        Modules.reset();
        Bus.reset();
        if (FSetPulseServer)
            qunsetenv("PULSE_SERVER");
    }
    void Load()
    {
        const TSoundDeviceLists devices = ReadSoundDeviceLists();
        Pages->FInputDevices = devices.InputEntries;
        Pages->FOutputDevices = devices.OutputEntries;
        Pages->FInputDeviceNames = devices.InputNames;
        Pages->FOutputDeviceNames = devices.OutputNames;
        Pages->Loading = true;
        Pages->LoadCW();
        Pages->LoadDevices();
        Pages->Loading = false;
    }

    ScopedConfigHome Home;
    std::unique_ptr<vxtest::PrivateBus> Bus;
    bool FSetPulseServer = false;
    std::unique_ptr<TDataModules> Modules;
    std::unique_ptr<QWidget> Host;
    TSettingsPages* Pages = nullptr;
};

TEST_F(SettingsPulseTest, SidetoneTestMovesTheRunningGeneratorToTheChosenSoundcard)
{
    PulseModule sink({"module-null-sink", "sink_name=vx_settings_sink2",
                      "sink_properties=device.description=NullSink2"});
    ASSERT_TRUE(sink.ok());
    const int first = vxtest::DeviceIndex(true, "NullSink");
    const int second = vxtest::DeviceIndex(true, "NullSink2");
    ASSERT_TRUE(first >= 0 && second >= 0) << vx::waveOutDeviceNames().join(", ").toStdString();

    TCWSidetone* sidetone = Modules->CW()->CWSidetone();
    sidetone->SetDeviceID(uint32_t(first));
    sidetone->SetSpeed(20);
    sidetone->Open();
    ASSERT_TRUE(vxtest::waitUntil([&] { return sidetone->Active(); }));

    Modules->CW()->SetUseSidetone(true);
    Load();
    Pages->FrameSidetone->OutputDevicesComboBox->setCurrentIndex(second);
    Pages->FrameSidetone->PitchEdit->setValue(700);
    Pages->FrameSidetone->VolumeBar->setValue(4);

    // The test's letters on the chosen card: a busy machine may drop characters the sidetone
    // cannot start in time, whole, but what is heard is letters of the text, in order, each
    // within the late limit of its time.  A take with a hole the sound server made in sound it
    // held (tests/keying/TakeJudge.h) is played again, at most three times; a hole of ours
    // fails at once.
    bool whole = false;
    vxtest::ServerHoles excused;
    for (int take = 0; take < 3; ++take) {
        SCOPED_TRACE("take " + std::to_string(take));
        vxtest::TakeWatch watch;
        // The chosen and the old soundcard, heard at their monitors.
        vxtest::MonitorRecorder rec, rec1;
        if (!rec.Start(QStringLiteral("vx_settings_sink2.monitor")) || !rec1.Start())
            GTEST_SKIP() << "parec (pulseaudio-utils) did not start";
        ASSERT_TRUE(vxtest::waitUntil([&] { return rec.captured.size() >= 3200 && rec1.captured.size() >= 3200; }, 10000));
        // Judged from the click on: a monitor's recording may begin with a few milliseconds of
        // what its sink played before (PipeWire's, once the last take's tone).
        const qsizetype clickedAt = rec.captured.size() / 2;
        Pages->FrameSidetone->TestButton->click();
        EXPECT_EQ(sidetone->DeviceID(), uint32_t(second));
        EXPECT_EQ(sidetone->DeviceName(), "vx_settings_sink2");
        ASSERT_TRUE(vxtest::waitUntil([&] { return sidetone->Active(); }));
        EXPECT_EQ(sidetone->Volume(), 4);
        // The test text has gone to the sound server, and half a second of silence came after
        // what the chosen card played.
        vxtest::waitUntil([&] {
            const std::vector<vxtest::ToneRun> runs = vxtest::ToneRuns(vxtest::Samples(rec.captured));
            return runs.size() > 2 && !runs.back().tone && runs.back().samples >= 4000 && sidetone->Queued().isEmpty()
                   && !sidetone->KeyDown();
        }, 15000);
        rec.Stop();
        rec1.Stop();
        // Nothing at all on the old one.
        double loudest = 0;
        for (double v : vxtest::Samples(rec1.captured))
            loudest = std::max(loudest, std::abs(v));
        EXPECT_LT(loudest, 100.0) << "the old soundcard sounded";

        const std::vector<double> heard = vxtest::Samples(rec.captured.mid(clickedAt * 2));
        const vxtest::TakeVerdict verdict = watch.Judge(heard, vxtest::Elements{{480, 1440}});
        SCOPED_TRACE(verdict.report);
        ASSERT_NE(verdict.verdict, vxtest::HoleVerdict::Ours) << verdict.why;
        if (!excused.Judged(take, verdict))
            continue;
        const std::vector<vxtest::KeyedLetter> letters = vxtest::KeyedLetters(heard, 480);
        EXPECT_FALSE(letters.empty()) << "nothing was heard on the chosen card";
        EXPECT_EQ(vxtest::JudgeKeyedLetters(letters, "TEST", 20, (Sidetone::LateLimitMs + 50) * 1000), QString());
        whole = true;
        break;
    }
    EXPECT_TRUE(whole) << "every take had a hole the sound server made in sound it held:" << excused.Said();
    // What the test did stays, as after Cancel.
    EXPECT_EQ(sidetone->DeviceID(), uint32_t(second));
    sidetone->Close();
}

TEST_F(SettingsPulseTest, DVKTestPlaysTheFirstMessageWhileTheProgramGoesOn)
{
    const int mic = int(vx::waveInDeviceNames().indexOf(QStringLiteral("NullMic")));
    ASSERT_GE(mic, 0);
    QTemporaryDir dir;
    ASSERT_TRUE(vxtest::WriteToneFile(dir.filePath("msg1.wav"), 1000, 3000));
    Load();
    Pages->FrameDVK->PlayMessagesCheckBox->click();
    Pages->FrameDVK->PlayMessagesFolderEdit->setText(dir.path());

    vxtest::Recorder rec;
    ASSERT_TRUE(rec.Start(uint32_t(mic)));
    ASSERT_TRUE(vxtest::waitUntil([&] { return rec.captured.size() >= 3200; }, 10000));
    int ticks = 0;
    QTimer gui;
    QObject::connect(&gui, &QTimer::timeout, [&] { ++ticks; });
    gui.start(10);
    QElapsedTimer call;
    call.start();
    Pages->FrameDVK->TestButton->click();
    EXPECT_LT(call.elapsed(), 1000) << "the button waited for the sound";
    const qsizetype started = rec.captured.size() / 2;
    vxtest::spin(1200);
    ASSERT_NE(Pages->DVKTestPlayer(), nullptr);
    EXPECT_TRUE(Pages->DVKTestPlayer()->isPlaying());
    EXPECT_GT(ticks, 40);
    rec.Stop();
    const std::vector<double> x = vxtest::Samples(rec.captured);
    double best = 0;
    for (size_t at = size_t(started); at + 400 <= x.size(); at += 200)
        best = std::max(best, vxtest::tonePower(std::vector<double>(x.begin() + qsizetype(at),
                                                                    x.begin() + qsizetype(at) + 400),
                                                1000, 8000));
    EXPECT_GT(best, 1000.0) << "the file did not sound on the sink";
}

} // namespace
