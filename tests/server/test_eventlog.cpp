// The server's event log: the header of a new file, the line format, appending on a second
// start, the connection events and audio failures through the main window, and logs that
// cannot be written.
#include "ServerTestUtils.h"
#include "platform/AudioDevice.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "core/DataFiles.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/support/PrivateMounts.h"

#include <QTemporaryDir>

namespace {

// Reads the log as UTF-8 and splits it on CRLF. A file that ends in CRLF leaves one empty piece
// after the last break, and removeLast drops it. For example, "a\r\nb\r\n" splits to a, b and an
// empty piece, which gives a and b. An empty text splits to one empty piece, so the result is
// empty. A file that cannot be opened also gives an empty list, so a missing log fails the size
// checks instead of crashing.
QStringList LogLines(const QString& file = TServerEventLog::DefaultFileName())
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    // Every line must end in CRLF, so the piece that removeLast drops is only ever the empty tail
    // and never a real line.
    EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
    QStringList lines = text.split("\r\n");
    lines.removeLast();
    return lines;
}

// The rule of 80 dashes that a new file carries under the header line, as lines[1] is checked
// against it below.
const QString Dashes(80, '-');

// The remote control server on a port, with the event log on.
void ConfigureLoggingServer(quint16 port)
{
    // Configure hands the lambda an ini store to fill before Start reads it: the server settings
    // for the port, plus the switch that opens the event log.
    Configure([&](TIniStore& ini) {
        ConfigureRemoteServer(ini, port);
        ini.WriteBool("Server\\Application", "LogFile", true);
    });
}

} // namespace

TEST(ServerEventLog, LineFormat)
{
    // The seconds are 59 but the line keeps only hours and minutes, so every expected line starts
    // with "07:05" and not a rounded time.
    const QDateTime at(QDate(2024, 3, 9), QTime(7, 5, 59));
    struct Case {
        const char* event;
        const char* user;
        const char* message;
        const char* line;
    };
    // Date and time, a blank, the event in 16, a blank, the user in 10, a blank, the message.
    const Case cases[] = {
        {"Connect Request", "", "", "2024-03-09 07:05 Connect Request             "},
        {"Connected", "W1AW", "Login OK", "2024-03-09 07:05 Connected        W1AW       Login OK"},
        {"Disconnect", "", "User not registered",
         "2024-03-09 07:05 Disconnect                  User not registered"},
        // A long name is written whole and shifts the message.
        {"Connected", "DL/W1AW/P/QRP", "Login OK", "2024-03-09 07:05 Connected        DL/W1AW/P/QRP Login OK"},
    };
    // Traces the padding of the first case: "Connect Request" is 15 characters and is padded to 16
    // (1 blank), then a separating blank (1), the empty user padded to 10 (10), and the blank
    // before the empty message (1). That makes 13 blanks, and the line ends there.
    EXPECT_EQ(QString(cases[0].line), "2024-03-09 07:05 Connect Request" + QString(1 + 1 + 10 + 1, ' '));
    for (const Case& c : cases)
        EXPECT_EQ(TServerEventLog::FormatLine(at, c.event, c.user, c.message), c.line);
    // The columns of the header sit over the fields.
    const QString header = TServerEventLog::HeaderLine;
    const QString line = TServerEventLog::FormatLine(at, "Connected", "W1AW", "Login OK");
    // Each header word must have a blank just before it in a real line, so every field starts
    // right under its column. With the header, Time is at 11, Event at 17, User at 34 (17+16+1)
    // and Message at 45 (34+10+1). The later tests read the event with mid(17, 16) and the user
    // and message with mid(34).
    for (const char* column : {"Time", "Event", "User", "Message"})
        EXPECT_EQ(line[header.indexOf(column) - 1], ' ') << column;
    EXPECT_EQ(header.indexOf("Event"), line.indexOf("Connected"));
    EXPECT_EQ(header.indexOf("User"), line.indexOf("W1AW"));
    EXPECT_EQ(header.indexOf("Message"), line.indexOf("Login OK"));
    // Without a path, the log goes to "server_log.txt" in the user data folder, and LogLines reads
    // that file by default.
    EXPECT_EQ(TServerEventLog::DefaultFileName(), GetUserDataFileName("server_log.txt"));
}

TEST(ServerEventLog, ANewFileGetsTheHeaderAndASecondStartAppends)
{
    QTemporaryDir dir;
    // "sub" does not exist inside the fresh temporary folder, so the asserted Open must create the
    // folder as well as the file.
    const QString file = dir.filePath("sub/server_log.txt");
    for (int start = 0; start < 2; ++start) {
        TServerEventLog log(file);
        ASSERT_TRUE(log.Open());
        log.Write("Start", "", "");
        // A Write with an empty event adds no line, as the total of four lines below shows.
        log.Write("", "W1AW", "nothing without an event");
        log.Close();
        // After Close, a Write adds nothing either, so each pass leaves exactly one Start line.
        log.Write("End", "", ""); // closed: nothing
    }
    const QStringList lines = LogLines(file);
    // Header and dashes appear once, and then one Start per pass. The second Open appended to the
    // existing file and wrote no second header.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Date       Time  Event            User       Message");
    EXPECT_EQ(lines[1], Dashes);
    // "Start" is padded to 16, then come a blank, the empty user in 10 and the final blank, so the
    // line ends in 23 blanks after the word.
    EXPECT_TRUE(lines[2].endsWith(" Start                       ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(" Start                       "));
    // Holds only if the line is at least as long as the 16 characters of the date and time.
    EXPECT_EQ(lines[2].left(16).size(), QString("yyyy-MM-dd hh:mm").size());
}

TEST_F(ServerWindowTest, ConnectionEventsReachTheLog)
{
    const quint16 port = FreePort();
    ConfigureLoggingServer(port);
    Start();
    // The log opens during Start because the settings switched it on.
    ASSERT_TRUE(form->LogFileOpen());
    {
        LinePeer peer;
        ASSERT_TRUE(peer.Connect(port));
        peer.Send("MG:Callsign W1AW");
        ASSERT_TRUE(peer.WaitFor("MG:Your Password:"));
        peer.Send("MG:Password secret");
        ASSERT_TRUE(peer.WaitFor("MG:Login OK"));
        peer.Socket()->disconnectFromHost();
        // Waiting until the server has no clients makes sure the Disconnect event is written
        // before the window closes the log.
        ASSERT_TRUE(waitUntil([&] { return modules->Server()->Clients().isEmpty(); }));
    }
    // Closing the window writes End and closes the file, so LogLines below reads a finished log.
    form->close();
    EXPECT_FALSE(form->LogFileOpen());

    const QStringList lines = LogLines();
    // Seven lines: the header, the dashes and the five events listed below.
    ASSERT_EQ(lines.size(), 7) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1], Dashes);
    const QStringList events = {"Start", "Connect Request", "Connected", "Disconnect", "End"};
    const QStringList tails = {"", "", "W1AW       Login OK", "W1AW       Disconnect", ""};
    for (int i = 0; i < events.size(); ++i) {
        const QString line = lines[i + 2];
        // For Connected, "W1AW" is padded to 10 and followed by a blank, so there are 7 blanks
        // before "Login OK". For Disconnect, the message is the word "Disconnect".
        EXPECT_EQ(line.mid(17, 16).trimmed(), events[i]) << line.toStdString();
        EXPECT_EQ(line.mid(34).trimmed(), tails[i]) << line.toStdString();
    }
}

// Nobody may sit at the server to see a message: a capture or playback that cannot be opened is
// written to the log with its reason.
TEST_F(ServerWindowTest, AudioThatCannotBeOpenedIsLoggedWithItsReason)
{
    const quint16 port = FreePort();
    const quint16 audioPort = vxtest::FreeAudioPort();
    Configure([&](TIniStore& ini) {
        ConfigureRemoteServer(ini, port);
        ini.WriteBool("Server\\Application", "LogFile", true);
        ini.WriteBool("Server\\RemoteServer", "ActivateServer", true);
        ini.WriteInteger("Server\\RemoteServer", "AudioPort", audioPort);
    });
    // From here on, device opens go through vx::MemoryAudio, and the next calls set the results
    // those opens report.
    vx::MemoryAudio::use(true);
    vx::MemoryAudio::setSoundServerAnswering(false);
    // The false call is paired with the input device and the true call with the output device, as
    // the two expected log lines show. Each gets its own failure reason.
    vx::MemoryAudio::setOpenResult(false, 0, vx::WaveResult::NotAnswering);
    vx::MemoryAudio::setOpenResult(true, 0, vx::WaveResult::NoServer);
    Start();
    {
        vxtest::AudioPeer peer;
        ASSERT_TRUE(peer.Connect(audioPort));
        // The login names PCM8, one channel and 8 bits, and the control reply below echoes these
        // values.
        peer.Command(RAProtocol::LoginText("W1AW", "secret", "PCM8", 1, 8));
        ASSERT_TRUE(peer.WaitControl("REMAUD||C:PCM8||M:1||B:8||"));
        // Audio arriving from the peer makes the server open playback. That open fails, and
        // OpenFailed turns true once the attempt is over.
        peer.Audio(QByteArray(80, 'a'));
        ASSERT_TRUE(waitUntil([&] { return modules->AudioServer()->RAAudioOut()->OpenFailed(); }));
    }
    form->close();
    // Switched back only after close, so the window's last device calls still use the memory
    // audio.
    vx::MemoryAudio::use(false);

    QStringList audio;
    // Keeps the messages of the "Audio Error" lines in file order, so the expected list checks
    // both the order and the exact text.
    for (const QString& line : LogLines())
        if (line.mid(17, 16).trimmed() == "Audio Error")
            audio << line.mid(34).trimmed();
    EXPECT_EQ(audio, (QStringList{"Cannot open Audio Input Device! The sound server does not answer.",
                                   "Cannot open Audio Output Device! No sound server is running."}));
}

// The sound server going away or hanging, and its coming back, are logged as they happen, each
// with the reason device opens give from then on.
TEST_F(ServerWindowTest, TheSoundServerGoingAwayAndComingBackIsLogged)
{
    ConfigureLoggingServer(FreePort());
    vx::MemoryAudio::use(true);
    Start();
    // Each state is set in turn, and 20 ms of event processing follow each one so the window picks
    // up every change before the next. The expected list has one line per change, with the Ok
    // entries logged as "answers again".
    for (int state : {vx::WaveResult::NoServer, vx::WaveResult::Ok, vx::WaveResult::NotAnswering, vx::WaveResult::Ok}) {
        vx::MemoryAudio::setSoundServerState(state);
        vxtest::spin(20);
    }
    form->close();
    vx::MemoryAudio::use(false);

    QStringList sound;
    for (const QString& line : LogLines())
        if (line.mid(17, 16).trimmed() == "Sound Server")
            sound << line.mid(34).trimmed();
    EXPECT_EQ(sound, (QStringList{"No sound server is running.", "The sound server answers again.",
                                   "The sound server does not answer.", "The sound server answers again."}));
}

TEST_F(ServerWindowTest, TheLogSwitchedOffStopsTheConnectionEvents)
{
    const quint16 port = FreePort();
    ConfigureLoggingServer(port);
    Start();
    // Switched off after Start, so the log already holds Start, and the window's close still
    // writes End.
    modules->Server()->SetLogFile(false);
    LinePeer peer;
    ASSERT_TRUE(peer.Connect(port));
    // By the time the server lists the client, a connect event would already have been logged, so
    // its absence below is meaningful.
    ASSERT_TRUE(waitUntil([&] { return !modules->Server()->Clients().isEmpty(); }));
    form->close();
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString(); // header, dashes, Start, End
    EXPECT_TRUE(lines[3].contains(" End "));
}

TEST_F(ServerWindowTest, ALogThatCannotBeWrittenIsReportedOnceAndHurtsNoHandler)
{
    const quint16 port = FreePort();
    ConfigureLoggingServer(port);
    // The user data folder cannot take the file: a folder stands where it would be.
    ASSERT_TRUE(QDir().mkpath(TServerEventLog::DefaultFileName()));
    Start();
    EXPECT_FALSE(form->LogFileOpen());
    // The failed open at Start shows exactly one message.
    EXPECT_EQ(Messages(), 1);

    LinePeer peer;
    ASSERT_TRUE(peer.Connect(port));
    peer.Send("MG:Callsign W1AW");
    EXPECT_TRUE(peer.WaitFor("MG:Your Password:"));
    form->close();
    // The client's events after the failure add no second message, and the handlers keep working,
    // as the password prompt above shows.
    EXPECT_EQ(Messages(), 1);
    // The folder is removed so that the user data folder no longer blocks the log file.
    QDir(TServerEventLog::DefaultFileName()).removeRecursively();
}

TEST(ServerEventLog, AFullDiskClosesTheLogAndReportsItOnce)
{
    VX_RUN_IN_PRIVATE_MOUNTS();
    QTemporaryDir dir;
    // A 64 KiB disk is mounted on the temporary folder, and VX_RUN_IN_PRIVATE_MOUNTS has to run
    // first.
    vxtest::TSmallDisk disk(dir.path(), 64 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
    TServerEventLog log(dir.filePath("server_log.txt"));
    QStringList errors;
    log.OnError = [&](const QString& text) { errors << text; };
    ASSERT_TRUE(log.Open());
    log.Write("Start", "", "");
    ASSERT_TRUE(disk.Fill());
    // Each line is 16 + 1 + 16 + 1 + 10 + 1 + 400 characters plus CRLF, which makes 447 bytes. The
    // 200 lines come to about 89 KB, so the writes keep failing on the filled disk.
    for (int i = 0; i < 200; ++i)
        log.Write("Connect Request", "", QString(400, 'x'));
    EXPECT_FALSE(log.IsOpen());
    // Many writes fail, but OnError fires once, and its text names the file.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("server_log.txt")) << errors[0].toStdString();
}
