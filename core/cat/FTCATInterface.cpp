/*
 * Runs the CAT link to the radio. It polls the radio with model-specific request lines, splits the
 * incoming stream into answers, and hands each two-letter answer to the setter of the state it
 * reports. User changes become commands raised through OnCATCommandTX, which another module writes
 * to the port. Each setter either stores and raises an event or sends a command, chosen by
 * FUserCommand and FCmdRcvd: PrepareRX makes the next setter store, and PrepareTX, while
 * connected, makes it send and wait for the radio's answer. Five timers reopen a lost port, step
 * through the ten poll lines, repeat the power request, repeat the whole poll, and judge whether
 * power requests went unanswered.
 */
#include "core/cat/FTCATInterface.h"

#include "core/RCUtils.h"
#include "core/cat/CTCSS.h"
#include "core/cat/Dimmer.h"
#include "core/cat/GUISettings.h"
#include "core/cat/Keyer.h"
#include "core/cat/MemoryChannel.h"
#include "core/cat/MenuSettings.h"
#include "core/cat/MicrophoneEqualizer.h"
#include "core/cat/Presets.h"
#include "core/cat/RX.h"
#include "core/cat/RadioInformation.h"
#include "core/cat/Rotator.h"
#include "core/cat/TX.h"
#include "core/cat/Tuning.h"
#include "core/cat/VRF.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

#include <QDebug>

namespace {

// Ten request lines per model; each goes out as one write with ";" appended.
const char* const PollFT2000[10] = {
    "PS;AI;ID;FA;FB;AG0;AG1",
    "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;SH0",
    "AC;AN0;BC0;BI;BP01;BP00;BY",
    "CO01;CO00;CS;DA;DS;FS",
    "GT0;GT1;KM1;KM2;KM3;KM4;KM5",
    "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1",
    "NL0;NL1;NR0;OI;OS0;OS1;PA0;PC;PL;PR;RA0;RF0",
    "RI0;RI1;RI2;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF",
    "SQ0;SQ1;TS;TX;VD;VF0;VG;VS;VX;XT",
    "EX012;EX036;EX092;EX097;EX100;EX103;EX106;EX124;EX144",
};

// The FT-950 lines ask only for the main side of items such as AG, MD, RG, GT, SQ and NL, where
// the FT-2000 lines also ask for the second receiver.
const char* const PollFT950[10] = {
    "PS;AI;ID;FA;FB;AG0",
    "FR;FT;IF;MD0;PC;RG0;IS0;SH0",
    "AC;AN0;BC0;BI;BP01;BP00;BY",
    "CO01;CO00;CS;DA;FS",
    "GT0;KM1;KM2;KM3;KM4;KM5",
    "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NB0",
    "NL0;NR0;OI;OS0;PA0;PC;PL;PR;RA0;RF0",
    "RI0;RI1;RI3;RI4;RA0;RL0;RO;RT;SC;SD;SF",
    "SQ0;TS;TX;VD;VF0;VG;VS;VX;XT",
    "EX011;EX044;EX069;EX090",
};

// The FT DX 5000 lines also ask for the sub side of AN, BC, BP, CO, IS, SH, NR, PA, RA, RF, RL and
// VF, and they add CA. When the model changes, Polls checks these tables to decide which state a
// model can never report.
const char* const PollFTDX5000[10] = {
    "PS;AI;ID;FA;FB;AG0;AG1",
    "FR;FT;IF;MD0;MD1;PC;RG0;RG1;IS0;IS1;SH0;SH1",
    "AC;AN0;AN1;BC0;BC1;BI;BP01;BP00;BP11;BP10;BY",
    "CA;CO01;CO00;CO11;CO10;CO02;CO12;CS;DA;DS;FS",
    "GT0;GT1;KM1;KM2;KM3;KM4;KM5",
    "KP;KR;KS;LK;MC;MG;ML1;ML0;MS;MX;NA0;NA1;NB0;NB1",
    "NL0;NL1;NR0;NR1;OI;OS0;OS1;PA0;PA1;PC;PL;PR;RA0;RA1;RF0;RF1",
    "RI0;RI1;RI2;RI3;RI4;RA0;RA1;RL0;RL1;RO;RT;SC;SD;SF",
    "SQ0;SQ1;TS;TX;VD;VF0;VF1;VG;VS;VX;XT",
    "EX014;EX151;EX171",
};

bool isUpperLetter(QChar c)
{
    // Only ASCII capitals count. The parser uses this to decide whether a chunk starts like a
    // two-letter code.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Blanks and control characters go at both ends.
QString trimmedAnswer(const QString& s)
{
    int b = 0;
    int e = s.size();
    // Every character at or below space counts as blank, so CR, LF and NUL are cut as well. An
    // all-blank text gives an empty string.
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

TFTCATInterface::TFTCATInterface(QObject* owner)
    : QObject(owner)
{
    FCTCSS = new TCTCSS(this);
    FDimmer = new TDimmer(this);
    FGUISettings = new TGUISettings(this);
    FKeyer = new TKeyer(this);
    FMemoryChannel = new TMemoryChannel(this);
    FMenuSettings = new TMenuSettings(this);
    FMicrophoneEqualizer = new TMicrophoneEqualizer(this);
    FRadioInformation = new TRadioInformation(this);
    FTuning = new TTuning(this);

    // The reopen attempt runs every 3 s once enabled. The power request runs every 4 s from the
    // start, so a radio is asked whether it is on before any answer has come. The 50 ms request
    // timer sends one poll line per tick, and the 240 s timer repeats the whole poll.
    FCOMPortTimer = new vx::Timer(3000, false, this);
    FCOMPortTimer->OnTimer = [this] { DoCOMPortTimer(); };
    FRequestTimer = new vx::Timer(50, false, this);
    FRequestTimer->OnTimer = [this] { DoRequestTimer(); };
    FPowerSwitchTimer = new vx::Timer(4000, false, this);
    FPowerSwitchTimer->OnTimer = [this] { DoPowerSwitchTimer(); };
    FPowerSwitchTimer->setEnabled(true);
    FPollRequestTimer = new vx::Timer(240000, false, this);
    FPollRequestTimer->OnTimer = [this] { DoPollRequestTimer(); };
    // This timer is single-shot: PowerSwitchRequest arms it, and when it fires it judges whether
    // the requests went unanswered.
    FPowerAnswerTimer = new vx::Timer(PowerAnswerMs, false, this);
    FPowerAnswerTimer->setSingleShot(true);
    FPowerAnswerTimer->OnTimer = [this] { DoPowerAnswerTimer(); };

    FPresets = new TPresets(this);
    FRotator = new TRotator(this);
    FRX = new TRX(this);
    FTX = new TTX(this);
    FTX->SetMaximumPowerWatt(100);
}

TFTCATInterface::~TFTCATInterface()
{
    // The port is not owned here. Only the pointer is cleared; the port is neither closed nor
    // deleted.
    FCOMPort = nullptr;
    // Timers are children and go with the object; stop them first so none fires into a
    // half-destroyed engine.
    FCOMPortTimer->stop();
    FRequestTimer->stop();
    FPowerSwitchTimer->stop();
    FPollRequestTimer->stop();
    FPowerAnswerTimer->stop();
    // The sub-objects were created with new in the constructor and are not Qt children, so they
    // are deleted here in reverse order of creation.
    delete FTX;
    delete FRX;
    delete FRotator;
    delete FPresets;
    delete FTuning;
    delete FRadioInformation;
    delete FMicrophoneEqualizer;
    delete FMenuSettings;
    delete FMemoryChannel;
    delete FKeyer;
    delete FGUISettings;
    delete FDimmer;
    delete FCTCSS;
}

QString TFTCATInterface::PollLine(TTransceiver model, int n)
{
    // Lines are numbered 1 to 10. Any other n gives an empty string, which SendCATCommand ignores.
    if (n < 1 || n > 10)
        return {};
    // FT2000 and FT2000D share the first table, because every model other than FT950 and FTDX5000
    // falls through to it.
    const char* const* table = model == FT950 ? PollFT950 : model == FTDX5000 ? PollFTDX5000 : PollFT2000;
    return QString::fromLatin1(table[n - 1]);
}

bool TFTCATInterface::Polls(TTransceiver model, const QString& query)
{
    // The query must match one whole request between semicolons, so "AN1" never matches "AN0". For
    // example, Polls(FT950, "DS") is false, since the FT-950's fourth line is
    // "CO01;CO00;CS;DA;FS". Each call splits up to ten lines afresh.
    for (int n = 1; n <= 10; ++n) {
        if (PollLine(model, n).split(QLatin1Char(';')).contains(query))
            return true;
    }
    return false;
}

bool TFTCATInterface::Open()
{
    // Returns false only when a named port that is not open fails to open. An empty port name
    // raises comInvalid but still returns true, and with the port not in use nothing is opened.
    bool result = true;
    bool opened = false;
    if (FUsingCOMPort && FCOMPort) {
        if (FCOMPort->port().isEmpty()) {
            Fire(OnComPortState, comInvalid);
        } else if (FCOMPort->connected()) {
            // Already open (a new face opens the engine again): nothing starts over.
        } else if (!FCOMPort->open()) {
            result = false;
        } else {
            opened = true;
        }
    }
    // Reset runs in every case, also for a port that is already open, so the stored power switch
    // reads off until the radio answers again.
    Reset();
    // The radio is to name itself: ask at once, as when a lost port comes back, rather than
    // at the next power request up to 4 s later.  Whatever was asked before the port opened
    // went nowhere.
    if (opened && FTransceiverAutoDetect) {
        // The power request counts as unanswered and arms the answer timer until something is
        // heard from the radio.
        PowerSwitchRequest();
        SendCATCommand(QStringLiteral("ID"));
    }
    return result;
}

void TFTCATInterface::COMPortLost()
{
    // Called when the open port dies. It tears the link down to offline, forgets the power state,
    // zeroes the meters, and starts the 3 s reopen timer if the port still has a name.
    Fire(OnComPortState, comClosed);
    // A partial answer of the radio that went away is no start for the next one's.
    FRXBuffer.Clear();
    RequestCounter = 0;
    // Stopping the poll here means that a returning radio's "on" answer starts a new poll from the
    // first line.
    FRequestTimer->setEnabled(false);
    SetComState(csOffline);
    ForgetPowerWords();
    // The stored switch is cleared together with its events, so the face and the IPC clients show
    // the radio as off while the port is gone.
    if (FPowerSwitch) {
        FPowerSwitch = false;
        Fire(OnPowerSwitch, false);
        Fire(OnIPCInformation, ipcPowerSwitch);
    }
    // TellRadioLive raises its events only when RadioLive differs from what it last told.
    TellRadioLive();
    ResetDisplay();
    if (FUsingCOMPort && FCOMPort && !FCOMPort->port().isEmpty())
        FCOMPortTimer->setEnabled(true);
}

void TFTCATInterface::Close()
{
    // Stops all five timers, including the power timer that the constructor started. The port is
    // closed only when it is in use. No request goes out until a later state change or open starts
    // the timers again.
    FCOMPortTimer->setEnabled(false);
    FRequestTimer->setEnabled(false);
    FPowerSwitchTimer->setEnabled(false);
    FPollRequestTimer->setEnabled(false);
    FPowerAnswerTimer->setEnabled(false);
    if (FUsingCOMPort && FCOMPort)
        FCOMPort->close();
}

void TFTCATInterface::Reset()
{
    // Clears only the power state. The link state, the poll counter and the timers are left as
    // they are.
    FPowerSwitch = false;
    ForgetPowerWords();
}

void TFTCATInterface::ForgetPowerWords()
{
    // What the radio on this port said, or left unsaid, of its switch starts over.
    FPowerAnswerTimer->stop();
    // DoPowerAnswerTimer and SetPowerSwitch judge by these three values. After zeroing them,
    // silence is found again only after two fresh unanswered requests.
    FUnansweredPowerRequests = 0;
    FRadioSilent = false;
    FPowerOffSent = false;
}

void TFTCATInterface::ResetDisplay()
{
    // Raises zero for the main meter and both S meters, and the text shown for the bargraph. The
    // stored values are not touched, because no setter runs.
    Fire(OnMeter, uint8_t(0));
    Fire(OnSMeter, uint8_t(0), uint8_t(0));
    Fire(OnSMeter, uint8_t(1), uint8_t(0));
    Fire(OnBargraph, QStringLiteral("200"));
}

void TFTCATInterface::PrepareTX()
{
    // Connected: the next setter sends a command and the radio's answer will store the value.
    // Offline: the setter stores the value as if it had been received, so the face still follows
    // the user without a radio.
    if (FComState == csConnected) {
        FCmdRcvd = false;
        FUserCommand = true;
    } else {
        FCmdRcvd = true;
        FUserCommand = false;
    }
}

void TFTCATInterface::PrepareRX()
{
    // Pattern-B setters clear FCmdRcvd after storing, so this must be called again before each
    // value is stored, as SetInformation does field by field.
    FCmdRcvd = true;
    FUserCommand = false;
}

void TFTCATInterface::SendCATCommand(const QString& TXCommand)
{
    if (TXCommand.isEmpty())
        return;
    // Nothing is written here. The text goes out through OnCATCommandTX, whose handler writes it.
    // Several commands joined by ";" leave as one text: "QI;IF;OI" becomes "QI;IF;OI;".
    QString text = TXCommand;
    if (!text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    Fire(OnCATCommandTX, text);
}

void TFTCATInterface::DoRxChar(int Count)
{
    if (!FCOMPort || !FCOMPort->connected())
        return;
    // The buffer calls back once for each complete answer it collects. The callback appends ";" so
    // HandleCATCommand always receives a terminated answer.
    FRXBuffer.Add(FCOMPort->readStr(Count), [this](const QString& answer) { HandleCATCommand(answer + QLatin1Char(';')); });
}

void TFTCATInterface::HandleCATCommand(const QString& Command)
{
    QString text = trimmedAnswer(Command);
    // The raw text is relayed before parsing. Meter answers (BG, RM, SM) are relayed only while
    // the meter is shown; the head for that test is taken from the untrimmed command.
    if (OnCATCommandRX) {
        const QString head = Command.left(2);
        const bool meter = head == QLatin1String("BG") || head == QLatin1String("RM") || head == QLatin1String("SM");
        if (!meter || FShowMeter)
            OnCATCommandRX(text);
    }
    // A text may hold several answers. Each pass takes one code and its parameter up to the next
    // ";" and removes them. Parsing stops at a chunk whose first two characters are both not
    // capitals, or one without ";". For example, "FA014250000;" gives code "FA" and P "014250000".
    while (!text.isEmpty()) {
        if (!isUpperLetter(text[0]) && !(text.size() > 1 && isUpperLetter(text[1])))
            break;
        const int end = text.indexOf(QLatin1Char(';'));
        if (end < 0)
            break;
        const QString code = text.left(2);
        const QString P = end >= 2 ? text.mid(2, end - 2) : QString();
        text.remove(0, end + 1);
        // Every parsed answer counts as the radio being heard and marks the link connected. The
        // exception is the local zero answers that SetShowMeter feeds in.
        if (!FLocalAnswer) {
            RadioHeard();
            SetComState(csConnected);
        }
        // An answer without parameters, or one whose parameter is no number, is skipped;
        // the answers after it still count.
        if (P.isEmpty())
            continue;
        DispatchAnswer(code, P);
    }
    // Once the answers are applied, setters go back to sending commands while connected, or to
    // storing while offline.
    PrepareTX();
}

namespace {

// The switch key of a two-letter code.
constexpr int codeKey(char a, char b)
{
    // Packs two characters into one int so that answers can be switched on. For example, 'F' and
    // 'A' give (70 << 8) | 65 = 17985.
    return (a << 8) | b;
}
constexpr int C(const char (&code)[3])
{
    // Lets each case name its code as a literal; the key is computed at compile time, so two equal
    // codes would fail to compile as duplicate cases.
    return codeKey(code[0], code[1]);
}

// P[n], counted from 1; past the end there is no character.
QChar at(const QString& P, int n)
{
    // Positions count from 1, matching the field layouts described in the comments. A short answer
    // reads a null QChar, which no digit table accepts, instead of going out of range.
    return n >= 1 && n <= P.size() ? P[n - 1] : QChar();
}

// The n characters of P from position i (counted from 1); fewer at the end.
QString copy(const QString& P, int i, int n)
{
    // Gives an empty string when i lies outside P. The number converters then reject it and the
    // answer is skipped.
    return i >= 1 && i <= P.size() ? P.mid(i - 1, n) : QString();
}

// The "RI" flag with the digit n (0 to 8).
void SetRadioInformationFlag(TRadioInformation& info, int n, bool value)
{
    // Digits outside 0 to 8 change nothing.
    switch (n) {
    case 0: info.SetHiSWR(value); break;
    case 1: info.SetMicEq(value); break;
    case 2: info.SetClassA(value); break;
    case 3: info.SetRec(value); break;
    case 4: info.SetPlay(value); break;
    case 5: info.SetMainTX(value); break;
    case 6: info.SetSubTX(value); break;
    case 7: info.SetMainRX(value); break;
    case 8: info.SetSubRX(value); break;
    }
}

// A digit '0' .. last as its value; -1 for anything else.
int digit(QChar c, char last = '9')
{
    // For example, digit('2', '2') is 2 and digit('3', '2') is -1. The default accepts every
    // decimal digit.
    return c >= QLatin1Char('0') && c <= QLatin1Char(last) ? c.unicode() - '0' : -1;
}

} // namespace

bool TFTCATInterface::DispatchAnswer(const QString& code, const QString& P)
{
    // Returns false only when a number the answer should carry does not convert. Every other
    // answer returns true, known or not, and HandleCATCommand ignores the result either way.
    if (code.size() != 2)
        return true;
    // For codes that carry a side, the first parameter character picks it: '1' is B, and anything
    // else, including a missing character, is A.
    const uint8_t vfo = at(P, 1) == QLatin1Char('1') ? 1 : 0;
    // Stores one value through its setter in received mode.
    const auto set = [this](auto&& store) {
        // Each stored value gets its own PrepareRX, because pattern-B setters clear FCmdRcvd after
        // storing.
        PrepareRX();
        store();
        return true;
    };
    // The same for a converted number; a text that is no number skips the answer.
    const auto setNumber = [this](auto value, auto&& store) {
        // A text that is no number converts to an empty result. Then nothing is prepared or
        // stored, and false is returned.
        if (!value)
            return false;
        PrepareRX();
        store(*value);
        return true;
    };
    // Reads the parameter character at position n as an on/off flag.
    const auto flag = [&P](int n) { return CATCharToBool(at(P, n)); };
    // In the cases below, "v < 0 || set(...)" leaves the state alone for a parameter
    // character outside the answer's table.

    switch (codeKey(char(code[0].unicode()), char(code[1].unicode()))) {
    case C("AC"): {
        // The tuner state is the third character, 0 to 2. For example, "AC002" has P "002" and
        // stores TAntennaTuner(2).
        const int v = digit(at(P, 3), '2');
        return v < 0 || set([&] { SetAntennaTuner(TAntennaTuner(v)); });
    }
    case C("AG"):
        // The gain is the three digits after the side digit. For example, "AG0128" has P "0128"
        // and stores 128 for VFO A.
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { FRX->SetAFGain(vfo, v); });
    case C("AI"):
        return set([&] { SetAutoInformation(flag(1)); });
    case C("AN"): {
        // Antenna digits 1 to 4 are stored as 0 to 3, so '0' or an unknown digit leaves the
        // antenna alone. The RX antenna flag is read only when a third character is present.
        const int v = digit(at(P, 2), '4');
        if (v >= 1)
            set([&] { SetAntenna(vfo, TAntenna(v - 1)); });
        if (P.size() >= 3)
            set([&] { SetAntennaRX(vfo, flag(3)); });
        return true;
    }
    case C("BC"):
        return set([&] { FRX->SetAutoNotch(vfo, flag(2)); });
    case C("BG"):
        return set([&] { SetBargraph(P); });
    case C("BI"):
        return set([&] { SetBreakIn(flag(1)); });
    case C("BP"):
        // With '0' as the second character the answer carries the notch on/off flag in the fifth
        // character. Otherwise it carries the notch level in characters three to five.
        if (at(P, 2) == QLatin1Char('0'))
            return set([&] { FRX->SetNotch(vfo, flag(5)); });
        return setNumber(CATTextToInt(copy(P, 3, 3)), [&](int32_t v) { FRX->SetNotchLevel(vfo, v); });
    case C("BY"):
        return set([&] { SetBusy(flag(1), flag(2)); });
    case C("CA"):
        // Only an answer whose first character is '0' is read. Others are accepted and change
        // nothing.
        return at(P, 1) != QLatin1Char('0') || set([&] { FTX->SetClassA(flag(4)); });
    case C("CN"):
        return setNumber(CATTextToInt(copy(P, 2, 2)), [&](int32_t v) { FCTCSS->SetToneFrequency(vfo, v); });
    case C("CO"): {
        // The second character picks the item. '0' is the contour state; '2' on the FT DX 5000 is
        // the APF offset; anything else is the contour level.
        if (at(P, 2) == QLatin1Char('0')) {
            const int v = digit(at(P, 4), '2');
            return v < 0 || set([&] { FRX->SetContour(vfo, TContour(v)); });
        }
        const auto v = CATTextToByte(copy(P, 3, 2));
        if (FTransceiver == FTDX5000 && at(P, 2) == QLatin1Char('2'))
            return setNumber(v, [&](uint8_t b) { FRX->SetAPFOffset(vfo, b); });
        return setNumber(v, [&](uint8_t b) { FRX->SetContourLevel(vfo, b); });
    }
    case C("CS"):
        return set([&] { SetCWSpot(flag(1)); });
    case C("CT"): {
        const int v = digit(at(P, 2), '2');
        return v < 0 || set([&] { FCTCSS->SetState(vfo, TCTCSSState(v)); });
    }
    case C("DA"): {
        // For example, "DA0512" stores display 5 and meter 12. Both fields must convert, or the
        // whole answer is skipped.
        const auto display = CATTextToInt(copy(P, 1, 2));
        const auto meter = CATTextToInt(copy(P, 3, 2));
        if (!display || !meter)
            return false;
        // Neither dimmer setter clears the received flag: one PrepareRX serves both.
        return set([&] {
            FDimmer->SetDimmerDisplay(*display);
            FDimmer->SetDimmerMeter(*meter);
        });
    }
    case C("DP"): {
        const int v = digit(at(P, 1), '6');
        return v < 0 || set([&] { SetDisplay(TDisplay(v)); });
    }
    case C("DS"):
        return set([&] { FDimmer->SetDimmerSwitch(flag(1)); });
    case C("EX"):
        // The first three characters are the menu number, and the rest goes to the menu settings
        // as text. For example, "EX0121" stores "1" for entry 12.
        return setNumber(CATTextToInt(copy(P, 1, 3)), [&](int32_t n) { FMenuSettings->SetMenuEntry(n, P.mid(3)); });
    case C("FA"):
        // The whole parameter is the frequency in hertz. SetFrequency clamps it and derives the
        // band.
        return setNumber(CATTextToInt(P), [&](int32_t hz) { SetFrequency(0, hz); });
    case C("FB"):
        return setNumber(CATTextToInt(P), [&](int32_t hz) { SetFrequency(1, hz); });
    case C("FR"): {
        const int v = digit(at(P, 1), '5');
        return v < 0 || set([&] { SetFunctionRX(TFunctionRX(v)); });
    }
    case C("FS"):
        return setNumber(CATTextToByte(copy(P, 1, 1)), [&](uint8_t v) { SetFastStepCode(v); });
    case C("FT"): {
        const int v = digit(at(P, 1), '1');
        return v < 0 || set([&] { SetFunctionTX(TVFO(v)); });
    }
    case C("GT"): {
        const auto v = CATTextToInt(copy(P, 2, 1));
        if (!v)
            return false;
        // The radio reports the time constant auto chose, never plain auto.
        static const TAGC agc[] = {agcOff, agcFast, agcMid, agcSlow, agcAutoFast, agcAutoMid, agcAutoSlow};
        // Codes outside 0 to 6 are accepted and ignored. For example, '4' stores agcAutoFast.
        return *v < 0 || *v > 6 || set([&] { FRX->SetAGC(vfo, agc[*v]); });
    }
    case C("ID"):
        return set([&] { SetIdentification(P); });
    case C("IF"):
        // The information answers bypass set, because SetInformation prepares received mode for
        // each of its fields itself.
        SetInformation(P);
        return true;
    case C("IS"):
        return setNumber(CATTextToInt(copy(P, 2, 5)), [&](int32_t v) { FRX->SetIFShift(vfo, v); });
    case C("KC"):
        // Panel button presses are only relayed as events; no state is kept.
        DSPButtonAnswer(P);
        return true;
    case C("KM"):
        return setNumber(CATTextToInt(copy(P, 1, 1)), [&](int32_t n) { FKeyer->SetKeyerMemory(n, P.mid(1)); });
    case C("KP"):
        return setNumber(CATTextToInt(P), [&](int32_t v) { FKeyer->SetKeyPitch(v); });
    case C("KR"):
        return set([&] { FKeyer->SetKeyer(flag(1)); });
    case C("KS"):
        return setNumber(CATTextToInt(P), [&](int32_t v) { FKeyer->SetKeySpeed(v); });
    case C("LK"):
        return setNumber(CATTextToByte(copy(P, 1, 1)), [&](uint8_t v) { SetLockCode(v); });
    case C("MC"):
        return setNumber(CATTextToInt(P), [&](int32_t v) { FMemoryChannel->SetChannelNo(v); });
    case C("MD"): {
        // The mode is the second character. CATCharToMode converts it with no range check here.
        const TMode mode = CATCharToMode(at(P, 2));
        return set([&] { SetMode(vfo, mode); });
    }
    case C("MG"):
        return setNumber(CATTextToByte(P), [&](uint8_t v) { FTX->SetMicGain(v); });
    case C("ML"):
        // With '0' first, the answer is the monitor on/off flag in the fourth character. Otherwise
        // it carries the monitor level in characters two to four.
        if (at(P, 1) == QLatin1Char('0'))
            return set([&] { FTX->SetMonitor(flag(4)); });
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { FTX->SetMonitorLevel(v); });
    case C("MR"):
        return set([&] { FMemoryChannel->Read(P); });
    case C("MS"): {
        const auto v = CATTextToInt(P);
        if (!v)
            return false;
        // Meter switch codes outside mtCOMP to mtVDD are accepted and ignored.
        return *v < mtCOMP || *v > mtVDD || set([&] { SetMeterSwitch(TMeterSwitch(*v)); });
    }
    case C("MX"):
        return set([&] { SetMOX(flag(1)); });
    case C("NA"):
        return set([&] { FRX->SetNarrow(vfo, flag(2)); });
    case C("NB"): {
        const int v = digit(at(P, 2), '2');
        return v < 0 || set([&] { FRX->SetNoiseBlanker(vfo, TNoiseBlanker(v)); });
    }
    case C("NL"):
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { FRX->SetNoiseBlankerLevel(vfo, v); });
    case C("NR"):
        return set([&] { FRX->SetNoiseReduction(vfo, flag(2)); });
    case C("OI"):
        SetInformationOpposite(P);
        return true;
    case C("OS"): {
        const int v = digit(at(P, 2), '2');
        return v < 0 || set([&] { SetRepeaterShift(vfo, TRepeaterShift(v)); });
    }
    case C("PA"): {
        const int v = digit(at(P, 2), '3');
        return v < 0 || set([&] { FRX->SetIPO(vfo, TIPO(v)); });
    }
    case C("PC"):
        return setNumber(CATTextToByte(P), [&](uint8_t v) { FTX->SetPowerControl(v); });
    case C("PL"):
        return setNumber(CATTextToByte(P), [&](uint8_t v) { FTX->SetProcessorLevel(v); });
    case C("PR"): {
        const int v = digit(at(P, 1), '2');
        return v < 0 || set([&] { FTX->SetProcessor(TProcessor(v)); });
    }
    case C("PS"):
        return set([&] { SetPowerSwitch(flag(1)); });
    case C("RA"): {
        const auto v = CATTextToInt(copy(P, 2, 1));
        if (!v)
            return false;
        // Attenuator codes outside attOff to att18dB are accepted and ignored.
        return *v < attOff || *v > att18dB || set([&] { FRX->SetAttenuator(vfo, TAttenuator(*v)); });
    }
    case C("RF"): {
        // '1' to '9' and 'A' name the second to eleventh filter; '0' names none.
        const QChar c = at(P, 2);
        const int v = c == QLatin1Char('A') ? 10 : digit(c);
        // v < 1 also skips any character that is neither a digit nor 'A'. For example, "RF0A"
        // stores filter 10 for VFO A.
        return v < 1 || set([&] { FRX->SetRoofingFilter(vfo, TRoofingFilter(v)); });
    }
    case C("RG"):
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { FRX->SetRFGain(vfo, v); });
    case C("RI"): {
        const int n = digit(at(P, 1), '8');
        return n < 0 || set([&] { SetRadioInformationFlag(*FRadioInformation, n, flag(2)); });
    }
    case C("RL"):
        return setNumber(CATTextToByte(copy(P, 2, 2)), [&](uint8_t v) { FRX->SetNoiseReductionLevel(vfo, v); });
    case C("RM"):
        // MeterAnswer decides from the first character, the model and the transmit state which
        // meter gets the value.
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { MeterAnswer(at(P, 1), v); });
    case C("RO"): {
        const auto direction = CATTextToInt(copy(P, 2, 3));
        // For example, P "2180050" gives state rcClockwise, direction 180 and speed 50. Direction
        // and speed are stored even when the state digit is out of range.
        const auto speed = CATTextToInt(copy(P, 5, 3));
        if (!direction || !speed)
            return false;
        static const TRotatorState states[] = {rcOff, rcCounterClockwise, rcClockwise, rcSpeedDown, rcSpeedUp};
        const int state = digit(at(P, 1), '4');
        set([&] { FRotator->SetDirection(*direction); });
        set([&] { FRotator->SetSpeed(*speed); });
        return state < 0 || set([&] { FRotator->SetRotatorState(states[state]); });
    }
    case C("RS"): {
        const int v = digit(at(P, 1), '1');
        return v < 0 || set([&] { SetRadioStatus(TRadioStatus(v)); });
    }
    case C("RT"):
        return set([&] { SetClarifierRX(flag(1)); });
    case C("SC"): {
        const int v = digit(at(P, 1), '2');
        return v < 0 || set([&] { SetScan(TScan(v)); });
    }
    case C("SD"):
        return setNumber(CATTextToInt(P), [&](int32_t v) { FTX->SetCWBreakInDelay(v); });
    case C("SF"):
        // Sub dial answers read differently per model, so SubDialAnswer prepares received mode
        // itself.
        SubDialAnswer(P);
        return true;
    case C("SH"):
        return setNumber(CATTextToByte(copy(P, 2, 2)), [&](uint8_t v) { FRX->SetFilterWidth(vfo, v); });
    case C("SM"):
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { FRX->SetSMeter(vfo, v); });
    case C("SQ"):
        return setNumber(CATTextToByte(copy(P, 2, 3)), [&](uint8_t v) { FRX->SetSquelch(vfo, v); });
    case C("TS"):
        return set([&] { SetTXWatch(flag(1)); });
    case C("TX"):
        // SetTXSet clamps the value to 0 to 3 and treats only 2 as transmitting.
        return setNumber(CATTextToByte(P), [&](uint8_t v) { SetTXSet(v); });
    case C("UL"):
        return set([&] { SetPLLUnlockStatus(flag(1)); });
    case C("VD"):
        return setNumber(CATTextToInt(P), [&](int32_t v) { FTX->SetVoxDelay(v); });
    case C("VF"): {
        // Only the FT DX 5000's form: side, state, position (3 digits), type.
        if (P.size() != 6)
            return true;
        const auto position = CATTextToInt(copy(P, 3, 3));
        if (!position)
            return false;
        TVRF* vrf = FRX->VRF();
        // Any side character other than '0' is taken as side 1.
        const uint8_t side = at(P, 1) == QLatin1Char('0') ? 0 : 1;
        const int state = digit(at(P, 2), '2');
        const int type = digit(at(P, 6), '1');
        if (state >= 0)
            set([&] { vrf->SetState(side, TVRFState(state)); });
        set([&] { vrf->SetPosition(side, *position); });
        // The type setter reports state, position and type together.
        if (type >= 0)
            set([&] { vrf->SetVRFType(side, TVRFType(type)); });
        return true;
    }
    case C("VG"):
        return setNumber(CATTextToInt(P), [&](int32_t v) { FTX->SetVoxGain(v); });
    case C("VS"):
        // The select answer reuses vfo, which is read from the first character.
        return set([&] { SetVFOSelect(vfo == 1 ? vfoB : vfoA); });
    case C("VX"):
        return set([&] { FTX->SetVox(flag(1)); });
    case C("XT"):
        return set([&] { SetClarifierTX(flag(1)); });
    default:
        // Codes without a handler are accepted and ignored.
        return true;
    }
}

// The meter answer: which meter the value belongs to depends on the model and, on the
// FT-2000 family and the FT DX 5000, on whether the radio transmits.
void TFTCATInterface::MeterAnswer(QChar which, uint8_t value)
{
    bool sMeterA = false;
    bool sMeterB = false;
    if (FTransceiver == FT950) {
        sMeterA = which == QLatin1Char('0') || which == QLatin1Char('1');
    } else {
        // For example, on the FT-2000, "RM0" feeds S meter A only while TX set is 0; while the
        // radio transmits, it goes to the main meter. '2' feeds S meter B on every model except
        // the FT-950.
        sMeterA = (which == QLatin1Char('0') && FTXSet == 0) || which == QLatin1Char('1');
        sMeterB = which == QLatin1Char('2');
    }
    // The caller has already prepared received mode, so whichever setter runs stores the value.
    if (sMeterA)
        FRX->SetSMeter(0, value);
    else if (sMeterB)
        FRX->SetSMeter(1, value);
    else
        SetMeter(value);
}

// The sub dial answer, per model: the FT DX 5000 gives the function in its second character.
void TFTCATInterface::SubDialAnswer(const QString& P)
{
    int value = -1;
    switch (FTransceiver) {
    case FT2000:
    case FT2000D:
        // On the FT-2000 models the digit is the function code itself, 0 to 8. The other models
        // map their digits through the tables below.
        value = digit(at(P, 1), '8');
        break;
    case FT950:
        switch (digit(at(P, 1))) {
        case 0: value = sdfBandVFOA; break;
        case 1: value = sdfMHzVFOA; break;
        case 2: value = sdfGRP; break;
        case 3: value = sdfMCH; break;
        case 8: value = sdfOff; break;
        default: break;
        }
        break;
    case FTDX5000:
        switch (digit(at(P, 2))) {
        case 0: value = sdfBand; break;
        case 2: value = sdfGRP; break;
        case 3: value = sdfMCH; break;
        case 7: value = sdfDIAL; break;
        case 8: value = sdfCLAR; break;
        default: break;
        }
        break;
    }
    // value stays -1 for a digit the model's table lacks, and then nothing changes.
    if (value < 0)
        return;
    PrepareRX();
    SetSubDialFunction(TSubDialFunction(value));
}

// The DSP button answer reports a press on the radio's panel; no state is kept.
void TFTCATInterface::DSPButtonAnswer(const QString& P)
{
    if (FTransceiver == FT950) {
        // On the FT-950 the button is the second character, 1 to 5. It is reported for side 0 as
        // pressed, with no display button.
        const int button = digit(at(P, 2), '5');
        if (button >= 1)
            Fire(OnDSPButton, uint8_t(0), TDSPButton(button), true, btnNone);
    } else if (FTransceiver == FTDX5000) {
        // A button or display beyond the known ones is not reported.
        const auto button = CATTextToByte(copy(P, 3, 1));
        const auto display = CATTextToByte(copy(P, 5, 1));
        if (!button || !display || *button > btnDNF || *display > btnDNF)
            return;
        // The side comes from the second character and the pressed flag from the fourth.
        Fire(OnDSPButton, uint8_t(CATCharToBool(at(P, 2)) ? 1 : 0), TDSPButton(*button), CATCharToBool(at(P, 4)),
             TDSPButton(*display));
    }
}

// The VFO/memory mode digit of the information answers; other characters change nothing.
void TFTCATInterface::SetVFOMemoryModeDigit(QChar c)
{
    const int v = digit(c, '4');
    if (v < 0)
        return;
    PrepareRX();
    SetVFOMemoryMode(TVFOMemoryMode(v));
}

// Layout of both information answers: memory channel (3), frequency (8), clarifier offset
// (5, signed), clarifier RX, clarifier TX, mode, VFO/memory mode; the rest is not read.
void TFTCATInterface::SetInformation(const QString& value)
{
    // An answer equal to the last stored one does no work, so repeated polls raise no events.
    if (value == FInformation)
        return;
    // The numeric fields are checked before anything is taken over, so a garbled answer is
    // skipped whole.
    const auto channel = DecimalTextToInt(copy(value, 1, 3));
    const auto hz = DecimalTextToInt(copy(value, 4, 8));
    const auto offset = DecimalTextToInt(copy(value, 12, 5));
    if (!channel || !hz || !offset)
        return;
    FInformation = value;
    // Each field gets its own PrepareRX, because the setter before it may have cleared the
    // received flag.
    PrepareRX();
    FMemoryChannel->RequestMemoryChannel(*channel);
    PrepareRX();
    SetFrequency(0, *hz);
    PrepareRX();
    SetClarifierOffset(*offset);
    PrepareRX();
    SetClarifierRX(CATCharToBool(at(value, 17)));
    PrepareRX();
    SetClarifierTX(CATCharToBool(at(value, 18)));
    PrepareRX();
    SetMode(0, CATCharToMode(at(value, 19)));
    SetVFOMemoryModeDigit(at(value, 20));
    // Ends with the received flag cleared, whichever setters ran.
    FCmdRcvd = false;
}

void TFTCATInterface::SetInformationOpposite(const QString& value)
{
    // The opposite answer has the same layout. Its frequency and mode go to VFO B, and its
    // VFO/memory digit feeds the same single VFOMemoryMode.
    if (value == FInformationOpposite)
        return;
    // Only the frequency is read of the numeric fields.
    const auto hz = DecimalTextToInt(copy(value, 4, 8));
    if (!hz)
        return;
    FInformationOpposite = value;
    PrepareRX();
    SetFrequency(1, *hz);
    PrepareRX();
    SetMode(1, CATCharToMode(at(value, 19)));
    SetVFOMemoryModeDigit(at(value, 20));
    FCmdRcvd = false;
}

void TFTCATInterface::ParameterRequest()
{
    // Restarts the poll from the first line at the 50 ms rate and stops the 240 s repeat.
    // DoRequestTimer turns the repeat back on after the tenth line, so a new poll restarts the
    // long wait.
    RequestCounter = 0;
    FRequestTimer->setEnabled(true);
    FPollRequestTimer->setEnabled(false);
}

void TFTCATInterface::PowerSwitchRequest()
{
    // Counted before it goes: an answer may come back within the send.
    ++FUnansweredPowerRequests;
    // The time of the second unanswered request in a row is kept, because silence is judged
    // PowerAnswerMs after that request.
    if (FUnansweredPowerRequests == 2)
        FSecondRequestMs = vx::Clock::monotonicMs();
    // A running wait is never restarted: requests asked more often than the wait is long (the
    // server window's beside the engine's own) would otherwise keep the judgement off for ever.
    if (!FPowerAnswerTimer->isActive()) {
        FPowerAnswerTimer->setInterval(PowerAnswerMs);
        FPowerAnswerTimer->start();
    }
    PrepareTX();
    SendCATCommand(QStringLiteral("PS"));
}

void TFTCATInterface::DoPowerAnswerTimer()
{
    // One unanswered request is never enough. Silence needs two in a row, the second with
    // PowerAnswerMs to be answered. If the wait is longer than the 4 s request period, the wait
    // armed by the first request fires while the second is still young; left is then the rest of
    // the second's time, and the timer is armed again for it.
    if (FUnansweredPowerRequests < 2 || FRadioSilent)
        return;
    // The second request of the row gets its full time to be answered.
    const qint64 left = FSecondRequestMs + PowerAnswerMs - vx::Clock::monotonicMs();
    if (left > 0) {
        FPowerAnswerTimer->setInterval(int(left));
        FPowerAnswerTimer->start();
        return;
    }
    // Silence lasts until RadioHeard clears it.
    FRadioSilent = true;
    TellRadioLive();
}

void TFTCATInterface::RadioHeard()
{
    // Any answer zeroes the unanswered count; only a return from silence has more to do.
    FUnansweredPowerRequests = 0;
    if (!FRadioSilent)
        return;
    FRadioSilent = false;
    // Whatever was changed at the radio meanwhile is asked for, as at power on.
    if (FPowerSwitch && !FPowerOffSent)
        ParameterRequest();
    TellRadioLive();
}

void TFTCATInterface::TellRadioLive()
{
    const bool live = RadioLive();
    // Both events carry the same value and go out only on a change from the last told value.
    if (live == FRadioLiveTold)
        return;
    FRadioLiveTold = live;
    Fire(OnRadioLive, live);
    Fire(OnRadioLiveChange, live);
}

void TFTCATInterface::SetCOMPort(vx::SerialPort* port)
{
    // Only stores the pointer; neither the old port nor the new one is opened or closed.
    if (FCOMPort == port)
        return;
    FCOMPort = port;
}

void TFTCATInterface::SetUsingCOMPort(bool value)
{
    if (value == FUsingCOMPort)
        return;
    // Using a port requires one to be set. Otherwise the request is refused silently and the flag
    // stays false.
    if (value && !FCOMPort) {
        FUsingCOMPort = false;
        return;
    }
    FUsingCOMPort = value;
    // Turning use off closes an open port. Turning it on opens nothing; Open does that.
    if (!value && FCOMPort && FCOMPort->connected())
        FCOMPort->close();
}

void TFTCATInterface::SetComState(TComState value)
{
    if (value == FComState)
        return;
    FComState = value;
    Fire(OnComState, value);
    // Connecting asks for the power switch at once. Both states keep the 4 s power request
    // running, and csInitializing only raises the event.
    switch (value) {
    case csOffline:
        FPowerSwitchTimer->setEnabled(true);
        SetCAT(false);
        break;
    case csConnected:
        PowerSwitchRequest();
        FPowerSwitchTimer->setEnabled(true);
        SetCAT(true);
        break;
    case csInitializing:
        break;
    }
}

void TFTCATInterface::SetCAT(bool value)
{
    if (value == FCAT)
        return;
    FCAT = value;
    Fire(OnCAT, value);
    // The CAT flag is one of the inputs of RadioLive, so the told state is checked again after
    // each change.
    TellRadioLive();
}

void TFTCATInterface::SetPowerSwitch(bool value)
{
    // The stored switch changes only by the radio's answers, so what the program knows can
    // differ from it: the radio's "on" after a sent "off" is news, and a radio that is not
    // live is asked to switch on although the stored switch says it is.
    const bool answer = FCmdRcvd && FComState == csConnected;
    // For example, after "PS0" has been sent, the stored switch may still read on. The radio's
    // "PS1" answer then finds FPowerOffSent set, so it is stored and announced and starts a poll.
    const bool news = value && (answer ? FPowerOffSent : !RadioLive());
    if (value == FPowerSwitch && !news)
        return;
    // Offline there is no radio to answer, so the value goes out as a command instead of being
    // stored.
    if (FComState != csConnected)
        FCmdRcvd = false;
    if (FCmdRcvd) {
        FPowerSwitch = value;
        FPowerOffSent = false;
        Fire(OnPowerSwitch, value);
        Fire(OnIPCInformation, ipcPowerSwitch);
        FCmdRcvd = false;
        // A stored "on" starts the whole poll; a stored "off" stops any poll in progress.
        if (value) {
            ParameterRequest();
        } else {
            RequestCounter = 0;
            FRequestTimer->setEnabled(false);
        }
        TellRadioLive();
    } else if (value) {
        SendCATCommand(QStringLiteral("PS1"));
    } else {
        SendCATCommand(QStringLiteral("PS0"));
        // Sending "off" takes the link offline at once, without waiting for an answer.
        PowerOffWritten();
    }
}

void TFTCATInterface::PowerOffWritten()
{
    // Marks "off sent" so that a later "on" answer counts as news, and takes the link offline so
    // that the power request timer keeps asking.
    FPowerOffSent = true;
    SetComState(csOffline);
    TellRadioLive();
}

void TFTCATInterface::SetIdentification(const QString& value)
{
    if (value == FIdentification)
        return;
    // Outside received mode the identification is asked for, not set: "ID" goes out without a
    // value.
    if (!FCmdRcvd) {
        SendCATCommand(QStringLiteral("ID"));
        return;
    }
    FIdentification = value;
    Fire(OnIdentification, value);
    // Without auto detection the identification is stored and raised but never changes the model.
    // An unknown identification also leaves the model as it is.
    if (!FTransceiverAutoDetect)
        return;
    if (value == QLatin1String("0251"))
        SetTransceiver(FT2000);
    else if (value == QLatin1String("0252"))
        SetTransceiver(FT2000D);
    else if (value == QLatin1String("0310"))
        SetTransceiver(FT950);
    else if (value == QLatin1String("0362"))
        SetTransceiver(FTDX5000);
}

void TFTCATInterface::SetTransceiver(TTransceiver value)
{
    // The model is stored before StartOverForModel, so the sub-objects see the new model. An
    // unchanged model only refreshes the transmitter's maximum power, and OnTransceiver is raised
    // either way.
    const bool changed = value != FTransceiver;
    FTransceiver = value;
    if (changed)
        StartOverForModel();
    else
        FTX->UpdateMaximumPowerWatt();
    Fire(OnTransceiver, value);
    // As at a fresh start, the radio's answers fill in its state.
    if (changed && FComState == csConnected && FPowerSwitch)
        ParameterRequest();
}

void TFTCATInterface::StartOverForModel()
{
    // The items are stored as radio answers are; the caller's command-rule state comes back
    // afterwards (the change may come from an identification answer being dispatched).
    const bool cmdRcvd = FCmdRcvd;
    const bool userCommand = FUserCommand;
    const auto received = [this](auto&& store) {
        PrepareRX();
        store();
    };
    const TTransceiver model = FTransceiver;
    // For example, no FT-950 poll line holds "AN1" or "OS1", so VFO B's antenna, RX antenna and
    // repeater shift go back to their starting values.
    const auto lacks = [model](const char* query) { return !Polls(model, QLatin1String(query)); };

    if (lacks("AN1")) {
        received([&] { SetAntenna(1, ant1); });
        received([&] { SetAntennaRX(1, false); });
    }
    if (lacks("OS1"))
        received([&] { SetRepeaterShift(1, rsSimplex); });

    // A fast-step or lock answer of the FT-2000 and the FT-950 reports one side only, so the
    // last radio's other side would stay.
    const auto clear = [this](bool& flag, const TSwitchEvent& event) {
        // Only a flag that is set is cleared and announced.
        if (!flag)
            return;
        flag = false;
        Fire(event, false);
    };
    // The stored codes go to 0, so a first report of any other code from the new radio differs
    // from the stored one and is taken.
    FFastStepCode = 0;
    clear(FFastStepA, OnFastStepA);
    clear(FFastStepB, OnFastStepB);
    FLockCode = 0;
    clear(FLockA, OnLockA);
    clear(FLockB, OnLockB);

    // No poll asks for these: they are known again when the new radio reports them.
    received([&] { SetDisplay(dpWorldClock); });
    received([&] { SetPLLUnlockStatus(false); });
    if (FRadioStatus != rsNormalMode) {
        // Not through the setter: leaving menu mode would start a poll of its own.
        FRadioStatus = rsNormalMode;
        Fire(OnRadioStatus, FRadioStatus);
    }
    if (FMeter != 0)
        received([&] { SetMeter(0); });
    // The bargraph is set without PrepareRX, because SetBargraph stores without looking at the
    // flags.
    SetBargraph(QStringLiteral("000"));
    // The sub dial's functions differ by model.
    received([&] { SetSubDialFunction(sdfOff); });
    // The new radio's information answers count even where they read as the last radio's did.
    FInformation.clear();
    FInformationOpposite.clear();
    // The FT-950 has no analog meter.
    if (model == FT950 && !FDigitalMeter)
        SetDigitalMeter(true);

    // The menu first: the receiver's narrow widths and the transmitter's power follow it.
    FMenuSettings->ModelChanged();
    FCTCSS->ModelChanged();
    FMemoryChannel->ModelChanged();
    FDimmer->ModelChanged();
    FRadioInformation->ModelChanged();
    FKeyer->ModelChanged();
    FRX->ModelChanged();
    FTX->ModelChanged();

    FCmdRcvd = cmdRcvd;
    FUserCommand = userCommand;
}

QString TFTCATInterface::TransceiverAsString() const
{
    // The array is indexed by the model value, so the names must stay in TTransceiver's order; the
    // same holds for the captions below.
    static const char* const names[] = {"FT2000", "FT2000D", "FT950", "FTDX5000"};
    return QString::fromLatin1(names[FTransceiver]);
}

void TFTCATInterface::SetTransceiverAsString(const QString& value)
{
    // Any other text, the empty one included, selects the FT-2000. The strings match
    // TransceiverAsString, so a value it wrote reads back as the same model.
    if (value == QLatin1String("FT2000D"))
        SetTransceiver(FT2000D);
    else if (value == QLatin1String("FT950"))
        SetTransceiver(FT950);
    else if (value == QLatin1String("FTDX5000"))
        SetTransceiver(FTDX5000);
    else
        SetTransceiver(FT2000);
}

QString TFTCATInterface::TransceiverCaption() const
{
    static const char* const captions[] = {"FT-2000", "FT-2000D", "FT-950", "FT DX 5000"};
    return QString::fromLatin1(captions[FTransceiver]);
}

void TFTCATInterface::SetTransceiverAutoDetect(bool value)
{
    if (value == FTransceiverAutoDetect)
        return;
    FTransceiverAutoDetect = value;
    if (!value)
        return;
    // Clearing the stored identification lets the answer to this query pass SetIdentification's
    // equality test and set the model again.
    FIdentification.clear();
    // The face should follow the radio now, not at the next poll.
    SendCATCommand(QStringLiteral("ID"));
}

void TFTCATInterface::SetAutoInformation(bool value)
{
    // A received "on" is stored. A received "off" is stored and then answered with "AI1". A user
    // call sends "AI1" whatever the value.
    if (!FUserCommand) {
        FAutoInformation = value;
        Fire(OnAutoInformation, value);
        if (value)
            return;
    }
    // A radio reporting auto information off is switched back on at once.
    SendCATCommand(QStringLiteral("AI1"));
}

void TFTCATInterface::SetTransverterOffset(int32_t value)
{
    if (value == FTransverterOffset)
        return;
    FTransverterOffset = value;
    Fire(OnTransverterOffset, value);
}

void TFTCATInterface::SetMyBands(const QString& value)
{
    if (value == FMyBands)
        return;
    FMyBands = value;
    // The 13th character tells whether the transverter band is in use.
    FTransverterEnabled = value.size() >= 13 && value[12] == QLatin1Char('1');
}

void TFTCATInterface::DoCOMPortTimer()
{
    if (!FUsingCOMPort || !FCOMPort)
        return;
    // The timer stops itself once the port is open or has lost its name. A failed attempt raises
    // comWaiting and tries again 3 s later.
    if (FCOMPort->connected() || FCOMPort->port().isEmpty()) {
        FCOMPortTimer->setEnabled(false);
        return;
    }
    if (!FCOMPort->open()) {
        Fire(OnComPortState, comWaiting);
        return;
    }
    FCOMPortTimer->setEnabled(false);
    // Start over as after an open, and ask at once: the radio's "on" answer starts the poll,
    // where the 4-second request could leave the radio unpolled for that long.
    Reset();
    PowerSwitchRequest();
}

void TFTCATInterface::DoPollRequestTimer()
{
    ParameterRequest();
}

void TFTCATInterface::DoPowerSwitchTimer()
{
    PowerSwitchRequest();
}

void TFTCATInterface::DoRequestTimer()
{
    // Counts from 1 to 10 and sends one poll line per tick. After the tenth, it resets and hands
    // over to the 240 s repeat, so a full poll takes ten 50 ms ticks.
    ++RequestCounter;
    if (RequestCounter >= 1 && RequestCounter <= 10)
        SendCATCommand(PollLine(FTransceiver, RequestCounter));
    if (RequestCounter >= 10) {
        RequestCounter = 0;
        FRequestTimer->setEnabled(false);
        FPollRequestTimer->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------
// Radio state setters.  Pattern A tests FUserCommand (send, or store and raise); pattern B
// tests FCmdRcvd (store, raise and clear it, or send).

namespace {

// Decodes the radio's fast-step and lock codes into the A and B flags.
void decodeABCode(uint8_t code, bool& a, bool& b)
{
    // Codes 0 to 3 change one side and leave the other as passed in; codes 4 to 7 set both. For
    // example, 6 gives A off and B on. Other codes change nothing.
    switch (code) {
    case 0: a = false; break;
    case 1: a = true; break;
    case 2: b = false; break;
    case 3: b = true; break;
    case 4: a = false; b = false; break;
    case 5: a = true; b = false; break;
    case 6: a = false; b = true; break;
    case 7: a = true; b = true; break;
    default: break;
    }
}

// The B-side code the radio takes for a B flag.  The FT DX 5000 takes the combined codes;
// the other models take the one-sided codes that the answer decoding reads (2 off, 3 on).
QString bSideCommand(const char* code, TTransceiver model, bool value)
{
    // For example, "LK" on an FT-950 with value true gives "LK3", and on the FT DX 5000 it gives
    // "LK6".
    if (model == FTDX5000)
        return QLatin1String(code) + (value ? QLatin1Char('6') : QLatin1Char('4'));
    return QLatin1String(code) + (value ? QLatin1Char('3') : QLatin1Char('2'));
}

TModeType modeTypeOf(TMode m)
{
    switch (m) {
    case mdLSB: case mdUSB: case mdFM: case mdAM: case mdFM_N: return mtPhone;
    case mdCW: case mdCW_R: return mtCW;
    // Every mode not listed, the FSK modes included, counts as digital.
    default: return mtDigital;
    }
}

TModeKey modeKeyOf(TMode m)
{
    switch (m) {
    case mdLSB: return mkLSB;
    case mdUSB: return mkUSB;
    case mdCW: case mdCW_R: return mkCW;
    case mdFM: case mdFM_N: return mkFM;
    case mdAM: return mkAM;
    case mdFSK: case mdFSK_R: return mkRTTY;
    // Every mode not named above maps to the packet key.
    default: return mkPKT;
    }
}

} // namespace

void TFTCATInterface::SetAntenna(uint8_t vfo, TAntenna value)
{
    vfo &= 1;
    if (value == FAntenna[vfo])
        return;
    if (FUserCommand) {
        // The antenna digit sent is one more than the stored value, matching the answer decoding:
        // antenna 0 on VFO A goes out as "AN01".
        SendCATCommand(QStringLiteral("AN%1%2").arg(vfo).arg(int(value) + 1));
        return;
    }
    FAntenna[vfo] = value;
    Fire(OnAntenna, vfo, value);
}

void TFTCATInterface::SetAntennaRX(uint8_t vfo, bool value)
{
    vfo &= 1;
    if (value == FAntennaRX[vfo])
        return;
    if (FCmdRcvd) {
        FAntennaRX[vfo] = value;
        Fire(OnAntennaRX, vfo, value);
        FCmdRcvd = false;
    } else {
        // The radio toggles its RX antenna; the value is not part of the command.
        SendCATCommand(QStringLiteral("AN") + QString::number(vfo) + QLatin1Char('5'));
    }
}

void TFTCATInterface::SetAntennaTuner(TAntennaTuner value)
{
    if (value == FAntennaTuner)
        return;
    if (FCmdRcvd) {
        FAntennaTuner = value;
        Fire(OnAntennaTuner, value);
        FCmdRcvd = false;
        return;
    }
    // The array is indexed by the tuner value, 0 to 2.
    static const char* const commands[] = {"AC000", "AC001", "AC002"};
    SendCATCommand(QLatin1String(commands[value]));
    if (value == atStart) {
        // A tuning run leaves the tuner switched on.
        FAntennaTuner = atOn;
        Fire(OnAntennaTuner, atOn);
    }
}

void TFTCATInterface::SetBand(uint8_t vfo, TBand value)
{
    vfo &= 1;
    if (value == FBand[vfo])
        return;
    // Received-only: no command goes out. SetFrequency derives the band from each stored
    // frequency.
    FBand[vfo] = value;
    Fire(OnBand, vfo, value);
}

void TFTCATInterface::SetBargraph(const QString& value)
{
    if (value == FBargraph)
        return;
    FBargraph = value;
    Fire(OnBargraph, value);
}

void TFTCATInterface::SetBreakIn(bool value)
{
    if (value == FBreakIn)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("BI", value));
        return;
    }
    FBreakIn = value;
    Fire(OnBreakIn, value);
}

void TFTCATInterface::SetCWSpot(bool value)
{
    if (value == FCWSpot)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("CS", value));
        return;
    }
    FCWSpot = value;
    Fire(OnCWSpot, value);
}

void TFTCATInterface::SetClarifierOffset(int32_t value)
{
    // Only the radio's answers set the offset; users go through SetClarifier().
    if (!FCmdRcvd || value == FClarifierOffset)
        return;
    FClarifierOffset = value;
    FCmdRcvd = false;
    Fire(OnClarifierOffset, value);
}

void TFTCATInterface::SetClarifierRange(int32_t value)
{
    if (value == FClarifierRange)
        return;
    // For example, 20 is stored as 50 and 12000 as 9999. The clarifier is then cleared on the
    // radio with "RC".
    FClarifierRange = ClampInt(value, 50, 9999);
    ClarifierClear();
    Fire(OnClarifierRange, FClarifierRange);
}

void TFTCATInterface::SetClarifierRX(bool value)
{
    if (value == FClarifierRX)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("RT", value));
        return;
    }
    FClarifierRX = value;
    Fire(OnClarifierRX, value);
}

void TFTCATInterface::SetClarifierTX(bool value)
{
    if (value == FClarifierTX)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("XT", value));
        return;
    }
    FClarifierTX = value;
    Fire(OnClarifierTX, value);
}

void TFTCATInterface::SetDigitalMeter(bool value)
{
    if (value == FDigitalMeter)
        return;
    // The FT-950 has no analog meter.
    FDigitalMeter = value || FTransceiver == FT950;
    Fire(OnDigitalMeter, FDigitalMeter);
    Fire(OnDigitalMeterChange, FDigitalMeter);
}

void TFTCATInterface::SetDisplay(TDisplay value)
{
    if (value == FDisplay)
        return;
    if (FCmdRcvd) {
        FDisplay = value;
        Fire(OnDisplay, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(QStringLiteral("DP%1").arg(int(value)));
    }
}

void TFTCATInterface::SetFastStepA(bool value)
{
    if (value == FFastStepA)
        return;
    // Pattern A. The flag command "FS" is the A side, while SetFastStepB sends the model-dependent
    // B code.
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("FS", value));
        return;
    }
    FFastStepA = value;
    Fire(OnFastStepA, value);
}

void TFTCATInterface::SetFastStepB(bool value)
{
    if (value == FFastStepB)
        return;
    if (FCmdRcvd) {
        FFastStepB = value;
        Fire(OnFastStepB, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(bSideCommand("FS", FTransceiver, value));
    }
}

void TFTCATInterface::SetFrequency(uint8_t vfo, int32_t hz)
{
    vfo &= 1;
    // The unclamped value is compared, so an out-of-range request still goes out clamped.
    if (hz == FFrequency[vfo])
        return;
    const int32_t value = ClampInt(hz, 30000, 60000000);
    if (FUserCommand) {
        // For example, 14.25 MHz on VFO A goes out as "FA14250000", eight zero-padded digits, and
        // a request of 10000 Hz goes out as "FA00030000".
        SendCATCommand((vfo == 0 ? QStringLiteral("FA") : QStringLiteral("FB")) + IntToZeroPadded(8, value));
        return;
    }
    FFrequency[vfo] = value;
    Fire(OnFrequency, vfo, value);
    // While the operator tunes, the local tuning frequency runs ahead of the radio.
    if (!FTuning->IsTuning(vfo))
        FTuning->SetFrequency(vfo, value);
    // Band and IPC information follow every stored frequency.
    SetBand(vfo, FrequencyToBand(value));
    Fire(OnIPCInformation, vfo == 0 ? ipcFrequencyA : ipcFrequencyB);
}

void TFTCATInterface::SetFunctionRX(TFunctionRX value)
{
    // The sub-receiver event is raised for every received FR answer except on the FT-950, even
    // when the value is unchanged.
    if (FCmdRcvd && OnSubReceiver && FTransceiver != FT950)
        OnSubReceiver(value == frxARX_BRX || value == frxAMute_BRX);
    if (value == FFunctionRX)
        return;
    if (FCmdRcvd) {
        FFunctionRX = value;
        // The two on-flags are derived here from the receive function.
        FRXAOn = value == frxARX_BOFF || value == frxARX_BRX;
        FRXBOn = value == frxARX_BRX || value == frxAMute_BRX || value == frxAOff_BRX || value == frxAOff_BMute;
        Fire(OnFunctionRX, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(QStringLiteral("FR%1").arg(int(value)));
    }
}

void TFTCATInterface::SetFunctionTX(TVFO value)
{
    if (value == FFunctionTX)
        return;
    if (FCmdRcvd) {
        FFunctionTX = value;
        // Split is derived: transmitting on B means split.
        FSplit = value == vfoB;
        Fire(OnFunctionTX, value);
        Fire(OnIPCInformation, ipcSplit);
        FCmdRcvd = false;
    } else {
        // The command selects A with "FT2" and B with "FT3", while the answer reports the side as
        // 0 or 1.
        SendCATCommand(value == vfoA ? QStringLiteral("FT2") : QStringLiteral("FT3"));
    }
}

void TFTCATInterface::SetLockA(bool value)
{
    if (value == FLockA)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("LK", value));
        return;
    }
    FLockA = value;
    FCmdRcvd = false;
    Fire(OnLockA, value);
}

void TFTCATInterface::SetLockB(bool value)
{
    if (value == FLockB)
        return;
    if (FCmdRcvd) {
        FLockB = value;
        Fire(OnLockB, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(bSideCommand("LK", FTransceiver, value));
    }
}

void TFTCATInterface::SetMeter(uint8_t value)
{
    // Only answers set the meter. The value is always stored, but the event goes out only while
    // the meter is shown.
    if (!FCmdRcvd)
        return;
    FMeter = value;
    FCmdRcvd = false;
    if (FShowMeter)
        Fire(OnMeter, value);
}

void TFTCATInterface::SetMeterSwitch(TMeterSwitch value)
{
    if (value == FMeterSwitch)
        return;
    if (FCmdRcvd) {
        FMeterSwitch = value;
        Fire(OnMeterSwitch, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(QStringLiteral("MS%1").arg(int(value)));
    }
}

void TFTCATInterface::SetMode(uint8_t vfo, TMode value)
{
    vfo &= 1;
    if (value == FMode[vfo])
        return;
    if (!FCmdRcvd) {
        // For example, a VFO B mode goes out as "MD1" followed by ModeToCATChar's character.
        SendCATCommand(QStringLiteral("MD%1").arg(vfo) + ModeToCATChar(value));
        return;
    }
    FMode[vfo] = value;
    if (vfo == 0) {
        const TModeType type = modeTypeOf(value);
        // OnModeChange is raised only when the family (phone, CW or digital) changes; LSB to USB
        // raises none.
        if (type != FModeType) {
            FModeType = type;
            Fire(OnModeChange, type);
        }
        FModeKey = modeKeyOf(value);
        Fire(OnModeA, value);
    } else {
        Fire(OnModeB, value);
    }
    FRX->UpdateFilterWidth(vfo);
    Fire(OnIPCInformation, vfo == 0 ? ipcModeA : ipcModeB);
    FCmdRcvd = false;
    // The filter width and narrow state depend on the mode: ask for them again.
    if (vfo == 0) {
        SendCATCommand(QStringLiteral("SH0"));
        SendCATCommand(QStringLiteral("NA0"));
    } else if (FTransceiver == FTDX5000) {
        SendCATCommand(QStringLiteral("SH1"));
        SendCATCommand(QStringLiteral("NA1"));
    }
}

void TFTCATInterface::SetModeKey(TModeKey value)
{
    // Stores and sends every time, without comparing the value and without waiting for an answer.
    FModeKey = value;
    SendCATCommand(QStringLiteral("MK%1").arg(int(value)));
}

void TFTCATInterface::SetMOX(bool value)
{
    if (value == FMOX)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("MX", value));
        return;
    }
    FMOX = value;
    Fire(OnMOX, value);
    Fire(OnMOXChange, value);
}

void TFTCATInterface::SetPLLUnlockStatus(bool value)
{
    if (value == FPLLUnlockStatus)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("UL", value));
        return;
    }
    FPLLUnlockStatus = value;
    Fire(OnPLLUnlockStatus, value);
}

void TFTCATInterface::SetRadioStatus(TRadioStatus value)
{
    if (value == FRadioStatus)
        return;
    // Outside received mode only the status is asked for; the value itself is not sent.
    if (!FCmdRcvd) {
        SendCATCommand(QStringLiteral("RS"));
        return;
    }
    FRadioStatus = value;
    Fire(OnRadioStatus, value);
    FCmdRcvd = false;
    // Menu settings may have changed while the radio was in menu mode.
    if (value == rsNormalMode)
        ParameterRequest();
}

void TFTCATInterface::SetRepeaterShift(uint8_t vfo, TRepeaterShift value)
{
    vfo &= 1;
    if (value == FRepeaterShift[vfo])
        return;
    if (FCmdRcvd) {
        FRepeaterShift[vfo] = value;
        Fire(vfo == 0 ? OnRepeaterShiftA : OnRepeaterShiftB, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(QStringLiteral("OS%1%2").arg(vfo).arg(int(value)));
    }
}

void TFTCATInterface::SetShowMeter(bool value)
{
    if (value == FShowMeter)
        return;
    if (!value) {
        // Drop the meters to 0 as if the radio had reported it, while the events still go out.
        // This is not a radio answer, so it leaves the link state alone.
        FLocalAnswer = true;
        // The three zero answers go through the normal dispatch while FShowMeter is still true, so
        // the RM and SM setters and the raw-text event all see them. The flag changes afterwards.
        HandleCATCommand(QStringLiteral("RM0000;SM0000;SM1000;"));
        FLocalAnswer = false;
    }
    FShowMeter = value;
    Fire(OnShowMeter, value);
    Fire(OnShowMeterMeter, value);
}

void TFTCATInterface::SetSubDialFunction(TSubDialFunction value)
{
    // A/B is a momentary function: it is sent (or reported) every time.
    if (value == FSubDialFunction && value != sdfAB)
        return;
    if (FCmdRcvd) {
        FSubDialFunction = value;
        Fire(OnSubDialFunction, value);
        FCmdRcvd = false;
        return;
    }
    switch (FTransceiver) {
    case FT2000:
    case FT2000D:
        // On the FT-2000 models the function code goes out as its number, up to A/B; on the FT-950
        // up to MCH. The FT DX 5000 uses two-digit codes that match the digits SubDialAnswer
        // reads. Any other function sends nothing.
        if (value <= sdfAB)
            SendCATCommand(QStringLiteral("SF%1").arg(int(value)));
        break;
    case FT950:
        if (value <= sdfMCH)
            SendCATCommand(QStringLiteral("SF%1").arg(int(value)));
        break;
    case FTDX5000:
        switch (value) {
        case sdfBand: SendCATCommand(QStringLiteral("SF00")); break;
        case sdfGRP: SendCATCommand(QStringLiteral("SF02")); break;
        case sdfMCH: SendCATCommand(QStringLiteral("SF03")); break;
        case sdfDIAL: SendCATCommand(QStringLiteral("SF07")); break;
        case sdfCLAR: SendCATCommand(QStringLiteral("SF08")); break;
        default: break;
        }
        break;
    }
}

void TFTCATInterface::SetTransverterIsOn(bool value)
{
    if (value == FTransverterIsOn)
        return;
    FTransverterIsOn = value;
    Fire(OnTransverterIsOn, value);
}

void TFTCATInterface::SetTXSet(int32_t value)
{
    if (value == FTXSet)
        return;
    // For example, 5 is sent or stored as 3. Only 2 counts as transmitting.
    const uint8_t v = uint8_t(ClampInt(value, 0, 3));
    if (FUserCommand) {
        SendCATCommand(QStringLiteral("TX%1").arg(int(v)));
        return;
    }
    FTXSet = v;
    FTransmitting = v == 2;
    Fire(OnTransmitting, FTransmitting);
    Fire(OnTXSet, v);
    Fire(OnIPCInformation, ipcTX);
}

void TFTCATInterface::SetTXWatch(bool value)
{
    if (value == FTXWatch)
        return;
    if (FUserCommand) {
        SendCATCommand(CATFlagCommand("TS", value));
        return;
    }
    FTXWatch = value;
    Fire(OnTXWatch, value);
}

void TFTCATInterface::SetVFOMemoryMode(TVFOMemoryMode value)
{
    // Received-only: a call outside received mode does nothing.
    if (!FCmdRcvd || value == FVFOMemoryMode)
        return;
    FVFOMemoryMode = value;
    FCmdRcvd = false;
    Fire(OnVFOMemoryMode, value);
}

void TFTCATInterface::SetVFOSelect(TVFO value)
{
    if (value == FVFOSelect)
        return;
    if (FCmdRcvd) {
        FVFOSelect = value;
        Fire(OnVFOSelect, value);
        FCmdRcvd = false;
    } else {
        SendCATCommand(value == vfoA ? QStringLiteral("VS0") : QStringLiteral("VS1"));
    }
}

// ---------------------------------------------------------------------------------------
// Received-only state.

void TFTCATInterface::SetBusy(bool busyA, bool busyB)
{
    // Both sides are stored and raised together whenever either one changes.
    if (busyA == FBusyA && busyB == FBusyB)
        return;
    FBusyA = busyA;
    FBusyB = busyB;
    Fire(OnBusy, busyA, busyB);
}

void TFTCATInterface::SetFastStepCode(uint8_t code)
{
    bool a = FFastStepA;
    bool b = FFastStepB;
    // For example, code 3 with A on gives A on and B on. Both sides' events are raised, including
    // for the side that did not change.
    decodeABCode(code, a, b);
    // The flags may have been set without the radio (offline): a report of the same code
    // still counts when it disagrees with them.
    if (code == FFastStepCode && a == FFastStepA && b == FFastStepB)
        return;
    FFastStepCode = code;
    FFastStepA = a;
    FFastStepB = b;
    Fire(OnFastStepA, a);
    Fire(OnFastStepB, b);
    FCmdRcvd = false;
}

void TFTCATInterface::SetLockCode(uint8_t code)
{
    bool a = FLockA;
    bool b = FLockB;
    // Same decoding and same disagreement rule as SetFastStepCode.
    decodeABCode(code, a, b);
    if (code == FLockCode && a == FLockA && b == FLockB)
        return;
    FLockCode = code;
    FLockA = a;
    FLockB = b;
    Fire(OnLockA, a);
    Fire(OnLockB, b);
    FCmdRcvd = false;
}

void TFTCATInterface::SetScan(TScan value)
{
    if (value == FScan)
        return;
    // Received-only: the scan state is stored and raised without any command.
    FScan = value;
    Fire(OnScan, value);
}

// ---------------------------------------------------------------------------------------
// Command operations.

void TFTCATInterface::AntennaDown()
{
    PrepareTX();
    const uint8_t vfo = FVFOSelect;
    // PrepareTX makes SetAntenna send the command while connected. The index wraps over four
    // antennas: 3 goes to 0.
    SetAntenna(vfo, TAntenna((FAntenna[vfo] + 1) % 4));
}

void TFTCATInterface::AntennaUp()
{
    PrepareTX();
    const uint8_t vfo = FVFOSelect;
    // Adding 3 modulo 4 steps back by one: 0 goes to 3.
    SetAntenna(vfo, TAntenna((FAntenna[vfo] + 3) % 4));
}

void TFTCATInterface::BandDown(uint8_t vfo)
{
    SendCATCommand(vfo == 0 ? QStringLiteral("BD0") : QStringLiteral("BD1"));
}

void TFTCATInterface::BandUp(uint8_t vfo)
{
    SendCATCommand(vfo == 0 ? QStringLiteral("BU0") : QStringLiteral("BU1"));
}

void TFTCATInterface::BandSelect(TBand band)
{
    static const char* const codes[BandCount] = {"BS11", "BS00", "BS01", "BS02", "BS03", "BS04", "BS05", "BS06",
                                                 "BS07", "BS08", "BS09", "BS10", nullptr, nullptr, nullptr};
    // The last three bands have no code and send nothing, and OnBandSelect is raised in every
    // case.
    if (band < BandCount && codes[band])
        SendCATCommand(QLatin1String(codes[band]));
    Fire(OnBandSelect);
}

void TFTCATInterface::ClarifierClear()
{
    SendCATCommand(QStringLiteral("RC"));
}

void TFTCATInterface::Down()
{
    SendCATCommand(QStringLiteral("DN"));
}

void TFTCATInterface::Up()
{
    SendCATCommand(QStringLiteral("UP"));
}

void TFTCATInterface::FrequencyAToB()
{
    // Goes through SetFrequency, so in send mode it becomes an "FB" command, and in received mode
    // it stores B directly.
    SetFrequency(1, FFrequency[0]);
}

void TFTCATInterface::FrequencyBToA()
{
    SetFrequency(0, FFrequency[1]);
}

void TFTCATInterface::KeyerMemory(const QString& Channel)
{
    SendCATCommand(QStringLiteral("KY") + Channel);
}

void TFTCATInterface::PlaybackMemory(const QString& Channel)
{
    SendCATCommand(QStringLiteral("PB0") + Channel);
}

void TFTCATInterface::QMBStore()
{
    // The IF and OI queries after the store ask for both information answers again, so the stored
    // state follows what the radio reports.
    SendCATCommand(QStringLiteral("QI;IF;OI"));
}

void TFTCATInterface::QMBRecall()
{
    SendCATCommand(QStringLiteral("QR;IF;OI"));
}

void TFTCATInterface::QuickSplit()
{
    SendCATCommand(QStringLiteral("QS"));
}

void TFTCATInterface::SetClarifier(int32_t AValue)
{
    const int32_t value = ClampInt(AValue, -9999, 9999);
    // In received mode the value is stored through SetClarifierOffset. Otherwise it goes out as a
    // step: -250 becomes "RD0250", 0 becomes "RC", and 120 becomes "RU0120".
    if (FCmdRcvd) {
        SetClarifierOffset(value);
    } else if (value == 0) {
        SendCATCommand(QStringLiteral("RC"));
    } else if (value < 0) {
        SendCATCommand(QStringLiteral("RD") + IntToZeroPadded(4, -value));
    } else {
        SendCATCommand(QStringLiteral("RU") + IntToZeroPadded(4, value));
    }
}

void TFTCATInterface::SetEnterKey()
{
    if (FTransceiver != FTDX5000)
        SendCATCommand(QStringLiteral("EK"));
}

void TFTCATInterface::SetFunctionKey(int32_t AValue)
{
    // For example, 9 goes out as "FK7". The FT DX 5000 is sent nothing.
    if (FTransceiver != FTDX5000)
        SendCATCommand(QStringLiteral("FK%1").arg(ClampInt(AValue, 1, 7)));
}

void TFTCATInterface::SwapVFOs()
{
    SendCATCommand(QStringLiteral("SV"));
}

void TFTCATInterface::VFOAToB()
{
    SendCATCommand(QStringLiteral("AB"));
}

void TFTCATInterface::VFOBToA()
{
    if (FTransceiver == FTDX5000) {
        SendCATCommand(QStringLiteral("BA"));
    } else {
        // No B-to-A command on these models: swap, then copy A to B.
        SendCATCommand(QStringLiteral("SV"));
        SendCATCommand(QStringLiteral("AB"));
    }
}

void TFTCATInterface::VFOAToMemoryChannel()
{
    SendCATCommand(QStringLiteral("AM;IF;OI"));
}

void TFTCATInterface::MemoryChannelToVFOA()
{
    SendCATCommand(QStringLiteral("MA;OI"));
}

void TFTCATInterface::MemoryChannelDown()
{
    // "CH1" steps down and "CH0" steps up, each followed by the information queries.
    SendCATCommand(QStringLiteral("CH1;IF;OI"));
}

void TFTCATInterface::MemoryChannelUp()
{
    SendCATCommand(QStringLiteral("CH0;IF;OI"));
}

void TFTCATInterface::VMKeyFunction()
{
    SendCATCommand(QStringLiteral("VM;IF;OI"));
}
