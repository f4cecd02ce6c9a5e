/*
 * Tests vx::SerialPort against a pseudo-terminal from Pty: the port opens the slave name while the
 * test reads and writes the master end directly. Callbacks are set before open() and are checked
 * for when they fire. The tests cover line settings, data both ways, a device end closed under the
 * port, modem-line calls that fail, and open failures, which come back as false with lastError()
 * and missing() set.
 */
#include "platform/SerialPort.h"
#include "tests/support/Pty.h"
#include "tests/support/Wait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <termios.h>

using vx::SerialPort;
using vxtest::Pty;
using vxtest::waitUntil;

TEST(SerialPort, CarriesBytesBothWaysAt38400With2StopBits)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    SerialPort port;
    port.setPort(pty.slaveName());
    port.setBaudRate(38400);
    port.setDataBits(8);
    port.setParity(SerialPort::Parity::None);
    port.setStopBits(SerialPort::StopBits::Two);
    int opened = 0;
    port.OnAfterOpen = [&] { ++opened; };
    QString received;
    port.OnRxChar = [&](int count) { received += port.readStr(count); };

    ASSERT_TRUE(port.open()) << port.lastError().toStdString();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(port.connected());

    // A pty's master reports the terminal settings the port applied to its slave end, so the speed
    // and stop bits can be checked here.
    termios t{};
    ASSERT_EQ(tcgetattr(pty.masterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B38400));
    EXPECT_TRUE(t.c_cflag & CSTOPB);

    EXPECT_EQ(port.writeStr("FA;"), 3);
    EXPECT_EQ(pty.readFor(2000, 3), QByteArray("FA;"));

    pty.write("FA00014074000;");
    // OnRxChar may fire several times for one write, so the text is gathered until all 14
    // characters have arrived.
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 14; }));
    EXPECT_EQ(received, "FA00014074000;");
}

TEST(SerialPort, ClosingTheDeviceEndIsReportedAsClose)
{
    Pty pty;
    SerialPort port;
    port.setPort(pty.slaveName());
    bool closed = false;
    QString error;
    port.OnAfterClose = [&] { closed = true; };
    port.OnError = [&](const QString& e) { error = e; };
    ASSERT_TRUE(port.open());
    // The port learns of the hang-up by itself, so the test waits for OnAfterClose instead of
    // calling anything.
    pty.closeMaster();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_FALSE(port.connected());
    EXPECT_TRUE(port.lost());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(port.writeStr("PS;"), -1);

    // Opened again and closed by its owner, it is not lost.
    Pty other;
    port.setPort(other.slaveName());
    ASSERT_TRUE(port.open());
    EXPECT_FALSE(port.lost());
    // close() is followed by no wait, so this shows that an owner's close calls OnAfterClose at
    // once.
    closed = false;
    port.close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(port.lost());
}

TEST(SerialPort, ModemLineFailureLeavesThePortUsable)
{
    Pty pty;
    SerialPort port;
    port.setPort(pty.slaveName());
    ASSERT_TRUE(port.open());
    port.setRts(true); // a pty has no modem lines; this may fail
    port.setDtr(true);
    EXPECT_TRUE(port.connected());
    EXPECT_EQ(port.writeStr("ID;"), 3);
    EXPECT_EQ(pty.readFor(2000, 3), QByteArray("ID;"));
}

TEST(SerialPort, OpenFailuresAreReturnedNotThrown)
{
    SerialPort unnamed;
    EXPECT_FALSE(unnamed.open());
    SerialPort missing;
    // No such path, so missing() is set; the folder case below exists, so it is not.
    missing.setPort("/dev/ttyVornixMissing0");
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.lastError().isEmpty());
    EXPECT_TRUE(missing.missing());
    EXPECT_EQ(missing.writeStr("PS;"), -1);
    EXPECT_TRUE(missing.readStr(10).isEmpty());
    // A name that is there but no serial device fails as one that would not open.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SerialPort folder;
    folder.setPort(dir.path());
    EXPECT_FALSE(folder.open());
    EXPECT_FALSE(folder.missing());
    // Opened, the port is no longer missing.
    Pty pty;
    ASSERT_TRUE(pty.ok());
    // The same object that failed to open before is reused, showing that a successful open clears
    // missing().
    missing.setPort(pty.slaveName());
    EXPECT_TRUE(missing.open());
    EXPECT_FALSE(missing.missing());
}
