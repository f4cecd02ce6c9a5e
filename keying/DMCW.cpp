/*
 * Ties the serial keyer and the CW sidetone into the program: it owns the keyer, its port and the
 * sidetone, loads and saves their settings in two ini sections, and sends text to the keyer
 * directly or over the remote link, depending on the role. Text from the program is reduced to "
 * ".."Z" with umlauts spelt out, then sent and echoed. The keyer's events come back through the
 * constructor's lambdas: speed and setting changes reset the sidetone speed and go out as remote
 * lines, characters the keyer reports reach the sidetone and the clients, and clears stop the
 * sidetone.
 */
#include "keying/DMCW.h"

#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/RemoteLinks.h"
#include "core/cat/FTCATInterface.h"
#include "log/LogInterface.h"
#include "platform/SerialPort.h"
#include "remote/RemoteLine.h"

#include <algorithm>
#include <array>

// Set by the constructor, and cleared by the destructor only while it still points at this
// instance.
TDMCW* DMCW = nullptr;

namespace {

const QString SectionWinKey = QStringLiteral("Client\\WinKey");
const QString SectionSidetone = QStringLiteral("Client\\CWSidetone");

// The keyer's sidetone values in Hz, by TSidetoneFrequency.
constexpr std::array<int32_t, 10> SidetoneHz = {3759, 1879, 1252, 940, 752, 625, 535, 469, 417, 375};

// Settings come as 32-bit integers while the keyer's fields are bytes, so out-of-range values are
// clamped rather than wrapped: a stored 300 gives 255, and -4 gives 0.
uint8_t ToByte(int32_t v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// Umlauts spelt out, letters upper-cased, everything outside " ".."Z" dropped, runs of
// blanks made one.
QString FilterText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        // Both cases of each umlaut give the same upper-case pair, and continue skips the range
        // test below, which these code points above "Z" would fail.
        case 0x00C4: case 0x00E4: out += QLatin1String("AE"); continue;
        case 0x00D6: case 0x00F6: out += QLatin1String("OE"); continue;
        case 0x00DC: case 0x00FC: out += QLatin1String("UE"); continue;
        case 0x00DF: out += QLatin1String("SS"); continue;
        default: break;
        }
        // Only ASCII letters are raised; any other character above "Z", accented letters included,
        // fails the next test and is dropped.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        if (c >= QLatin1Char(' ') && c <= QLatin1Char('Z'))
            out += c;
    }
    // Blanks are merged after filtering because dropping a character can bring two together: "a ~
    // b" becomes "A  B", then "A B". Each pass removes one blank of the first pair, so a run of
    // three takes two passes.
    for (qsizetype at; (at = out.indexOf(QLatin1String("  "))) >= 0;)
        out.remove(at, 1);
    return out;
}

// The spelling of an umlaut or ß typed as one character; empty for any other.
QString SpeltOut(QChar c)
{
    // CWSendChar uses this so that a single umlaut or ß goes out as two letters through
    // CWSendText.
    switch (c.unicode()) {
    case 0x00C4: case 0x00E4: return QStringLiteral("AE");
    case 0x00D6: case 0x00F6: return QStringLiteral("OE");
    case 0x00DC: case 0x00FC: return QStringLiteral("UE");
    case 0x00DF: return QStringLiteral("SS");
    default: return {};
    }
}

} // namespace

TDMCW::TDMCW(QObject* parent)
    : QObject(parent)
    , FWinKey(new TWinKeyer(this))
    , FWinKeyComPort(new vx::SerialPort(this))
    , FCWSidetone(new TCWSidetone(this))
{
    DMCW = this;

    // No port until the settings name one.
    vx::SerialPort& port = *FWinKeyComPort;
    // TWinKeyer::PortSetup sets the line again before each open (one stop bit, DTR on), so these
    // values hold only until the keyer opens the port.
    port.setBaudRate(1200);
    port.setDataBits(8);
    port.setStopBits(vx::SerialPort::StopBits::Two);
    port.setParity(vx::SerialPort::Parity::None);
    port.setFlowControl(vx::SerialPort::FlowControl::None);
    port.setDtr(false);
    port.setRts(false);
    port.OnAfterOpen = [this] { Fire(WinKeyComPortEvent, comOpen); };
    port.OnAfterClose = [this] {
        Fire(WinKeyComPortEvent, comClosed);
        // The keyer hears of the close after the event, so it can fail an open in progress or, for
        // an open keyer, start looking for the device again.
        FWinKey->DoCOMPortClosed();
    };
    port.OnError = [this](const QString&) { Fire(WinKeyComPortEvent, ComError); };
    port.OnRxChar = [this](int count) { FWinKey->DoRxCharFromCOMPort(count); };

    FWinKey->SetCOMPort(FWinKeyComPort);
    FWinKey->OnChanged = [this] { DoWinKeyChanged(); };
    FWinKey->OnCharacterLocal = [this](QChar c) { DoWinKeyCharacterLocal(c); };
    // Clear and escape both end in DoWinKeyClear, so either one stops the sidetone.
    FWinKey->OnClear = [this] { DoWinKeyClear(); };
    FWinKey->OnEscape = [this] { DoWinKeyClear(); };
    FWinKey->OnComPortState = [this](TCOMPortState state) { Fire(WinKeyComPortEvent, state); };
    FWinKey->OnSpeed = [this](uint8_t min, uint8_t speed, uint8_t max, uint8_t pot) { DoWinKeySpeed(min, speed, max, pot); };
}

TDMCW::~TDMCW()
{
    // No port events into a module being taken apart.
    FWinKeyComPort->OnAfterOpen = nullptr;
    // The port is a child QObject and is destroyed by ~QObject after this body runs; with its
    // callbacks cleared, closing it then cannot call into this object.
    FWinKeyComPort->OnAfterClose = nullptr;
    FWinKeyComPort->OnError = nullptr;
    FWinKeyComPort->OnRxChar = nullptr;
    if (DMCW == this)
        DMCW = nullptr;
}

bool TDMCW::IsServerRole() const
{
    const TApplicationType role = ApplicationType();
    return role == isLocalAndRemoteServer || role == isRemoteServer;
}

bool TDMCW::RadioConnected() const
{
    // A missing radio or interface counts as not connected, which makes Sounded show sent text at
    // once.
    return FRadio && FRadio->FTCATInterface() && FRadio->FTCATInterface()->ComState() == csConnected;
}

void TDMCW::SetSidetoneEcho(int32_t value)
{
    if (value == FSidetoneEcho)
        return;
    FSidetoneEcho = value;
    // A negative echo turns the sidetone off; 0 sounds text as the program sends it (Sounded), and
    // 1 sounds characters as the keyer reports them (DoWinKeyCharacterLocal). A higher value turns
    // it on, yet neither path sends.
    FUseSidetone = value >= 0;
}

// --- Settings -------------------------------------------------------------------------------

void TDMCW::IniRead()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    TWinKeyer& k = *FWinKey;
    TCWSidetone& st = *FCWSidetone;

    FUseSidetone = ini.ReadBool(SectionSidetone, QStringLiteral("Enabled"), false);
    // Enabled is read first and the echo may overwrite it. If the stored echo differs from the
    // current one, its sign decides FUseSidetone; if they are equal, SetSidetoneEcho returns early
    // and Enabled stands.
    SetSidetoneEcho(ini.ReadInteger(SectionSidetone, QStringLiteral("Echo"), FSidetoneEcho));
    // A negative stored index becomes 0 before the unsigned cast, so it cannot wrap to a huge
    // index.
    st.SetDeviceID(uint32_t(std::max(0, ini.ReadInteger(SectionSidetone, QStringLiteral("DeviceID"), int32_t(st.DeviceID())))));
    st.SetDeviceName(ini.ReadString(SectionSidetone, QStringLiteral("DeviceName"), QString()));
    st.SetPitch(ini.ReadInteger(SectionSidetone, QStringLiteral("Pitch"), st.Pitch()));
    st.SetVolume(ini.ReadInteger(SectionSidetone, QStringLiteral("Volume"), st.Volume()));

    const auto readByte = [&](const char* name, uint8_t current) {
        return ToByte(ini.ReadInteger(SectionWinKey, QLatin1String(name), current));
    };
    FWinKeyComPort->setPort(ini.ReadString(SectionWinKey, QStringLiteral("Port"), QString()));
    k.SetAutoSpace(ini.ReadBool(SectionWinKey, QStringLiteral("AutoSpace"), k.AutoSpace()));
    k.SetContestSpacing(ini.ReadBool(SectionWinKey, QStringLiteral("ContestSpacing"), k.ContestSpacing()));
    k.SetDitDahRatio(ini.ReadInteger(SectionWinKey, QStringLiteral("DitDahRatio"), k.DitDahRatio()));
    // With Farnsworth off, SetFarnsworthSpeed stores 0 whatever value is read next.
    k.SetFarnsworth(false);
    k.SetFarnsworthSpeed(readByte("FarnsworthSpeed", k.FarnsworthSpeed()));
    k.SetFirstExtension(readByte("FirstExtension", k.FirstExtension()));
    const int32_t mode = ini.ReadInteger(SectionWinKey, QStringLiteral("KeyerMode"), 0);
    // A stored mode outside kmIambicA..kmBug keeps the keyer's current mode.
    if (mode >= kmIambicA && mode <= kmBug)
        k.SetKeyerMode(TKeyerMode(mode));
    k.SetKeyingCompensation(readByte("KeyingCompensation", k.KeyingCompensation()));
    k.SetPaddleEchoBack(ini.ReadBool(SectionWinKey, QStringLiteral("PaddleEchoBack"), k.PaddleEchoBack()));
    k.SetPaddleSetPoint(readByte("PaddleSetPoint", k.PaddleSetPoint()));
    k.SetPaddleWatchDog(ini.ReadBool(SectionWinKey, QStringLiteral("PaddleWatchDog"), k.PaddleWatchDog()));
    // Echoback makes the keyer echo each character it sends; Decode reports these as
    // OnCharacterLocal, which feeds DoWinKeyCharacterLocal.
    k.SetSerialEchoback(true);
    // The frequency is stored in Hz and mapped back to its index; a stored value missing from
    // SidetoneHz keeps the current setting.
    const int32_t hz = ini.ReadInteger(SectionWinKey, QStringLiteral("SidetoneFrequency"), SidetoneHz[sf752Hz]);
    if (const auto it = std::find(SidetoneHz.begin(), SidetoneHz.end(), hz); it != SidetoneHz.end())
        k.SetSidetoneFrequency(TSidetoneFrequency(it - SidetoneHz.begin()));
    // The range opens fully first, so that any valid stored range comes back exactly.
    const uint8_t maxWPM = readByte("MaxWPM", k.MaxWPM());
    const uint8_t minWPM = readByte("MinWPM", k.MinWPM());
    // Example: current range 20..30, stored range 10..15. Without this step, SetMaxWPM(15) would
    // be raised to the minimum of 20; with the minimum at 5 first, max becomes 15 and then min
    // becomes 10.
    k.SetMinWPM(5);
    k.SetMaxWPM(maxWPM);
    k.SetMinWPM(minWPM);
    // Speed comes after the range because SetSpeed clamps to MinWPM..MaxWPM, unless it follows the
    // pot.
    k.SetSpeed(readByte("Speed", k.Speed()));
    k.SetSwapPaddles(ini.ReadBool(SectionWinKey, QStringLiteral("SwapPaddles"), k.SwapPaddles()));
    k.SetSynchronizeSpeed(readByte("SynchronizeSpeed", k.SynchronizeSpeed()));
    k.SetWeighting(readByte("Weighting", k.Weighting()));
}

void TDMCW::IniWrite()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    const TWinKeyer& k = *FWinKey;
    const TCWSidetone& st = *FCWSidetone;

    ini.WriteBool(SectionSidetone, QStringLiteral("Enabled"), FUseSidetone);
    ini.WriteInteger(SectionSidetone, QStringLiteral("Echo"), FSidetoneEcho);
    ini.WriteInteger(SectionSidetone, QStringLiteral("DeviceID"), int32_t(st.DeviceID()));
    ini.WriteString(SectionSidetone, QStringLiteral("DeviceName"), st.DeviceName());
    ini.WriteInteger(SectionSidetone, QStringLiteral("Pitch"), st.Pitch());
    ini.WriteInteger(SectionSidetone, QStringLiteral("Volume"), st.Volume());

    ini.WriteString(SectionWinKey, QStringLiteral("Port"), FWinKeyComPort->port());
    ini.WriteBool(SectionWinKey, QStringLiteral("AutoSpace"), k.AutoSpace());
    ini.WriteBool(SectionWinKey, QStringLiteral("ContestSpacing"), k.ContestSpacing());
    ini.WriteInteger(SectionWinKey, QStringLiteral("DitDahRatio"), k.DitDahRatio());
    ini.WriteInteger(SectionWinKey, QStringLiteral("FarnsworthSpeed"), k.FarnsworthSpeed());
    ini.WriteInteger(SectionWinKey, QStringLiteral("FirstExtension"), k.FirstExtension());
    ini.WriteInteger(SectionWinKey, QStringLiteral("KeyerMode"), k.KeyerMode());
    ini.WriteInteger(SectionWinKey, QStringLiteral("KeyingCompensation"), k.KeyingCompensation());
    ini.WriteBool(SectionWinKey, QStringLiteral("PaddleEchoBack"), k.PaddleEchoBack());
    ini.WriteInteger(SectionWinKey, QStringLiteral("PaddleSetPoint"), k.PaddleSetPoint());
    ini.WriteBool(SectionWinKey, QStringLiteral("PaddleWatchDog"), k.PaddleWatchDog());
    ini.WriteInteger(SectionWinKey, QStringLiteral("SidetoneFrequency"), SidetoneHz[k.SidetoneFrequency()]);
    ini.WriteInteger(SectionWinKey, QStringLiteral("MaxWPM"), k.MaxWPM());
    ini.WriteInteger(SectionWinKey, QStringLiteral("MinWPM"), k.MinWPM());
    ini.WriteInteger(SectionWinKey, QStringLiteral("Speed"), k.Speed());
    ini.WriteBool(SectionWinKey, QStringLiteral("SwapPaddles"), k.SwapPaddles());
    ini.WriteInteger(SectionWinKey, QStringLiteral("SynchronizeSpeed"), k.SynchronizeSpeed());
    ini.WriteInteger(SectionWinKey, QStringLiteral("Weighting"), k.Weighting());
}

// --- Devices --------------------------------------------------------------------------------

void TDMCW::Open()
{
    // In the client role WKOpen only reports the speed and opens no port, so the role must be set
    // before the call.
    FWinKey->SetApplicationType(ApplicationType());
    FWinKey->WKOpen();
}

void TDMCW::Close()
{
    FWinKey->WKClose();
}

void TDMCW::CWSidetoneOpen()
{
    // The sidetone takes the keyer's speed before its thread starts, so the first characters are
    // timed at that speed.
    FCWSidetone->SetSpeed(FWinKey->Speed());
    FCWSidetone->Open();
}

// --- Sending --------------------------------------------------------------------------------

void TDMCW::CWSendText(const QString& Text)
{
    if (Text.isEmpty())
        return;
    // Because of this first pass, the parser gets upper-case text with umlauts already spelt out.
    QString text = FilterText(Text);
    // Macros give the logbook's texts as they are: they pass the same filter, so no control
    // character (a keyer command) and no lower case reaches the keyer.
    if (FLogInterface)
        text = FilterText(FLogInterface->MessageParser(text));
    if (text.isEmpty())
        return;
    if (IsClientRole()) {
        if (FClient)
            FClient->Send(RemoteLine::WK + text + QLatin1Char(';'));
    } else {
        // WKSend does nothing unless the keyer is active, yet Sounded below still runs.
        FWinKey->WKSend(text);
    }
    Sounded(text);
}

void TDMCW::CWSendChar(QChar Ch)
{
    if (const QString spelt = SpeltOut(Ch); !spelt.isEmpty())
        return CWSendText(spelt);
    if (Ch >= QLatin1Char('a') && Ch <= QLatin1Char('z'))
        Ch = QChar(Ch.unicode() - 'a' + 'A');
    // Same range as FilterText: control characters and anything above "Z" are not sent.
    if (Ch < QLatin1Char(' ') || Ch > QLatin1Char('Z'))
        return;
    if (IsClientRole()) {
        if (FClient)
            FClient->Send(RemoteLine::WK + Ch + QLatin1Char(';'));
    } else {
        FWinKey->WKSendChar(Ch);
    }
    Sounded(QString(Ch));
}

void TDMCW::Sounded(const QString& text)
{
    // Echo mode 0: the text sounds as it is handed over. The speed is set before each Send because
    // a speed change applies from the next character.
    if (FSidetoneEcho == 0) {
        FCWSidetone->SetSpeed(FWinKey->Speed());
        FCWSidetone->Send(text);
    }
    // Without a radio answering, the echo shows the text at once.
    if (!RadioConnected())
        for (QChar c : text)
            FWinKey->RemoteEcho(c);
}

// --- Keyer events and remote lines ----------------------------------------------------------

void TDMCW::Route(const QString& line)
{
    // A server broadcasts to all clients and a client sends to its server; the local role routes
    // nothing.
    if (IsServerRole()) {
        if (FServer)
            FServer->ServerBroadcastMessage(line);
    } else if (IsClientRole()) {
        if (FClient)
            FClient->Send(line);
    }
}

void TDMCW::DoWinKeyChanged()
{
    const TWinKeyer& k = *FWinKey;
    // Raised on status and synchronize-speed changes; the sidetone follows the speed as well.
    FCWSidetone->SetSpeed(k.Speed());
    Route(RemoteLine::KeyerSettingsLine(k.Status(), k.SynchronizeSpeed(), k.MinWPM(), k.MaxWPM(), k.Speed(), k.SpeedPot()));
}

void TDMCW::DoWinKeySpeed(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot)
{
    FCWSidetone->SetSpeed(Speed);
    // The speed line also carries whether the keyer is active; the timing line carries only the
    // speed and the pot.
    Route(RemoteLine::KeyerSpeedLine(MinWPM, Speed, MaxWPM, SpeedPot, FWinKey->Active()));
    Route(RemoteLine::KeyerTimingLine(Speed, SpeedPot));
}

void TDMCW::DoWinKeyCharacterLocal(QChar c)
{
    // Echo mode 1: each character the keyer reports is played on its own.
    if (FSidetoneEcho == 1) {
        FCWSidetone->SetSpeed(FWinKey->Speed());
        FCWSidetone->Send(QString(c));
    }
    if (IsServerRole() && FServer)
        FServer->ServerBroadcastMessage(RemoteLine::WK + c + QLatin1Char(';'));
}

void TDMCW::DoWinKeyClear()
{
    // A client asks its server to clear; the sidetone stops in every role.
    if (IsClientRole() && FClient)
        FClient->Send(RemoteLine::WC + QLatin1Char(';'));
    FCWSidetone->Stop();
}
