#pragma once
// Recording stand-ins for the keying and DX modules the remote link drives, and small helpers
// for tests on real sockets: a line-reading peer and a free port.

#include "core/DXLink.h"
#include "core/KeyingLinks.h"
#include "remote/RemoteLine.h"
#include "tests/log/QStringPrint.h"
#include "tests/support/Wait.h"

#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Formats numbers for the call strings; a bool argument converts to int, so SetSquelch(true)
// records "rtty.Squelch=1".
inline QString N(int v)
{
    return QString::number(v);
}

class RecordingKeyer : public TWinKeyerLink {
public:
    explicit RecordingKeyer(QStringList& calls)
        : Calls(calls)
    {
    }
    QStringList& Calls;
    // The state the server reports after a login.
    bool FActive = true;
    // What the getters report; a test may overwrite these before the link reads them.
    TWKStatus FStatus = wksOpen;
    uint8_t FSpeed = 26, FMinWPM = 10, FMaxWPM = 40, FSpeedPot = 26, FSync = 1;
    TWKStatus FRemoteStatus = wksClosed;

    void PrepareRX() override { Calls << "keyer.PrepareRX"; }
    void PrepareTX() override { Calls << "keyer.PrepareTX"; }
    bool Active() const override { return FActive; }
    TWKStatus Status() const override { return FStatus; }
    uint8_t Speed() const override { return FSpeed; }
    // The comma operator stores the value first and then records it: SetSpeed(30) makes Speed()
    // return 30 and appends "keyer.Speed=30".
    void SetSpeed(uint8_t v) override { FSpeed = v, Calls << "keyer.Speed=" + N(v); }
    uint8_t MinWPM() const override { return FMinWPM; }
    void SetMinWPM(uint8_t v) override { FMinWPM = v, Calls << "keyer.MinWPM=" + N(v); }
    uint8_t MaxWPM() const override { return FMaxWPM; }
    void SetMaxWPM(uint8_t v) override { FMaxWPM = v, Calls << "keyer.MaxWPM=" + N(v); }
    uint8_t SpeedPot() const override { return FSpeedPot; }
    void SetSpeedPot(uint8_t v) override { FSpeedPot = v, Calls << "keyer.SpeedPot=" + N(v); }
    uint8_t SynchronizeSpeed() const override { return FSync; }
    void SetSynchronizeSpeed(uint8_t v) override { FSync = v, Calls << "keyer.SynchronizeSpeed=" + N(v); }
    TWKStatus RemoteStatus() const override { return FRemoteStatus; }
    // The status is recorded as its enum's number, through N.
    void SetRemoteStatus(TWKStatus v) override { FRemoteStatus = v, Calls << "keyer.RemoteStatus=" + N(v); }
    void RemoteEcho(QChar c) override { Calls << QStringLiteral("keyer.RemoteEcho(%1)").arg(c); }
};

class RecordingSidetone : public TCWSidetoneLink {
public:
    explicit RecordingSidetone(QStringList& calls)
        : Calls(calls)
    {
    }
    QStringList& Calls;
    void SetSpeed(uint8_t v) override { Calls << "sidetone.Speed=" + N(v); }
    void Send(const QString& t) override { Calls << "sidetone.Send(" + t + ")"; }
};

class RecordingCW : public TCWModuleLink {
public:
    // Keyer and Sidetone get the same list, so calls reached through WinKey() and CWSidetone()
    // interleave with this object's own calls.
    explicit RecordingCW(QStringList& calls)
        : Calls(calls)
        , Keyer(calls)
        , Sidetone(calls)
    {
    }
    QStringList& Calls;
    RecordingKeyer Keyer;
    RecordingSidetone Sidetone;
    void CWSendText(const QString& t) override { Calls << "cw.CWSendText(" + t + ")"; }
    // Points at a member, so the pointer is valid only while this RecordingCW lives.
    TWinKeyerLink* WinKey() override { return &Keyer; }
    TCWSidetoneLink* CWSidetone() override { return &Sidetone; }
};

class RecordingMessages : public TMessagesLink {
public:
    explicit RecordingMessages(QStringList& calls)
        : Calls(calls)
    {
    }
    QStringList& Calls;
    void ClearActionExecute() override { Calls << "messages.Clear"; }
};

class RecordingRTTY : public TRTTYModuleLink {
public:
    explicit RecordingRTTY(QStringList& calls)
        : Calls(calls)
    {
    }
    QStringList& Calls;
    // The RTTY setters below only record the call, so a test changes what these getters report by
    // writing the fields directly.
    bool FBandPassFilter = false, FSquelch = true, FConnected = true;
    int32_t FSquelchLevel = 300;

    void PrepareTX() override { Calls << "rtty.PrepareTX"; }
    void PrepareRX() override { Calls << "rtty.PrepareRX"; }
    void Open() override { Calls << "rtty.Open"; }
    void Close() override { Calls << "rtty.Close"; }
    void Clear() override { Calls << "rtty.Clear"; }
    void Send(const QString& t) override { Calls << "rtty.Send(" + t + ")"; }
    void SendMessage(const QString& t) override { Calls << "rtty.SendMessage(" + t + ")"; }
    void TX() override { Calls << "rtty.TX"; }
    bool BandPassFilter() const override { return FBandPassFilter; }
    void SetBandPassFilter(bool v) override { Calls << "rtty.BandPassFilter=" + N(v); }
    bool Squelch() const override { return FSquelch; }
    void SetSquelch(bool v) override { Calls << "rtty.Squelch=" + N(v); }
    int32_t SquelchLevel() const override { return FSquelchLevel; }
    void SetSquelchLevel(int32_t v) override { Calls << "rtty.SquelchLevel=" + N(v); }
    void SetSignalLevel(int32_t v) override { Calls << "rtty.SignalLevel=" + N(v); }
    void RXText(const QString& t) override { Calls << "rtty.RXText(" + t + ")"; }
    void SetPTT(bool v) override { Calls << "rtty.PTT=" + N(v); }
    void SetConnected(bool v) override { Calls << "rtty.Connected=" + N(v); }
    void SwitchInformation(int32_t v) override { Calls << "rtty.SwitchInformation=" + N(v); }
    bool IsConnected() const override { return FConnected; }
};

class RecordingDX : public TDXModuleLink {
public:
    explicit RecordingDX(QStringList& calls)
        : Calls(calls)
    {
    }
    QStringList& Calls;
    void AddWSJTQSO(const QString& q) override { Calls << "dx.AddWSJTQSO(" + q + ")"; }
};

// The keying and DX modules, every call of each recorded in order in one list
// ("keyer.Speed=30", "rtty.Send(CQ)").
struct RecordingModules {
    // Declared before the modules because members are built in declaration order, and each module
    // keeps a reference to this list.
    QStringList Calls;
    RecordingCW CW{Calls};
    RecordingMessages Messages{Calls};
    RecordingRTTY RTTY{Calls};
    RecordingDX DX{Calls};
};

// A port the system has just handed out and released again.
inline quint16 FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a port. If listen fails, serverPort() returns 0.
    probe.listen(QHostAddress::LocalHost, 0);
    // The listener closes when probe goes out of scope at return, which releases the port again.
    return probe.serverPort();
}

// One end of a remote control connection as a test plays it: reads and writes whole lines.
class LinePeer {
public:
    // The peer owns the socket, whether it was passed in or created here, and deletes it in the
    // destructor, so a caller must not delete a socket it hands over.
    explicit LinePeer(QTcpSocket* socket = nullptr)
        : FSocket(socket ? socket : new QTcpSocket)
    {
    }
    ~LinePeer() { delete FSocket; }

    bool Connect(quint16 port, const QHostAddress& host = QHostAddress(QHostAddress::LocalHost))
    {
        FSocket->connectToHost(host, port);
        // Returns false if the socket is not connected within 3 s.
        return vxtest::waitUntil([this] { return FSocket->state() == QAbstractSocket::ConnectedState; }, 3000);
    }
    void Send(const QString& line) { SendRaw(RemoteLine::Encode(line)); }
    void SendRaw(const QByteArray& bytes)
    {
        FSocket->write(bytes);
        // Pushes the written bytes out now instead of waiting for the event loop.
        FSocket->flush();
    }
    // Lines received so far (each without CR LF).
    QStringList Lines()
    {
        // Reads whatever has arrived since the last call before answering.
        Pump();
        return FLines;
    }
    // Waits until `count` lines in all have arrived.
    bool WaitLines(int count, int timeoutMs = 3000)
    {
        // count is the total of lines ever received, including those Next has already taken.
        return vxtest::waitUntil([&] { return Lines().size() >= count; }, timeoutMs);
    }
    // Waits for the next line after those already taken; empty on time-out.
    QString Next(int timeoutMs = 3000)
    {
        // FTaken counts the lines already taken: after two Next calls it is 2, so this waits for a
        // third line in all.
        if (!WaitLines(FTaken + 1, timeoutMs))
            return {};
        return FLines[FTaken++];
    }
    // Reads lines until this one; false when it does not come.
    bool WaitFor(const QString& wanted, int timeoutMs = 3000)
    {
        // Each line read on the way is taken, so lines before the wanted one are no longer
        // returned by Next.
        for (QString line; !(line = Next(timeoutMs)).isNull();)
            if (line == wanted)
                return true;
        return false;
    }
    // Drops the lines received so far.
    void Skip() { FTaken = int(Lines().size()); }
    bool Closed()
    {
        Pump();
        // Reads first, so lines that arrived just before the close still reach FLines.
        return FSocket->state() == QAbstractSocket::UnconnectedState;
    }
    bool WaitClosed(int timeoutMs = 3000)
    {
        return vxtest::waitUntil([this] { return Closed(); }, timeoutMs);
    }
    QTcpSocket* Socket() const { return FSocket; }

private:
    void Pump()
    {
        FBuffer += FSocket->readAll();
        // A line without its LF stays in FBuffer until the rest arrives: "OK\r\nPA" yields "OK"
        // and leaves "PA".
        for (qsizetype lf; (lf = FBuffer.indexOf('\n')) >= 0;) {
            QByteArray line = FBuffer.left(lf);
            FBuffer.remove(0, lf + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            // Latin-1 decoding maps each byte to one character.
            FLines << QString::fromLatin1(line);
        }
    }

    QTcpSocket* FSocket;
    QByteArray FBuffer;
    QStringList FLines;
    // Index in FLines of the next line that Next returns.
    int FTaken = 0;
};
