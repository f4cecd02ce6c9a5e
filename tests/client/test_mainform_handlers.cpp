// The main window's handlers of the modules' events: radio state and remote audio, the remote
// link's lamp and messages, the server's users, spots, solar data, the CAT monitor feed and a
// voice message's sound file that cannot be played.
#include "tests/client/MainFormRig.h"

#include "client/widgets/CATMonitorPanel.h"
#include "controls/widgets/RCSpeedButton.h"
#include "dx/DMDX.h"
#include "dx/DXSpotTypes.h"
#include "dx/DXSpots.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMMessages.h"
#include "keying/WinKeyer.h"
#include "log/DMLog.h"
#include "log/LogStatistics.h"
#include "log/widgets/LogStatisticsPanel.h"
#include "remote/DMAudioClient.h"
#include "remote/DMClient.h"
#include "remote/RAClient.h"
#include "remote/RemoteClientInterface.h"
#include "remote/RemoteLine.h"
#include "tests/support/WhenModal.h"
#include "tests/remote/AudioDoubles.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace clienttest;

namespace {

const QColor Maroon(0x80, 0, 0), Lime(0, 0xFF, 0), Red(0xFF, 0, 0), Orange(0xFF, 0x80, 0);

// A client whose remote audio link goes to a server the test plays on 127.0.0.1, with sound
// devices in memory and stereo received audio.
class RemoteAudioRig : public MainFormRig {
protected:
    void SetUp() override
    {
        vx::MemoryAudio::use(true);
        MainFormRig::SetUp();
        Port = vxtest::ListenOnAudioPort(Listener);
        ASSERT_NE(Port, 0);
    }
    void TearDown() override
    {
        Peer.reset();
        MainFormRig::TearDown();
        vx::MemoryAudio::use(false);
    }
    // The client role with one complete station whose audio port is the test's server.
    void StoreClient(TTransceiver model, bool autoConnect)
    {
        Store(isRemoteClient, model, [&](TIniStore& ini) {
            StoreStation(ini, Port);
            ini.WriteBool("Client\\AudioClient", "AutoConnect", autoConnect);
            ini.WriteInteger("Client\\AudioClient\\Output", "Channels", 2);
        });
    }
    // The server's end once the client has logged in; it answers in stereo.
    bool AcceptAudio()
    {
        if (!vxtest::waitUntil([&] { return Listener.hasPendingConnections(); }))
            return false;
        Peer = std::make_unique<vxtest::AudioPeer>(Listener.nextPendingConnection());
        if (!Peer->WaitBlocks(1) || !vxtest::waitUntil([&] { return Link()->Connected(); }))
            return false;
        Peer->Command("REMAUD||C:PCM8||M:2||B:8||");
        vxtest::spin(50);
        return true;
    }
    TRAClient* Link() const { return Modules->AudioClient()->RAClient(); }
    // The next modal box is noted in Boxes (caption|text|icon|buttons), saved as
    // build/main-window-<picture>.png when a picture is named, and answered with OK.
    QPointer<QTimer> AnswerTheBox(const QString& picture)
    {
        return vxtest::WhenModal<QMessageBox>([this, picture](QMessageBox* box) {
            const bool ok = box->standardButtons() == QMessageBox::Ok;
            Boxes << box->windowTitle() + "|" + box->text() + "|" + (box->icon() == QMessageBox::Critical ? "error" : "other")
                         + (ok ? "|OK" : "|other buttons");
            if (!picture.isEmpty())
                box->grab().save(QStringLiteral(VX_BUILD_DIR "/main-window-%1.png").arg(picture));
            box->button(QMessageBox::Ok)->click();
        });
    }

    QStringList Boxes;
    QTcpServer Listener;
    quint16 Port = 0;
    std::unique_ptr<vxtest::AudioPeer> Peer;
};

TEST_F(RemoteAudioRig, MOXAndVOXKeyRemoteAudioOnlyInPhoneWithTheirOption)
{
    StoreClient(FT2000, false);
    CreateAndStart();
    Modules->Client()->DoRemoteClientConnection(conConnected, QString());
    Modules->AudioClient()->Connect();
    ASSERT_TRUE(AcceptAudio());
    TDMAudioClient* audio = Modules->AudioClient();
    struct Case {
        TModeType mode;
        bool option;
        bool keyed;
    };
    for (bool vox : {false, true}) {
        for (const Case c : {Case{mtPhone, true, true}, Case{mtPhone, false, false}, Case{mtCW, true, false},
                             Case{mtDigital, true, false}}) {
            SCOPED_TRACE(QStringLiteral("vox %1 mode %2 option %3").arg(vox).arg(c.mode).arg(c.option).toStdString());
            Form->DoModeChange(c.mode);
            audio->SetTransmitOnMOX(!vox && c.option);
            audio->SetTransmitOnVOX(vox && c.option);
            Link()->SetTransmit(false);
            vox ? Form->DoVOXChange(true) : Form->DoMOXChange(true);
            EXPECT_EQ(Link()->Transmit(), c.keyed);
            EXPECT_EQ(Form->TransmitButton->Down(), c.keyed);
            // Off always stops it, whatever the options and the mode.
            Form->DoModeChange(mtPhone);
            Link()->SetTransmit(true);
            ASSERT_TRUE(Link()->Transmit());
            audio->SetTransmitOnMOX(false);
            audio->SetTransmitOnVOX(false);
            Form->DoModeChange(c.mode);
            vox ? Form->DoVOXChange(false) : Form->DoMOXChange(false);
            EXPECT_FALSE(Link()->Transmit());
        }
    }
    // The sub receiver's switch is the right channel's.
    Form->DoSubReceiver(false);
    EXPECT_FALSE(Link()->ChannelRight());
    EXPECT_TRUE(Form->ChannelRightButton->Down());
    Form->DoSubReceiver(true);
    EXPECT_TRUE(Link()->ChannelRight());
}

// MOX pressed while the sound server does not answer: the microphone's audio reaches the server
// once the sound server answers, while MOX stays keyed.
TEST_F(RemoteAudioRig, MOXKeyedWhileTheSoundServerDoesNotAnswerSendsOnceItDoes)
{
    StoreClient(FT2000, false);
    CreateAndStart();
    Modules->Client()->DoRemoteClientConnection(conConnected, QString());
    Modules->AudioClient()->Connect();
    ASSERT_TRUE(AcceptAudio());
    Modules->AudioClient()->SetTransmitOnMOX(true);
    Form->DoModeChange(mtPhone);
    Peer->Clear();

    vx::MemoryAudio::setSoundServerAnswering(false);
    vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::NotAnswering);
    Form->DoMOXChange(true);
    EXPECT_FALSE(Link()->Transmit());
    EXPECT_FALSE(Form->TransmitButton->Down());

    vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::Ok);
    vx::MemoryAudio::setSoundServerAnswering(true);
    ASSERT_TRUE(vxtest::waitUntil([&] { return Link()->Transmit(); }));
    EXPECT_TRUE(Form->TransmitButton->Down());
    ASSERT_TRUE(vx::MemoryAudio::input(0));
    vx::MemoryAudio::input(0)->feed(QByteArray(80, 'm'));
    ASSERT_TRUE(Peer->WaitBlocks(1));
    EXPECT_EQ(Peer->AudioBlocks(), QList<QByteArray>{QByteArray(80, 'm')});
    Form->DoMOXChange(false);
    EXPECT_FALSE(Link()->Transmit());
}

TEST_F(RemoteAudioRig, TheRemoteLinkPaintsItsLampAndConnectsTheAudio)
{
    UseRadio(FT950);
    StoreClient(FT950, true);
    CreateAndStart();
    TDMAudioClient* audio = Modules->AudioClient();
    TWinKeyer* keyer = Modules->CW()->WinKey();

    Form->DoClientConnection(conConnecting, QString());
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Orange);
    EXPECT_EQ(Form->ConnectShape->toolTip(), Modules->Client()->ClientConnectButtonAction->toolTip());

    // The FT-950 has one receiver: the right channel is off before the audio connects.
    ASSERT_TRUE(Link()->ChannelRight());
    Modules->Client()->DoRemoteClientConnection(conConnected, QString());
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Lime);
    EXPECT_EQ(audio->Host(), "127.0.0.1");
    EXPECT_EQ(audio->Username(), "DL1ABC");
    EXPECT_EQ(audio->AudioPort(), Port);
    EXPECT_TRUE(Link()->ChannelLeft());
    EXPECT_FALSE(Link()->ChannelRight());
    ASSERT_TRUE(AcceptAudio());
    EXPECT_TRUE(Form->AudioConnectButton->Down());
    EXPECT_EQ(Form->AudioConnectButton->toolTip(), "Disconnect remote audio");
    EXPECT_TRUE(Form->ChannelRightButton->Down());
    Form->DoRCMAverage(42);
    Form->DoAudioNetworkTraffic("1.2 kB", "0.3 kB");
    SaveArtifact("client-connected");

    EXPECT_EQ(Form->StatusPanelText(1), " 42 ms");
    Form->DoAudioNetworkTraffic("1.2 kB", "0.3 kB");
    EXPECT_EQ(Form->StatusPanelText(3), " RX 1.2 kB");
    keyer->SetRemoteStatus(wksOpen);

    Modules->Client()->DoRemoteClientConnection(conDisconnected, QString());
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Maroon);
    EXPECT_EQ(Form->StatusPanelText(1), "");
    EXPECT_EQ(Form->StatusPanelText(3), "");
    EXPECT_EQ(keyer->Status(), wksClosed);
    EXPECT_EQ(keyer->RemoteStatus(), wksClosed);
    EXPECT_FALSE(Link()->Connected());
    EXPECT_FALSE(Form->AudioConnectButton->Down());
    EXPECT_TRUE(Form->Messages.isEmpty());

    for (TConnection refusal : {conRejected, conInvalid, conNoRespone}) {
        Form->Messages.clear();
        Form->DoClientConnection(refusal, "Invalid user or password");
        EXPECT_EQ(Form->ConnectShape->BrushColor(), Red);
        EXPECT_EQ(Form->Messages, QStringList{"Information: Invalid user or password"});
    }
    Form->DoClientConnection(conNone, QString());
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Red);
}

TEST_F(RemoteAudioRig, OtherModelsHearBothReceivers)
{
    StoreClient(FT2000, true);
    CreateAndStart();
    Link()->SetChannelRight(false);
    Modules->Client()->DoRemoteClientConnection(conConnected, QString());
    EXPECT_TRUE(Link()->ChannelRight());
    ASSERT_TRUE(AcceptAudio());
}

TEST_F(RemoteAudioRig, TheChannelButtonsShowWhichReceiverIsOff)
{
    StoreClient(FT2000, false);
    CreateAndStart();
    Form->DoAudioConnectionStatus(cConnecting);
    EXPECT_EQ(Form->AudioConnectButton->toolTip(), "Connecting...");
    Form->DoAudioConnectionStatus(cRefused);
    EXPECT_EQ(Form->AudioConnectButton->toolTip(), "Connecting...");
    EXPECT_FALSE(Form->AudioConnectButton->Down());
    Link()->SetChannelLeft(false);
    Form->DoAudioChannelChange();
    EXPECT_TRUE(Form->ChannelLeftButton->Down());
    EXPECT_FALSE(Form->ChannelRightButton->Down());
    Form->ChannelLeftButton->click();
    EXPECT_TRUE(Link()->ChannelLeft());
    EXPECT_FALSE(Form->ChannelLeftButton->Down());
}

// A remote client's voice message whose sound file is there but holds nothing to play: the
// operator is told which file and why; the server's router is asked all the same.
TEST_F(MainFormRig, AMessageFileThatCannotBePlayedSaysWhy)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("msg3.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("RIFF\4\0\0\0WAVE", 12));
    bad.close();
    Store(isRemoteClient, FT2000, [&](TIniStore& ini) {
        ini.WriteBool("Client\\DVK", "PlayMessages", true);
        ini.WriteString("Client\\DVK", "PlayMessagesFolder", dir.path());
    });
    CreateAndStart();
    Modules->Messages()->SetModeType(mtPhone);
    Form->Messages.clear();
    Modules->Messages()->MessageAction(3)->trigger();
    EXPECT_EQ(Form->Messages, QStringList{"Warning: The sound file of message 3 cannot be played: " + dir.filePath("msg3.wav") +
                                          "\nThe WAV file has no format chunk."});
    EXPECT_FALSE(Modules->DVK()->MessageFilePlaying());
}

TEST_F(MainFormRig, TheServerListsItsUsers)
{
    Store(isLocalAndRemoteServer);
    CreateAndStart();
    Form->DoServerUserList(true, "DL1ABC, K1XYZ");
    EXPECT_EQ(Form->StatusPanelText(3), "DL1ABC, K1XYZ");
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Lime);
    Form->DoServerUserList(false, "");
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Maroon);
}

TEST_F(MainFormRig, SpotsAndSolarDataInTheStatusBar)
{
    Store();
    CreateAndStart();
    TDXSpots* spots = Modules->DX()->DXSpots();
    // Nothing known yet: nothing shown.
    Form->DoWWVData();
    EXPECT_EQ(Form->StatusPanelText(4), "");
    TDXWWV& wwv = spots->WWV();
    wwv.SetSFI(150);
    wwv.SetA(5);
    wwv.SetK(2);
    wwv.SetHint("No storms");
    wwv.SetLastData(QDateTime(QDate(2024, 3, 9), QTime(18, 0), Qt::UTC));
    Form->DoWWVData();
    EXPECT_EQ(Form->StatusPanelText(4), "SFI=150   A=5   K=2");
    EXPECT_EQ(Form->StatusPanelHint(4), "SFI=150  A=5  K=2  No storms  [2024-03-09 Hour 18]");

    TDXSpot spot;
    spot.SetSpotter("DL1ABC");
    spot.SetCall("K1XYZ");
    spot.SetFrequencyAsString("14025.0");
    spot.SetComments("CQ DX");
    spot.SetDistanceSP(6300);
    spot.SetDistanceLP(33700);
    spot.SetBearing(0, 293);
    spot.SetBearing(1, 113);
    Form->DoDXSpotMessage(spot);
    EXPECT_EQ(Form->StatusPanelText(5), " DX de DL1ABC: K1XYZ 14025.0 CQ DX (SP: 6300 km 293°) (LP: 33700 km 113°)");

    // The cluster's state enables its actions and names the menu item.
    Form->DoDXClusterStatus(nullptr, true, "Local node", true);
    EXPECT_TRUE(Form->DXCSendCommandAction->isEnabled());
    EXPECT_TRUE(Form->SendSpotAction->isEnabled());
    EXPECT_EQ(Form->MIDXCConnect->text(), "Disconnect");
    Form->DoDXClusterStatus(nullptr, true, "Local node", false);
    EXPECT_FALSE(Form->SendSpotAction->isEnabled());
    EXPECT_EQ(Form->MIDXCConnect->text(), "Connect to Local node");
}

TEST_F(MainFormRig, TheMonitorShowsTrafficOnlyUntilTheWindowCloses)
{
    Store();
    CreateAndStart();
    Form->CATMonitorAction->trigger();
    ASSERT_TRUE(RadioSays("FA14074000;"));
    // A command is shown even when the port is closed and nothing is written.
    Modules->Radio()->RadioComPort()->close();
    Form->DoCATCommandTX("FA14075000;");
    const QString lines = Form->CATMonitorPanel->Lines().join('\n');
    EXPECT_TRUE(lines.contains("FA14074000")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("FA14075000")) << lines.toStdString();
    const int before = int(Form->CATMonitorPanel->Lines().size());
    Form->FormCloseQuery();
    Form->DoCATCommandTX("FA14076000;");
    Form->DoCATCommandRX("FA14076000;");
    EXPECT_EQ(int(Form->CATMonitorPanel->Lines().size()), before);
    // Radio state handlers rest as well.
    Form->DoModeChange(mtPhone);
    EXPECT_EQ(Form->ModeType(), mtCW);
}

} // namespace

// The Log Statistics page holds the statistics view of the log module's engine; a row's
// filter goes to the log grid, whose page comes to the front.
TEST_F(MainFormRig, TheStatisticsPageCountsTheLogAndFiltersTheGrid)
{
    Store();
    CreateAndStart();
    TLogStatisticsPanelV2* view = Form->LogStatisticsPanel;
    TLogStatisticsV2* engine = Modules->Log()->LogStatistics();
    EXPECT_EQ(view->LogStatistics(), engine);
    EXPECT_EQ(view->parentWidget(), Form->TabSheetLogStatistics);

    Form->LogStatisticsAction->trigger();
    QTabWidget* pages = Form->PageControl2->indexOf(Form->TabSheetLogStatistics) >= 0 ? Form->PageControl2
                                                                                      : Form->PageControl1;
    EXPECT_EQ(pages->currentWidget(), Form->TabSheetLogStatistics);
    view->StatisticsTypeComboBox->setCurrentIndex(statZones);
    emit view->StatisticsTypeComboBox->activated(statZones);
    EXPECT_EQ(engine->StatisticsType(), statZones);
    ASSERT_TRUE(vxtest::waitUntil([&] { return !engine->ThreadIsRunning(); }));
    EXPECT_EQ(view->Model->Caption(StatColumn::KeyName), "Zone");

    TLogFilter filter;
    filter.SetDXCC("230");
    ASSERT_TRUE(view->OnLogFilter);
    view->OnLogFilter(filter);
    EXPECT_EQ(Modules->Log()->LogInterface()->LogFilter().DXCC(), "230");
    QTabWidget* logPages = Form->PageControl2->indexOf(Form->TabSheetLog) >= 0 ? Form->PageControl2
                                                                              : Form->PageControl1;
    EXPECT_EQ(logPages->currentWidget(), Form->TabSheetLog);
}

// What went wrong reaches the operator in an error box with OK: a login the server refuses,
// a playback that cannot be opened.  Each box is saved as a picture beside the window's.
TEST_F(RemoteAudioRig, ARefusedLoginAndAPlaybackThatCannotOpenShowTheirBoxes)
{
    QTcpServer control;
    ASSERT_TRUE(control.listen(QHostAddress::LocalHost, 0));
    Store(isRemoteClient, FT2000, [&](TIniStore& ini) {
        StoreStation(ini, Port);
        ini.WriteInteger("Client\\RemoteBases\\Base0", "Port", control.serverPort());
    });
    CreateAndStart();
    Form->RealMessageBoxes = true;

    // A wrong password: the server asks again, then ends the dialogue.
    AnswerTheBox("box-wrong-login");
    Modules->Client()->Connect();
    ASSERT_TRUE(vxtest::waitUntil([&] { return control.hasPendingConnections(); }));
    QTcpSocket* server = control.nextPendingConnection();
    RemoteLine::Reader reader;
    const auto say = [&](const QString& line) {
        server->write(RemoteLine::Encode(line));
        server->flush();
    };
    const auto answer = [&] {
        QString line;
        vxtest::waitUntil([&] {
            reader.Append(server->readAll());
            return reader.Next(line) == RemoteLine::Reader::Result::Line;
        });
        return line;
    };
    say("MG:Your Callsign:");
    EXPECT_EQ(answer(), "MG:Callsign DL1ABC");
    for (int i = 0; i < 2; ++i) {
        say("MG:Your Password:");
        EXPECT_EQ(answer(), "MG:Password secret");
    }
    say("MG:Wrong Login. Disconnect.");
    ASSERT_TRUE(vxtest::waitUntil([&] { return Boxes.size() == 1; }));
    EXPECT_EQ(Boxes[0], ClientTitle() + "|Wrong Login. Disconnect.|error|OK");
    EXPECT_FALSE(Modules->Client()->RemoteClient()->Connected());
    EXPECT_EQ(Form->ConnectShape->BrushColor(), Maroon);

    // The server's codec answer opens the playback, which fails.
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::NoDriver);
    AnswerTheBox("box-playback");
    Modules->Client()->DoRemoteClientConnection(conConnected, QString());
    Modules->AudioClient()->Connect();
    ASSERT_TRUE(AcceptAudio());
    ASSERT_TRUE(vxtest::waitUntil([&] { return Boxes.size() == 2; }));
    EXPECT_EQ(Boxes[1], "Error|Cannot open Audio Output Device!\n" + WaveErrorText(vx::WaveResult::NoDriver) + "|error|OK");
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::Ok);
}

// A microphone that cannot open is said while the radio's audio flows, after the playback's box,
// on a machine without a sound server and on one without the devices; the button shows the
// microphone off, and the radio's audio goes on arriving.  Each microphone box is saved as a
// picture.
TEST_F(RemoteAudioRig, AMicrophoneThatCannotOpenIsSaidWhileTheRadiosAudioFlows)
{
    StoreClient(FT2000, false);
    CreateAndStart();
    Form->RealMessageBoxes = true;
    // The radio's audio as the server streams it, a block every 20 ms.
    QTimer radio;
    QObject::connect(&radio, &QTimer::timeout, [&] {
        if (Peer)
            Peer->Audio(QByteArray(320, char(0x80)));
    });
    radio.start(20);
    // The status bar's traffic shows the radio's audio arriving.
    const auto flowing = [&] {
        return vxtest::waitUntil([&] {
            vxtest::spin(20);
            vx::Clock::advance(1000);
            const QString traffic = Form->StatusPanelText(3);
            return traffic.startsWith(" RX ") && traffic != " RX 0.0 kB/s";
        });
    };

    struct Case {
        int result;
        const char* picture;
    };
    // Not answering: a sound server that answers everything but its streams (PipeWire's service
    // without its session manager); it seems to answer again while the opens still fail, and no
    // box comes again over the microphone's.
    for (const Case c : {Case{vx::WaveResult::NoServer, "box-microphone"},
                         Case{vx::WaveResult::BadDeviceId, "box-microphone-no-device"},
                         Case{vx::WaveResult::NotAnswering, "box-microphone-not-answering"}}) {
        SCOPED_TRACE(WaveErrorText(c.result).toStdString());
        Boxes.clear();
        if (c.result != vx::WaveResult::BadDeviceId)
            vx::MemoryAudio::setSoundServerState(c.result);
        vx::MemoryAudio::setOpenResult(true, 0, c.result);
        vx::MemoryAudio::setOpenResult(false, 0, c.result);

        AnswerTheBox(QString());
        Modules->Client()->DoRemoteClientConnection(conConnected, QString());
        Modules->AudioClient()->Connect();
        ASSERT_TRUE(AcceptAudio());
        ASSERT_TRUE(vxtest::waitUntil([&] { return Boxes.size() == 1; }));
        ASSERT_TRUE(flowing());

        AnswerTheBox(c.picture);
        QTest::mouseClick(Form->TransmitButton, Qt::LeftButton);
        EXPECT_FALSE(Link()->Transmit());
        EXPECT_FALSE(Form->TransmitButton->Down());
        QPointer<QTimer> another;
        if (c.result == vx::WaveResult::NotAnswering) {
            // It answers again, the opens failing as before.
            another = AnswerTheBox(QString());
            vx::MemoryAudio::setSoundServerState(vx::WaveResult::Ok);
            vx::MemoryAudio::setSoundServerState(vx::WaveResult::NotAnswering);
        }
        ASSERT_TRUE(vxtest::waitUntil([&] { return Boxes.size() == 2; }));
        vxtest::spin(300);
        delete another;
        const QString reason = WaveErrorText(c.result);
        EXPECT_EQ(Boxes, (QStringList{"Error|Cannot open Audio Output Device!\n" + reason + "|error|OK",
                                      "Error|Cannot open Audio Input Device!\n" + reason + "|error|OK"}));
        EXPECT_FALSE(Form->TransmitButton->Down());
        // Only the microphone is missing: the link stays up and the radio's audio still arrives.
        EXPECT_TRUE(Link()->Connected());
        EXPECT_TRUE(flowing());

        Modules->AudioClient()->Disconnect();
        Peer.reset();
        vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::Ok);
        vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::Ok);
        vx::MemoryAudio::setSoundServerState(vx::WaveResult::Ok);
    }
}

// The link's notices stand whole in the status bar's wide panel, before the spot lines, and the
// last spot line comes back once they go.  Pictures at 1x and 2x.
TEST_F(RemoteAudioRig, TheLinksNoticesStandWholeInTheStatusBar)
{
    StoreClient(FT2000, false);
    CreateAndStart();
    TDXSpot spot;
    Form->DoDXSpotMessage(spot);
    const QString spotLine = Form->StatusPanelText(5);
    for (const QString& notice : {TRemoteClientInterface::LinkLostText, TDMClient::ReleasedText}) {
        SCOPED_TRACE(notice.toStdString());
        Form->DoClientLinkNotice(notice);
        Form->DoDXSpotMessage(spot);
        EXPECT_EQ(Form->StatusPanelText(5), " " + notice);
        const QFontMetrics metrics(Form->StatusBarPanel5->font());
        EXPECT_GE(Form->StatusBarPanel5->width(), metrics.horizontalAdvance(" " + notice) + 8) << "cut in the panel";
        const QString picture = notice == TDMClient::ReleasedText ? "notice-released" : "notice-link-lost";
        EXPECT_TRUE(SaveArtifact(picture));
        EXPECT_TRUE(SaveArtifact(picture + "@2x", 2.0));
    }
    Form->DoClientLinkNotice(QString());
    EXPECT_EQ(Form->StatusPanelText(5), spotLine);
}
