/*
 * Simulates a WinKeyer on the device side of a pseudo-terminal, driven by timers on the test's
 * event loop. Bytes from the program are logged, then held back by the time each would take on the
 * line at the port's settings before being parsed into commands or text. Host text fills a buffer
 * that a stage machine keys one character at a time, timed from the speed in wpm, optionally
 * echoing each character. Status bytes go out only when the status changes, and turning the speed
 * pot sends pot bytes to an open host.
 */
#include "tests/support/WinKeyerSimulator.h"

#include "platform/Clock.h"
#include "tests/support/Pty.h"

#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace vxtest {

namespace {

// International Morse of the characters the keyer sends; nullptr for those it skips.
const char* Pattern(uint8_t c)
{
    static const char* const letters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                            ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                            "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    static const char* const digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                           ".....", "-....", "--...", "---..", "----."};
    // Lowercase is folded first, so a lowercase letter keys the same pattern as its capital.
    if (c >= 'a' && c <= 'z')
        c = uint8_t(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return letters[c - 'A'];
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    switch (c) {
    case '"': return ".-..-.";
    case '$': return "...-..-";
    case '\'': return ".----.";
    case '(': return "-.--.";
    case ')': return "-.--.-";
    case '+': return ".-.-.";
    case ',': return "--..--";
    case '-': return "-....-";
    case '.': return ".-.-.-";
    case '/': return "-..-.";
    case ':': return "---...";
    case ';': return "-.-.-.";
    case '=': return "-...-";
    case '?': return "..--..";
    case '@': return ".--.-.";
    default: return nullptr;
    }
}

// Parameter bytes after a command byte below 20 (admin and the pointer command aside).
int ParameterCount(uint8_t c)
{
    // arrive() waits for 1 + this many bytes; for example 0x05 is complete only after four bytes.
    switch (c) {
    case 0x04: case 0x1B: return 2;
    case 0x05: return 3;
    case 0x0F: return 15;
    case 0x07: case 0x08: case 0x0A: case 0x13: case 0x15: case 0x1E: case 0x1F: return 0;
    default: return 1;
    }
}

// Parameter bytes after an admin command.
int AdminParameterCount(uint8_t sub)
{
    switch (sub) {
    case 0x00: case 0x04: case 0x0E: case 0x0F: case 0x16: case 0x19: return 1;
    // 0x0D waits for 256 parameter bytes, so the command is handled only after its 258th byte.
    case 0x0D: return 256;
    default: return 0;
    }
}

// Kept as a double so that fractional byte times on the line add up without rounding.
double Now()
{
    return double(vx::Clock::monotonicMs());
}

} // namespace

WinKeyerSimulator::WinKeyerSimulator(QObject* parent)
    : QObject(parent)
{
    // The wire and key timers are single-shot and rearmed for each event; the pot timer repeats
    // every PotStepMs while the pot moves.
    wireTimer_ = new vx::Timer(this);
    wireTimer_->setSingleShot(true);
    wireTimer_->OnTimer = [this] { onWire(); };
    keyTimer_ = new vx::Timer(this);
    keyTimer_->setSingleShot(true);
    keyTimer_->OnTimer = [this] { onKeyTimer(); };
    potTimer_ = new vx::Timer(PotStepMs, false, this);
    potTimer_->OnTimer = [this] { onPotTimer(); };
    device_ = std::make_unique<PtyDevice>([this](const QByteArray& bytes) { onData(bytes); });
}

WinKeyerSimulator::~WinKeyerSimulator()
{
    closeDevice();
}

bool WinKeyerSimulator::ok() const
{
    return device_->ok();
}

QString WinKeyerSimulator::portName() const
{
    return device_->portName();
}

bool WinKeyerSimulator::linkAs(const QString& path)
{
    return device_->linkAs(path);
}

void WinKeyerSimulator::closeDevice()
{
    // Queued line bytes and a partial command are dropped, so nothing from the old connection
    // reaches the new one.
    device_->close();
    wireTimer_->stop();
    keyTimer_->stop();
    potTimer_->stop();
    wire_.clear();
    cmd_.clear();
}

bool WinKeyerSimulator::reopenDevice()
{
    closeDevice();
    // Plugged in again it starts afresh: host closed, nothing buffered; the pot stays where
    // the operator left it.
    resetKeyer();
    hostOpen_ = false;
    potMin_ = 10;
    potRange_ = 25;
    // A zero lineFree_ keeps the first byte after reopening from queuing behind the old line
    // schedule.
    lineFree_ = 0;
    return device_->reopen();
}

QByteArray WinKeyerSimulator::received() const
{
    // Host chunks are joined in arrival order, so chunk boundaries are lost.
    QByteArray all;
    for (const Entry& e : log_)
        if (e.fromHost)
            all += e.bytes;
    return all;
}

QByteArray WinKeyerSimulator::sent() const
{
    QByteArray all;
    for (const Entry& e : log_)
        if (!e.fromHost)
            all += e.bytes;
    return all;
}

void WinKeyerSimulator::log(bool fromHost, const QByteArray& bytes)
{
    // The time is when the bytes were written or received, before any line delay.
    log_.append({vx::Clock::monotonicMs(), fromHost, bytes});
    if (onEntry)
        onEntry(log_.last());
}

int WinKeyerSimulator::wpm() const
{
    // A non-zero speed from command 0x02 overrides the pot; otherwise the pot is clamped into the
    // window, for example pot 50 with min 10 and range 25 gives 35 wpm.
    if (speed_ > 0)
        return speed_;
    return std::max(1, std::clamp(pot_, potMin_, potMin_ + potRange_));
}

double WinKeyerSimulator::unit() const
{
    // Milliseconds per unit: at 20 wpm a unit is 60 ms.
    return 1200.0 / wpm();
}

uint8_t WinKeyerSimulator::potByte(int wpm) const
{
    // The offset above potMin_ is clamped to the range and to six bits: pot 20 with min 10 gives
    // 0x8A.
    return uint8_t(0x80 | std::clamp(wpm - potMin_, 0, std::min(potRange_, 0x3F)));
}

// --- The line -------------------------------------------------------------------------------

// The time of one byte on the line as the program set its port up (start bit, data bits,
// parity, stop bits at its baud rate); 1200 baud 8N1 when that cannot be read.
double WinKeyerSimulator::lineByteMs() const
{
    termios t{};
    // The fallback is 10 bits at 1200 baud, about 8.33 ms.
    if (device_->deviceFd() < 0 || tcgetattr(device_->deviceFd(), &t) != 0)
        return 10000.0 / 1200.0;
    static const std::pair<speed_t, int> rates[] = {{B300, 300},     {B600, 600},     {B1200, 1200},  {B2400, 2400},
                                                    {B4800, 4800},   {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
                                                    {B57600, 57600}, {B115200, 115200}};
    int baud = 1200;
    // A rate not in the table leaves 1200.
    for (const auto& [code, rate] : rates)
        if (cfgetospeed(&t) == code)
            baud = rate;
    const int data = (t.c_cflag & CSIZE) == CS5 ? 5 : (t.c_cflag & CSIZE) == CS6 ? 6 : (t.c_cflag & CSIZE) == CS7 ? 7 : 8;
    // 8N1 counts 1 + 8 + 0 + 1 = 10 bits, which at 9600 baud is about 1.04 ms; CSTOPB counts two
    // stop bits.
    const int bits = 1 + data + ((t.c_cflag & PARENB) ? 1 : 0) + ((t.c_cflag & CSTOPB) ? 2 : 1);
    return 1000.0 * bits / baud;
}

void WinKeyerSimulator::onData(const QByteArray& bytes)
{
    log(true, bytes);
    // While unpowered, bytes are logged but never reach the keyer.
    if (!powered_)
        return;
    const double byteMs = lineByteMs();
    for (char b : bytes) {
        // Each byte finishes one byte time after the later of now and the previous byte, so a
        // burst of three at 1200 8N1 lands at about +8.3, +16.7 and +25 ms.
        lineFree_ = std::max(Now(), lineFree_) + byteMs;
        wire_.append({lineFree_, uint8_t(b)});
    }
    scheduleWire();
}

void WinKeyerSimulator::scheduleWire()
{
    if (wire_.isEmpty()) {
        wireTimer_->stop();
        return;
    }
    // Rounded up and at least 1 ms, so the timer never fires before the first byte is due.
    wireTimer_->setInterval(std::max(1, int(std::ceil(wire_.first().at - Now()))));
    wireTimer_->start();
}

void WinKeyerSimulator::onWire()
{
    const double now = Now();
    // The half-millisecond slack takes a byte whose time the timer rounding only just missed,
    // rather than rearming for it.
    while (!wire_.isEmpty() && wire_.first().at <= now + 0.5)
        arrive(wire_.takeFirst().byte);
    scheduleWire();
}

void WinKeyerSimulator::arrive(uint8_t b)
{
    // Only a byte outside a command is text; parameter bytes of 0x20 or more still belong to the
    // command being collected.
    if (cmd_.isEmpty() && b >= 0x20)
        return text(b);
    cmd_.append(char(b));
    const uint8_t c0 = uint8_t(cmd_[0]);
    int length = 1;
    // For 0x00 and 0x16 the length depends on the second byte: 0x16 with 0 is two bytes, otherwise
    // three.
    if (c0 == 0x00 || c0 == 0x16) {
        if (cmd_.size() < 2)
            return;
        const uint8_t sub = uint8_t(cmd_[1]);
        length = c0 == 0x00 ? 2 + AdminParameterCount(sub) : (sub == 0 ? 2 : 3);
    } else {
        length = 1 + ParameterCount(c0);
    }
    if (cmd_.size() < length)
        return;
    const QByteArray cmd = cmd_;
    // Cleared before handling, so the next byte begins a new command.
    cmd_.clear();
    command(cmd);
}

void WinKeyerSimulator::command(const QByteArray& cmd)
{
    const uint8_t c0 = uint8_t(cmd[0]);
    // Admin commands work with the host closed; all others are ignored until it opens.
    if (c0 == 0x00)
        return admin(cmd);
    if (!hostOpen_)
        return;
    const auto p = [&cmd](int i) { return uint8_t(cmd[i]); };
    switch (c0) {
    case 0x02:
        speed_ = p(1);
        break;
    case 0x04:
        leadMs_ = p(1) * 10;
        break;
    case 0x05:
        potMin_ = p(1);
        potRange_ = p(2);
        break;
    case 0x06:
        paused_ = p(1) != 0;
        if (!paused_)
            startSoon();
        break;
    case 0x07:
        send(QByteArray(1, char(potByte(pot_))));
        break;
    case 0x0A:
        // Stops at once; the character on the air is finished.
        buffer_.clear();
        paused_ = false;
        sending_ = false;
        // Mid-character, cut_ makes endElements() go idle without the letter gap; while starting
        // or in the gap, keying stops at once.
        if (stage_ == Stage::Elements) {
            cut_ = true;
        } else if (stage_ == Stage::Starting || stage_ == Stage::Tail) {
            keyTimer_->stop();
            stage_ = Stage::Idle;
        }
        updateXoff();
        sendStatus(false);
        break;
    case 0x0B:
        keyImmediate_ = p(1) != 0;
        if (keyImmediate_) {
            // The status is sent once before keyBusy_ is set and again after, so the host sees the
            // change in two steps.
            sendStatus(false);
            keyBusy_ = true;
        } else {
            keyBusy_ = false;
        }
        sendStatus(false);
        break;
    case 0x0E:
        mode_ = p(1);
        break;
    case 0x15:
        sendStatus(true);
        break;
    default:
        break;
    }
}

void WinKeyerSimulator::admin(const QByteArray& cmd)
{
    const auto answer = [this](uint8_t b) { send(QByteArray(1, char(b))); };
    switch (uint8_t(cmd[1])) {
    case 0x01: // reset
    case 0x03: // host close
        resetKeyer();
        hostOpen_ = false;
        break;
    case 0x02: // host open
        resetKeyer();
        hostOpen_ = true;
        // Recording 0xC0 keeps an unchanged status from being sent right after the version byte.
        lastStatus_ = 0xC0;
        answer(Version);
        break;
    case 0x04:
        // A negative echoAnswer_ returns the parameter byte; otherwise the test's chosen byte.
        answer(echoAnswer_ < 0 ? uint8_t(cmd[2]) : uint8_t(echoAnswer_));
        break;
    case 0x09: answer(Version); break; // firmware major revision
    case 0x0A: // WK1 mode
    case 0x14: // WK3 mode
        wk2_ = false;
        break;
    case 0x0B: // WK2 mode
        // Taken only with the host open, which also records the answer as the last status sent.
        if (hostOpen_) {
            wk2_ = true;
            lastStatus_ = 0xC8;
            answer(0xC8);
        }
        break;
    case 0x15: answer(0x3E); break; // supply voltage
    case 0x17: answer(0x02); break; // firmware minor revision
    case 0x18: answer(0x01); break; // IC type
    default: break; // calibrate, get values (answered with nothing) and the rest
    }
}

// --- State and status -----------------------------------------------------------------------

uint8_t WinKeyerSimulator::status() const
{
    // 0x01 is xoff, 0x02 break-in, 0x04 any keying or busy state, and 0x10 key-immediate, with
    // 0x08 added to it outside WK2 mode.
    uint8_t s = 0xC0;
    if (xoff_)
        s |= 0x01;
    if (breakIn_)
        s |= 0x02;
    if (sending_ || keyBusy_ || breakIn_ || paddleBusy_)
        s |= 0x04;
    if (keyImmediate_) {
        s |= 0x10;
        if (!wk2_)
            s |= 0x08;
    }
    return s;
}

void WinKeyerSimulator::sendStatus(bool always)
{
    if (!hostOpen_)
        return;
    const uint8_t s = status();
    // Unless forced, as command 0x15 does, an unchanged status is not repeated.
    if (!always && s == lastStatus_)
        return;
    lastStatus_ = s;
    send(QByteArray(1, char(s)));
}

void WinKeyerSimulator::send(const QByteArray& bytes)
{
    // Bytes sent while unpowered or with the device closed are neither written nor logged; push()
    // bypasses the power check.
    if (!powered_ || !device_->pty().ok())
        return;
    device_->pty().write(bytes);
    log(false, bytes);
}

void WinKeyerSimulator::push(const QByteArray& bytes)
{
    device_->pty().write(bytes);
    log(false, bytes);
}

void WinKeyerSimulator::resetKeyer()
{
    stopKeying();
    paused_ = false;
    keyImmediate_ = false;
    keyBusy_ = false;
    xoff_ = false;
    wk2_ = false;
    mode_ = 0;
    speed_ = 0;
    leadMs_ = 0;
    // -1 matches no byte, so the next sendStatus() always sends.
    lastStatus_ = -1;
}

void WinKeyerSimulator::stopKeying()
{
    keyTimer_->stop();
    buffer_.clear();
    paddleText_.clear();
    stage_ = Stage::Idle;
    sending_ = false;
    breakIn_ = false;
    paddleBusy_ = false;
    cut_ = false;
    current_ = 0;
}

void WinKeyerSimulator::updateXoff()
{
    const bool was = xoff_;
    // Hysteresis: xoff turns on at XoffLevel and off only below XonLevel; between them it stays as
    // it was.
    if (!xoff_ && buffer_.size() >= XoffLevel)
        xoff_ = true;
    else if (xoff_ && buffer_.size() < XonLevel)
        xoff_ = false;
    if (xoff_ != was)
        sendStatus(false);
}

// --- Keying ---------------------------------------------------------------------------------

void WinKeyerSimulator::text(uint8_t b)
{
    // Host text is dropped while the operator breaks in on the paddle.
    if (!hostOpen_ || breakIn_)
        return;
    buffer_.append(char(b));
    updateXoff();
    startSoon();
}

void WinKeyerSimulator::startSoon()
{
    // Keying starts only from idle, unpaused, with text waiting and no break-in.
    if (stage_ != Stage::Idle || paused_ || buffer_.isEmpty() || breakIn_)
        return;
    stage_ = Stage::Starting;
    // The first character starts after StartLatencyMs plus the lead time set by 0x04 (parameter ×
    // 10 ms).
    schedule(Now() + StartLatencyMs + leadMs_);
}

void WinKeyerSimulator::schedule(double at)
{
    nextAt_ = at;
    // Later stages add to nextAt_, not to Now(), so timer rounding does not add up over a message.
    keyTimer_->setInterval(std::max(1, int(std::ceil(at - Now()))));
    keyTimer_->start();
}

void WinKeyerSimulator::onKeyTimer()
{
    switch (stage_) {
    case Stage::Idle:
        return;
    case Stage::Starting:
        // The status shows sending before the first character's elements begin.
        sending_ = true;
        sendStatus(false);
        return beginCharacter();
    case Stage::Elements:
        return endElements();
    case Stage::Tail:
        stage_ = Stage::Idle;
        if (breakIn_) {
            if (!paddleText_.isEmpty())
                return beginCharacter();
            // The operator let go: break-in ends, busy a moment longer.
            breakIn_ = false;
            paddleBusy_ = true;
            sendStatus(false);
            stage_ = Stage::PaddleEnd;
            // Status stays busy 16 ms after break-in ends, then PaddleEnd resumes host text.
            return schedule(Now() + 16);
        }
        // sending_ is cleared only once the buffer is empty, not while paused with text waiting.
        if (!paused_ && !buffer_.isEmpty())
            return beginCharacter();
        if (buffer_.isEmpty()) {
            sending_ = false;
            sendStatus(false);
        }
        return;
    case Stage::PaddleEnd:
        stage_ = Stage::Idle;
        paddleBusy_ = false;
        sendStatus(false);
        return startSoon();
    }
}

void WinKeyerSimulator::beginCharacter()
{
    // During break-in characters come from the paddle text, which does not count toward xoff.
    QByteArray& source = breakIn_ ? paddleText_ : buffer_;
    current_ = uint8_t(source[0]);
    source.remove(0, 1);
    if (!breakIn_)
        updateXoff();
    cut_ = false;
    double length = 0;
    if (current_ == ' ') {
        // Lengths are in units, each element plus a one-unit gap: one dot and one dash give
        // (1+1)+(3+1) = 6 units, 360 ms at 20 wpm. An unknown character takes no time.
        length = 4;
    } else if (const char* pattern = Pattern(current_)) {
        for (const char* p = pattern; *p; ++p)
            length += (*p == '-' ? 3 : 1) + 1;
    }
    stage_ = Stage::Elements;
    schedule(nextAt_ + length * unit());
}

void WinKeyerSimulator::endElements()
{
    const bool known = current_ == ' ' || Pattern(current_);
    // Mode bit 0x40 echoes paddle characters and 0x04 host characters; unknown characters are
    // never echoed.
    const bool echo = breakIn_ ? (mode_ & 0x40) : (mode_ & 0x04);
    if (known && echo)
        send(QByteArray(1, char(current_)));
    if (cut_) {
        cut_ = false;
        stage_ = Stage::Idle;
        return startSoon();
    }
    // A space is all space: no letter space after it.
    stage_ = Stage::Tail;
    // Two more units after the last element's gap make three units between letters; a space's four
    // units stand alone.
    schedule(nextAt_ + (current_ == ' ' || !known ? 0 : 2 * unit()));
}

// --- The operator ---------------------------------------------------------------------------

void WinKeyerSimulator::turnPot(int wpm)
{
    // The pot moves toward the target one wpm per PotStepMs.
    potTarget_ = wpm;
    if (potTarget_ != pot_ && !potTimer_->isActive())
        potTimer_->start();
}

void WinKeyerSimulator::onPotTimer()
{
    if (pot_ == potTarget_) {
        potTimer_->stop();
        return;
    }
    const uint8_t before = potByte(pot_);
    pot_ += pot_ < potTarget_ ? 1 : -1;
    // A byte goes out only when the clamped pot value changes, so steps outside the window send
    // nothing.
    if (hostOpen_ && potByte(pot_) != before)
        send(QByteArray(1, char(potByte(pot_))));
}

void WinKeyerSimulator::paddle(const QString& text)
{
    if (!hostOpen_)
        return;
    breakIn_ = true;
    sending_ = false;
    buffer_.clear();
    // Paddle text is uppercased, taken as Latin-1 and ended with a space; host text waiting is
    // dropped.
    paddleText_ = text.toUpper().toLatin1() + ' ';
    updateXoff();
    sendStatus(false);
    // A character on the air is finished first.
    if (stage_ != Stage::Elements) {
        stage_ = Stage::Tail;
        schedule(Now());
    }
}

} // namespace vxtest
