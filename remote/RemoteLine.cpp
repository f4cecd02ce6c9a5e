/*
 * Turns protocol text into wire bytes and back, formats the keyer and RTTY status lines, and
 * parses numbers, heartbeat stamps and the radio's MX/TX answers. Reader collects socket bytes
 * through Append, and Next is called until it returns None. A line over FMaxLength is dropped, and
 * the lines after it are still read. KeyingCommands feeds RadioKeying, whose transmit state
 * KeyingClaim checks to decide whether a keying it asked for is on air, still awaited or gone.
 */
#include "remote/RemoteLine.h"

#include "core/cat/FTCATInterface.h"
#include "platform/Clock.h"

#include <algorithm>

namespace RemoteLine {

QString Welcome(const QString& hostname)
{
    return QStringLiteral("MG:Welcome to ") + hostname + QStringLiteral(" FT-2000 Remote Base Server");
}

QString ShuttingDown(const QString& hostname)
{
    return QStringLiteral("MG:") + hostname + QStringLiteral(" is shutting down");
}

// Every output byte is ASCII and the line always ends in CR LF; for example a non-RTTY "AB\nC"
// becomes "AB C\r\n", and "é" becomes "?".
QByteArray Encode(const QString& text)
{
    // RTTY text is sent as typed, and a carriage return is one of its characters: the
    // reader keeps a CR that is not right before the LF, so it stays; a LF becomes a CR.
    const bool rtty = IsRTTYCommand(text);
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (rtty && (c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            bytes += '\r';
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            bytes += ' ';
        } else if (c.unicode() < 128) {
            bytes += char(c.unicode());
        } else {
            // One question mark per character, also for one written as a surrogate pair.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            bytes += '?';
        }
    }
    bytes += "\r\n";
    return bytes;
}

QString Decode(const QByteArray& bytes)
{
    // One character per byte, each byte of 128 or more read as '?', so the preallocated string is
    // filled exactly.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = QLatin1Char(uchar(b) < 128 ? b : '?');
    return text;
}

bool IsRTTYCommand(const QString& text)
{
    // The second character is not checked: any text of three or more characters with 'R' first and
    // ':' third counts.
    return text.size() >= 3 && text[0] == QLatin1Char('R') && text[2] == QLatin1Char(':');
}

QString KeyerSpeedLine(int minWPM, int speed, int maxWPM, int speedPot, bool active)
{
    return QStringLiteral("WS:%1|%2|%3|%4|%5;").arg(minWPM).arg(speed).arg(maxWPM).arg(speedPot).arg(active ? 1 : 0);
}

QString KeyerTimingLine(int speed, int speedPot)
{
    return QStringLiteral("WT:%1|%2;").arg(speed).arg(speedPot);
}

QString KeyerSettingsLine(int status, int sync, int minWPM, int maxWPM, int speed, int speedPot)
{
    return QStringLiteral("WR:%1|%2|%3|%4|%5|%6;").arg(status).arg(sync).arg(minWPM).arg(maxWPM).arg(speed).arg(speedPot);
}

QString RTTYStateLine(bool connected, bool bandPassFilter, bool squelch, int32_t squelchLevel)
{
    return QStringLiteral("RS:%1;RB:%2;RQ:%3;RR:%4;")
        .arg(connected ? 1 : 0)
        .arg(bandPassFilter ? 1 : 0)
        .arg(squelch ? 1 : 0)
        .arg(squelchLevel);
}

std::optional<int32_t> Number(const QString& text)
{
    const QString t = text.trimmed();
    // At most nine digits keeps the value below 10^9, inside int32_t; signs and inner spaces are
    // refused, and " 042 " gives 42.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    int32_t value = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString HeartbeatStamp(const QDateTime& local)
{
    return local.toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
}

std::optional<QDateTime> DecodeHeartbeatStamp(const QString& stamp)
{
    // The layout HeartbeatStamp writes is 18 characters; the '-' at position 9 is not checked, and
    // anything after position 18 is ignored here.
    if (stamp.size() < 18)
        return std::nullopt;
    // Field at the 1-based position `from`, `count` digits.
    auto field = [&stamp](int from, int count) -> int {
        int v = 0;
        for (int i = from - 1; i < from - 1 + count; ++i) {
            const QChar c = stamp[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            v = v * 10 + (c.unicode() - '0');
        }
        return v;
    };
    const int year = field(1, 4), month = field(5, 2), day = field(7, 2);
    const int hour = field(10, 2), minute = field(12, 2), second = field(14, 2), ms = field(16, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || ms < 0)
        return std::nullopt;
    // Digits alone can still make month 13 or hour 25; QDate and QTime validity refuses those.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// --- Reader -------------------------------------------------------------------------------

void Reader::Append(const QByteArray& bytes)
{
    qsizetype from = 0;
    // While skipping, bytes up to and including the next LF belong to the dropped line, and a
    // chunk without a LF is discarded whole.
    if (FSkipping) {
        const qsizetype lf = bytes.indexOf('\n');
        if (lf < 0)
            return;
        FSkipping = false;
        from = lf + 1;
    }
    FBuffer.append(bytes.constData() + from, bytes.size() - from);
    // The unfinished tail may hold the limit and a CR; past that it can only be too long.
    const qsizetype tail = FBuffer.size() - (FBuffer.lastIndexOf('\n') + 1);
    if (tail > FMaxLength + 1) {
        FBuffer.chop(tail);
        FSkipping = true;
        // Next reports this drop once, after the complete lines still ahead of it in the buffer.
        FTooLong = true;
    }
}

QList<KeyingCommand> KeyingCommands(const QString& cat)
{
    QList<KeyingCommand> found;
    // "mx1;TX0;" gives MOX keyed and then TX unkeyed; "TX2" counts as keyed, and other commands or
    // lengths are skipped.
    for (const QString& part : cat.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString command = part.trimmed().toUpper();
        if (command.size() != 3)
            continue;
        const QStringView name = QStringView(command).left(2);
        const QChar p = command[2];
        if (name == QLatin1String("MX") && (p == QLatin1Char('0') || p == QLatin1Char('1')))
            found << KeyingCommand{true, p == QLatin1Char('1')};
        else if (name == QLatin1String("TX") && p >= QLatin1Char('0') && p <= QLatin1Char('2'))
            found << KeyingCommand{false, p != QLatin1Char('0')};
    }
    return found;
}

bool RadioKeying::Note(const QString& answers)
{
    const QList<KeyingCommand> found = KeyingCommands(answers);
    for (const KeyingCommand& k : found)
        (k.MOX ? MOX : TX) = k.Keyed;
    return !found.isEmpty();
}

const int KeyingClaim::AnswerMs = TFTCATInterface::PowerAnswerMs;

void KeyingClaim::Sent(bool keyed, const RadioKeying& radio, int64_t pathMs)
{
    // A radio already transmitting carries this keying from now on.
    FState = !keyed ? State::None : radio.Transmitting() ? State::OnAir : State::Asked;
    // The deadline is now plus AnswerMs plus the path's round trip, with a negative pathMs counted
    // as 0.
    FAnswerByMs = vx::Clock::monotonicMs() + AnswerMs + std::max<int64_t>(pathMs, 0);
}

void KeyingClaim::RadioReported(const RadioKeying& radio)
{
    // Judged before the report: a transmission reported after the ask's time is not its doing.
    if (FState == State::Asked && vx::Clock::monotonicMs() > FAnswerByMs)
        FState = State::None;
    // OnAir lasts until the radio reports it is not transmitting.
    if (radio.Transmitting() && FState == State::Asked)
        FState = State::OnAir;
    else if (!radio.Transmitting() && FState == State::OnAir)
        FState = State::None;
}

Reader::Result Reader::Next(QString& line)
{
    const qsizetype lf = FBuffer.indexOf('\n');
    if (lf >= 0) {
        qsizetype length = lf;
        // Only the one CR right before the LF is removed; any other CR stays in the line.
        if (length > 0 && FBuffer[length - 1] == '\r')
            --length;
        const QByteArray raw = FBuffer.left(length);
        FBuffer.remove(0, lf + 1);
        // A line can pass the tail check in Append yet still be over the limit, such as
        // FMaxLength+1 bytes with no CR; it is consumed and reported TooLong.
        if (raw.size() > FMaxLength)
            return Result::TooLong;
        line = Decode(raw);
        return Result::Line;
    }
    if (FTooLong) {
        FTooLong = false;
        return Result::TooLong;
    }
    return Result::None;
}

void Reader::Clear()
{
    // Clearing FSkipping as well keeps the first bytes of a new connection from being discarded as
    // the rest of an old line.
    FBuffer.clear();
    FSkipping = false;
    FTooLong = false;
}

} // namespace RemoteLine
