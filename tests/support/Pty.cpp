/*
 * Stands a raw pseudo-terminal in for a serial device: Pty keeps only the non-blocking master end,
 * on which a test writes device bytes and reads what the program sent. PtyDevice wraps a Pty with
 * a socket notifier that passes each burst of incoming bytes to a callback. It also holds open a
 * descriptor of the device side and an optional symbolic link. close() tears down the notifier,
 * link and descriptors, and reopen() builds a new pair and re-creates the link under the same
 * name.
 */
#include "tests/support/Pty.h"

#include "tests/support/Wait.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace vxtest {

Pty::Pty()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // On failure master_ stays -1, so ok() is false and write and readAvailable return at once.
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    termios t{};
    tcgetattr(slave, &t);
    // Raw mode passes bytes through unchanged, with no echo, line editing or CR/LF translation.
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    ::close(slave);
    // Non-blocking, so read loops stop with EAGAIN once drained instead of waiting.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slaveName_ = QString::fromLocal8Bit(name);
}

Pty::~Pty()
{
    closeMaster();
}

void Pty::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(master_, p, size_t(left));
        if (n < 0) {
            // A full buffer is retried at once until every byte is written; any other error drops
            // the rest.
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return;
        }
        p += n;
        left -= n;
    }
}

QByteArray Pty::readAvailable()
{
    QByteArray out;
    if (master_ < 0)
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        // Zero or an error (EAGAIN when nothing is left) ends the drain.
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

QByteArray Pty::readFor(int timeoutMs, int expected)
{
    QByteArray out;
    waitUntil([&] {
        out += readAvailable();
        // With the default -1 this never holds, so bytes are gathered for the whole time-out.
        return expected >= 0 && out.size() >= expected;
    }, timeoutMs);
    return out;
}

void Pty::closeMaster()
{
    if (master_ >= 0)
        ::close(master_);
    // Reset so a later call, such as the destructor after close(), closes nothing twice.
    master_ = -1;
}

PtyDevice::PtyDevice(std::function<void(const QByteArray&)> onData)
    : onData_(std::move(onData))
    , pty_(std::make_unique<Pty>())
{
    attach();
}

PtyDevice::~PtyDevice()
{
    close();
}

void PtyDevice::attach()
{
    if (!pty_->ok())
        return;
    // Keep a descriptor of the device side open: without one the master end reports a hang-up
    // whenever no program has the port open, and the notifier would fire without end.
    keeper_ = ::open(pty_->slaveName().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(pty_->masterFd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { onReadable(); });
    // After reopen() the kept name is pointed at the new slave device.
    if (!link_.isEmpty())
        ::symlink(pty_->slaveName().toLocal8Bit().constData(), link_.toLocal8Bit().constData());
}

bool PtyDevice::ok() const
{
    return pty_->ok() && notifier_;
}

QString PtyDevice::portName() const
{
    return link_.isEmpty() ? pty_->slaveName() : link_;
}

bool PtyDevice::linkAs(const QString& path)
{
    // Only one link is allowed, and none while unplugged.
    if (!link_.isEmpty() || !ok())
        return false;
    link_ = path;
    return ::symlink(pty_->slaveName().toLocal8Bit().constData(), link_.toLocal8Bit().constData()) == 0;
}

void PtyDevice::close()
{
    // The notifier goes first so it never watches a closed descriptor.
    notifier_.reset();
    if (!link_.isEmpty())
        ::unlink(link_.toLocal8Bit().constData());
    if (keeper_ >= 0)
        ::close(keeper_);
    keeper_ = -1;
    pty_->closeMaster();
}

bool PtyDevice::reopen()
{
    close();
    // A new Pty gives a new slave name, hence the link.
    pty_ = std::make_unique<Pty>();
    attach();
    return ok();
}

void PtyDevice::onReadable()
{
    QByteArray bytes;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(pty_->masterFd(), buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EIO && notifier_) {
            // No device side open (the keeper could not be opened): look again shortly rather
            // than spin.
            notifier_->setEnabled(false);
            QTimer::singleShot(20, notifier_.get(), [this] { notifier_->setEnabled(true); });
        }
        // EAGAIN or end of data ends the burst, which is delivered in one callback.
        break;
    }
    if (!bytes.isEmpty() && onData_)
        onData_(bytes);
}

} // namespace vxtest
