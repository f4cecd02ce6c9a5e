#pragma once
// A pseudo-terminal pair standing in for a serial device: the program opens slaveName()
// as its port, the test plays the device on the master end.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vxtest {

class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master_ >= 0; }
    QString slaveName() const { return slaveName_; }
    int masterFd() const { return master_; }

    // Device side.
    void write(const QByteArray& bytes);
    // Everything the program has written so far (non-blocking).
    QByteArray readAvailable();
    // Reads until `expected` bytes arrived in total or the time-out passes, running the event loop.
    QByteArray readFor(int timeoutMs, int expected = -1);
    void closeMaster();

private:
    int master_ = -1;
    QString slaveName_;
};

// A device played on a pseudo-terminal that can be unplugged and plugged in again, under a
// name of the test's own if it likes: what the simulators share.
class PtyDevice {
public:
    // `onData` gets the bytes the program wrote, on the thread that made the device.
    explicit PtyDevice(std::function<void(const QByteArray&)> onData);
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // False when no pseudo-terminal could be made, or while unplugged.
    bool ok() const;
    QString portName() const;
    // Names the device by a symbolic link, which outlives close() and names the new device
    // after reopen(), as a USB adapter keeps its device name.
    bool linkAs(const QString& path);
    // Unplugged: the device side closes, so the program's port sees the link gone (and a
    // linked name disappears with it).
    void close();
    // Plugged in again: a new pseudo-terminal, under the linked name when there is one.
    bool reopen();

    Pty& pty() { return *pty_; }
    // The descriptor of the device side kept open: its settings are the program's port's.
    int deviceFd() const { return keeper_; }

private:
    void attach();
    void onReadable();

    std::function<void(const QByteArray&)> onData_;
    std::unique_ptr<Pty> pty_;
    int keeper_ = -1;
    QString link_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vxtest
