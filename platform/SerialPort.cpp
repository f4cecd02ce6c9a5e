/*
 * Wraps a QSerialPort so that line settings and modem lines can be set before or after opening. A
 * setter stores its value and, when the port is open, passes it to the device; open() applies all
 * of them. Received data, errors, opening and closing are reported through the std::function
 * callbacks, which the destructor clears before it closes the port. A device error that ends the
 * link closes the port on a later turn of the event loop and marks it lost, so its owner can tell
 * that apart from close().
 */
#include "platform/SerialPort.h"

#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace vx {

SerialPort::SerialPort(QObject* parent)
    : QObject(parent)
    , sp_(new QSerialPort(this))
{
    // Only the count of waiting bytes is reported, capped at 2^30 so it fits an int; the handler
    // fetches the bytes with read().
    connect(sp_, &QSerialPort::readyRead, this, [this] {
        const qint64 n = sp_->bytesAvailable();
        if (n > 0 && OnRxChar)
            OnRxChar(int(qMin<qint64>(n, 1 << 30)));
    });
    connect(sp_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { handleError(int(e)); });
}

SerialPort::~SerialPort()
{
    // No events from a dying object.
    OnAfterClose = nullptr;
    OnRxChar = nullptr;
    OnError = nullptr;
    if (sp_->isOpen())
        sp_->close();
}

void SerialPort::setPort(const QString& name)
{
    port_ = name;
}

void SerialPort::setBaudRate(qint32 baud)
{
    baud_ = baud;
    if (sp_->isOpen())
        sp_->setBaudRate(baud_);
}

void SerialPort::setDataBits(int bits)
{
    dataBits_ = bits;
    if (sp_->isOpen())
        applySettings();
}

void SerialPort::setParity(Parity p)
{
    parity_ = p;
    if (sp_->isOpen())
        applySettings();
}

void SerialPort::setStopBits(StopBits s)
{
    stopBits_ = s;
    if (sp_->isOpen())
        applySettings();
}

void SerialPort::setFlowControl(FlowControl f)
{
    flow_ = f;
    if (sp_->isOpen())
        applySettings();
}

bool SerialPort::setRts(bool on)
{
    rts_ = on;
    // Under hardware flow control the driver drives RTS, so the wanted level is only remembered.
    if (!sp_->isOpen() || flow_ == FlowControl::Hardware)
        return true;
    if (sp_->setRequestToSend(on))
        return true;
    lastError_ = sp_->errorString();
    sp_->clearError();
    return false;
}

bool SerialPort::setDtr(bool on)
{
    dtr_ = on;
    if (!sp_->isOpen())
        return true;
    if (sp_->setDataTerminalReady(on))
        return true;
    lastError_ = sp_->errorString();
    sp_->clearError();
    return false;
}

void SerialPort::applySettings()
{
    sp_->setBaudRate(baud_);
    // Any count other than 5, 6 or 7 becomes 8 data bits.
    sp_->setDataBits(dataBits_ == 5 ? QSerialPort::Data5
                     : dataBits_ == 6 ? QSerialPort::Data6
                     : dataBits_ == 7 ? QSerialPort::Data7
                                      : QSerialPort::Data8);
    // These tables follow the order in which the enums are declared, so each enum value indexes
    // its Qt counterpart: for example, Parity::Mark (3) gives MarkParity.
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                                   QSerialPort::MarkParity, QSerialPort::SpaceParity};
    sp_->setParity(parities[int(parity_)]);
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    sp_->setStopBits(stops[int(stopBits_)]);
    static const QSerialPort::FlowControl flows[] = {QSerialPort::NoFlowControl, QSerialPort::HardwareControl,
                                                     QSerialPort::SoftwareControl};
    sp_->setFlowControl(flows[int(flow_)]);
    sp_->clearError();
}

bool SerialPort::open()
{
    if (sp_->isOpen())
        return true;
    if (port_.isEmpty()) {
        lastError_ = tr("No serial port name");
        return false;
    }
    sp_->setPortName(port_);
    applySettings();
    if (!sp_->open(QIODevice::ReadWrite)) {
        lastError_ = sp_->errorString();
        sp_->clearError();
        return false;
    }
    // Applied again on the open device so that each setting reaches it.
    applySettings();
    lost_ = false;
    missing_ = false;
    // Modem-line failures (a pseudo-terminal has none) leave the port usable.
    if (flow_ != FlowControl::Hardware)
        setRts(rts_);
    setDtr(dtr_);
    // Cleared after the modem lines, so a modem-line failure does not read as an error of a
    // successful open.
    lastError_.clear();
    if (OnAfterOpen)
        OnAfterOpen();
    return true;
}

void SerialPort::close()
{
    closePort(false);
}

void SerialPort::closePort(bool lost)
{
    if (!sp_->isOpen())
        return;
    // The flag is set only when the port really was open: close() passes false, and the queued
    // close after a device error passes true.
    lost_ = lost;
    sp_->close();
    sp_->clearError();
    if (OnAfterClose)
        OnAfterClose();
}

bool SerialPort::connected() const
{
    return sp_->isOpen();
}

QByteArray SerialPort::read(int count)
{
    if (!sp_->isOpen() || count <= 0)
        return {};
    // Returns fewer than count bytes when fewer are waiting.
    return sp_->read(count);
}

QString SerialPort::readStr(int count)
{
    return QString::fromLatin1(read(count));
}

qint64 SerialPort::write(const QByteArray& bytes)
{
    if (!sp_->isOpen())
        return -1;
    const qint64 n = sp_->write(bytes);
    if (n < 0)
        return -1;
    // Out to the device now, not on the next turn of the event loop.
    sp_->flush();
    return n;
}

QStringList SerialPort::availablePorts()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    names.sort();
    // A device path listed twice appears once.
    names.removeDuplicates();
    return names;
}

qint64 SerialPort::writeStr(const QString& text)
{
    // toLatin1 replaces characters outside Latin-1 with '?', so each character sends one byte.
    return write(text.toLatin1());
}

void SerialPort::handleError(int error)
{
    const auto e = QSerialPort::SerialPortError(error);
    if (e == QSerialPort::NoError)
        return;
    lastError_ = sp_->errorString();
    // An operation the device does not support is only recorded in lastError(): OnError is not
    // called and the port stays open.
    if (e == QSerialPort::UnsupportedOperationError) {
        sp_->clearError();
        return;
    }
    // Any other error resets missing_ to false.
    missing_ = e == QSerialPort::DeviceNotFoundError;
    if (OnError)
        OnError(lastError_);
    // A vanished device or a closed far end: the link is gone, close it (outside the
    // device's own notification).
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError) {
        // The QPointer skips the close if this object is deleted before the queued call runs.
        QPointer<SerialPort> self(this);
        QMetaObject::invokeMethod(this, [self] {
            if (self)
                self->closePort(true);
        }, Qt::QueuedConnection);
    }
}

} // namespace vx
