/*
 * Joins an engine to a simulator through a queue. The constructor routes every command the engine
 * sends into FPending, and Pump hands each one to the simulator and feeds the answer back through
 * HandleCATCommand. Report and Poll feed reports in and drive a poll through that same loop.
 * Around the bench, the tables and SetAwayFromDefaults put a simulator into a known non-default
 * setup. CATState flattens an engine into an ordered list of lines, and StateDifferences compares
 * two such lists position by position. Nothing reaches the engine until Pump runs, so tests call
 * it, directly or through Report or Poll, after anything that sends.
 */
#pragma once
// An engine on the manual clock joined to a simulated radio without a port: what the engine
// sends is answered at once, and each answer reaches the engine on its own, as the receive
// buffer cuts them from the port.  And everything a reader can see of an engine's state.

#include "core/cat/CTCSS.h"
#include "core/cat/Dimmer.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/GUISettings.h"
#include "core/cat/Keyer.h"
#include "core/cat/MemoryChannel.h"
#include "core/cat/MenuSettings.h"
#include "core/cat/Presets.h"
#include "core/cat/RX.h"
#include "core/cat/RadioInformation.h"
#include "core/cat/Rotator.h"
#include "core/cat/TX.h"
#include "core/cat/Tuning.h"
#include "core/cat/VRF.h"
#include "platform/Clock.h"
#include "tests/support/RadioSimulator.h"

#include <QStringList>
#include <ostream>
#include <string>
#include <type_traits>

namespace vxtest {

class RadioBench {
public:
    // The bench does not own either object. It overwrites any OnCATCommandTX handler already set,
    // and the lambda keeps this, so the bench must outlive the engine's sending. A null radio is
    // allowed.
    explicit RadioBench(TFTCATInterface& cat, RadioSimulator* radio = nullptr)
        : FCat(cat)
        , FRadio(radio)
    {
        // The callback only queues. Answers therefore reach the engine when Pump runs, never from
        // inside the engine's own send call.
        FCat.OnCATCommandTX = [this](const QString& text) { FPending << text; };
    }

    // Another radio on the line, from the next command on.
    void SetRadio(RadioSimulator* radio) { FRadio = radio; }

    // Carries commands and answers until the line is quiet.
    void Pump()
    {
        // Answers handled below can make the engine send again, which appends to FPending. Those
        // commands are answered in this same Pump, so the loop ends only when no command is left.
        while (!FPending.isEmpty()) {
            const QString text = FPending.takeFirst();
            // With no radio, the command is taken and dropped. It is not kept for a radio set
            // later.
            if (!FRadio)
                continue;
            // Each piece of the simulator's reply becomes its own command with its ';' put back.
            // For example, "AB1;CD2;" is handled as "AB1;" and then "CD2;". Empty pieces, as from
            // ";;", are skipped.
            for (const QString& answer : FRadio->process(text).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                FCat.HandleCATCommand(answer + QLatin1Char(';'));
        }
    }
    // The radio's own reports, as with auto information on.
    void Report(const QString& text)
    {
        // Unsolicited text is cut the same way. The Pump that follows answers whatever the engine
        // asked in response.
        for (const QString& answer : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            FCat.HandleCATCommand(answer + QLatin1Char(';'));
        Pump();
    }
    // A full poll, begun the way the poll timer begins it, and every answer it brings.
    void Poll()
    {
        // The first requests go out at once, as when the timer fires. The answers arrive in the
        // Pump after this call.
        FCat.ParameterRequest();
        Pump();
        // The clock moves on 50 at a time while the request timer runs. The limit of 100 ticks,
        // 5000 in all, ends the loop even if the timer never stops.
        for (int tick = 0; tick < 100 && FCat.RequestTimer()->isActive(); ++tick) {
            vx::Clock::advance(50);
            Pump();
        }
    }

private:
    // Engine under test, held by reference.
    TFTCATInterface& FCat;
    // Simulator that answers commands, not owned and possibly null. SetRadio can swap it between
    // commands.
    RadioSimulator* FRadio;
    // Commands sent and not yet answered, oldest first.
    QStringList FPending;
};

// One radio giving way to another on the same port.
struct ModelChange {
    TTransceiver from;
    TTransceiver to;
};
// Each pair is run as one case, from the first model to the second.
inline const ModelChange ModelChanges[] = {{FTDX5000, FT2000}, {FTDX5000, FT950}, {FT950, FTDX5000}, {FT2000, FT2000D}};

// The array is indexed by the enum value, so its order must follow TTransceiver's. The result
// joins both names, as in "<from>To<to>".
inline std::string Name(const ModelChange& c)
{
    const char* const names[] = {"FT2000", "FT2000D", "FT950", "FTDX5000"};
    return std::string(names[c.from]) + "To" + names[c.to];
}

// googletest finds this overload by argument-dependent lookup and uses it to print a ModelChange
// parameter.
inline void PrintTo(const ModelChange& c, std::ostream* os)
{
    *os << Name(c);
}

// A radio set up unlike its defaults, so that whatever an engine keeps of it shows: one value
// per model family, nullptr where that family lacks the item.
struct AwayFromDefault {
    // Command text including any sub-index, such as "BP10". It is used both as the simulator key
    // and to identify the item.
    const char* key;
    // Value for the FT2000 family. SetAwayFromDefaults also uses this column for any model other
    // than FT950 and FTDX5000, such as FT2000D.
    const char* ft2000;
    const char* ft950;
    const char* ftdx5000;
};
// Values are raw command text and must have the field widths the simulator expects. For example,
// "PC" is "050" on the FT950 and "100" elsewhere.
inline const AwayFromDefault AwayFromDefaults[] = {
    {"FA", "21074000", "21074000", "21074000"}, {"MD0", "1", "1", "1"},  {"MC", "002", "002", "002"},
    {"AG1", "200", nullptr, "200"},             {"RG1", "100", nullptr, "100"},
    {"SQ1", "050", nullptr, "050"},             {"GT1", "2", nullptr, "2"},
    {"NA1", "1", nullptr, "1"},                 {"NB1", "2", nullptr, "2"},
    {"NL1", "100", nullptr, "100"},             {"OS1", "2", nullptr, "2"},
    {"IS1", nullptr, nullptr, "+0300"},         {"SH1", nullptr, nullptr, "05"},
    {"AN1", nullptr, nullptr, "31"},            {"BC1", nullptr, nullptr, "1"},
    {"BP10", nullptr, nullptr, "001"},          {"BP11", nullptr, nullptr, "300"},
    {"CO10", nullptr, nullptr, "01"},           {"CO11", nullptr, nullptr, "30"},
    {"CO02", nullptr, nullptr, "40"},           {"CO12", nullptr, nullptr, "10"},
    {"NR1", nullptr, nullptr, "1"},             {"RL1", nullptr, nullptr, "10"},
    {"PA1", nullptr, nullptr, "3"},             {"RA1", nullptr, nullptr, "2"},
    {"RF1", nullptr, nullptr, "2"},             {"CA", nullptr, nullptr, "0001"},
    {"VF0", nullptr, nullptr, "11500"},         {"VF1", nullptr, nullptr, "10401"},
    {"DS", "1", nullptr, "1"},                  {"RI2", "1", nullptr, "1"},
    {"FS", "3", "1", "7"},                      {"LK", "3", "1", "7"},
    {"KP", "12", "12", "60"},                   {"SF", "5", "3", "07"},
    {"PC", "100", "050", "100"},                {"SH0", "10", "10", "10"},
    {"EX012", "090", nullptr, nullptr},         {"EX036", "050", nullptr, nullptr},
    {"EX097", "3", nullptr, nullptr},           {"EX100", "2", nullptr, nullptr},
    {"EX103", "2", nullptr, nullptr},           {"EX106", "5", nullptr, nullptr},
    {"EX144", "1", nullptr, nullptr},           {"EX011", nullptr, "090", nullptr},
    {"EX044", nullptr, "0300", nullptr},        {"EX014", nullptr, nullptr, "180"},
    {"EX171", nullptr, nullptr, "1"},
};
// What such a radio says unasked: items no poll asks for.
inline const char* const UnaskedReports =
    "DP3;UL1;RS1;CT02;CN112;CT12;RI51;RI61;RI71;RI81;SM0120;SM1080;RM3100;BG123;";

// False when the radio's model lacks an item the table gives it.
inline bool SetAwayFromDefaults(RadioSimulator& radio)
{
    for (const AwayFromDefault& s : AwayFromDefaults) {
        const TTransceiver m = radio.model();
        // The column is chosen per model. FT950 and FTDX5000 have their own columns, and every
        // other model falls to ft2000.
        const char* value = m == FT950 ? s.ft950 : m == FTDX5000 ? s.ftdx5000 : s.ft2000;
        // A nullptr marks an item the family lacks, so it is skipped and not checked.
        if (!value)
            continue;
        // The function stops at the first key the simulator does not know. Values already written
        // stay written, so a false result can leave the radio partly changed.
        if (!radio.knows(QString::fromLatin1(s.key)))
            return false;
        radio.setValue(QString::fromLatin1(s.key), QString::fromLatin1(value));
    }
    return true;
}

namespace statetext {

// Turns any state value into text. A QString is returned as it is. Anything else goes through
// qlonglong, so bools print as 0 or 1 and enums as their numbers. A type that does not convert to
// qlonglong does not compile.
template <typename T>
QString text(const T& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else
        return QString::number(qlonglong(value));
}

} // namespace statetext

// Every published property of the engine and its sub-objects, one "name=value" per line.
inline QStringList CATState(const TFTCATInterface& cat)
{
    QStringList out;
// #expr turns the expression's source text into the line's name. For example, VX_STATE(cat.MOX())
// yields "cat.MOX()=" followed by the value.
#define VX_STATE(expr) out << QStringLiteral(#expr "=") + statetext::text(expr)
// The expression is repeated for v = 0 and v = 1, with the index in the name, as in
// "cat.Antenna(v)[0]=" and "cat.Antenna(v)[1]=". The for has no braces, so the output line is its
// whole body.
#define VX_STATE_AB(expr)                                                            \
    for (uint8_t v = 0; v < 2; ++v)                                                  \
    out << QStringLiteral(#expr "[%1]=").arg(v) + statetext::text(expr)
    // StateDifferences compares these lines by position, so lists from CATState always line up.
    // Adding, removing or reordering a line changes every list in the same way.
    VX_STATE(cat.ComState());
    VX_STATE(cat.CAT());
    VX_STATE(cat.PowerSwitch());
    VX_STATE(cat.Identification());
    VX_STATE(cat.Transceiver());
    VX_STATE(cat.TransceiverAutoDetect());
    VX_STATE(cat.AutoInformation());
    VX_STATE(cat.ShowMeter());
    VX_STATE_AB(cat.Antenna(v));
    VX_STATE_AB(cat.AntennaRX(v));
    VX_STATE(cat.AntennaTuner());
    VX_STATE_AB(cat.Band(v));
    VX_STATE(cat.Bargraph());
    VX_STATE(cat.BreakIn());
    VX_STATE(cat.BusyA());
    VX_STATE(cat.BusyB());
    VX_STATE(cat.CWSpot());
    VX_STATE(cat.ClarifierOffset());
    VX_STATE(cat.ClarifierRange());
    VX_STATE(cat.ClarifierRX());
    VX_STATE(cat.ClarifierTX());
    VX_STATE(cat.DigitalMeter());
    VX_STATE(cat.Display());
    VX_STATE(cat.FastStepCode());
    VX_STATE(cat.FastStepA());
    VX_STATE(cat.FastStepB());
    VX_STATE_AB(cat.Frequency(v));
    VX_STATE(cat.FunctionRX());
    VX_STATE(cat.FunctionTX());
    VX_STATE(cat.Information());
    VX_STATE(cat.InformationOpposite());
    VX_STATE(cat.LockCode());
    VX_STATE(cat.LockA());
    VX_STATE(cat.LockB());
    VX_STATE(cat.Meter());
    VX_STATE(cat.MeterSwitch());
    VX_STATE_AB(cat.Mode(v));
    VX_STATE(cat.ModeKey());
    VX_STATE(cat.ModeType());
    VX_STATE(cat.MOX());
    VX_STATE(cat.MyBands());
    VX_STATE(cat.PLLUnlockStatus());
    VX_STATE(cat.RadioStatus());
    VX_STATE(cat.RepeaterShiftA());
    VX_STATE(cat.RepeaterShiftB());
    VX_STATE(cat.RXAOn());
    VX_STATE(cat.RXBOn());
    VX_STATE(cat.Scan());
    VX_STATE(cat.Split());
    VX_STATE(cat.SubDialFunction());
    VX_STATE(cat.Transmitting());
    VX_STATE(cat.TransverterEnabled());
    VX_STATE(cat.TransverterIsOn());
    VX_STATE(cat.TransverterOffset());
    VX_STATE(cat.TXSet());
    VX_STATE(cat.TXWatch());
    VX_STATE(cat.VFOMemoryMode());
    VX_STATE(cat.VFOSelect());

    // Every sub-object pointer below is dereferenced without a check, so the engine must already
    // have created each one.
    const TCTCSS& ctcss = *cat.CTCSS();
    VX_STATE_AB(ctcss.State(v));
    VX_STATE_AB(ctcss.ToneFrequency(v));

    const TDimmer& dimmer = *cat.Dimmer();
    VX_STATE(dimmer.DimmerSwitch());
    VX_STATE(dimmer.DimmerDisplay());
    VX_STATE(dimmer.DimmerMeter());

    VX_STATE(cat.GUISettings()->BandmapVFO());

    const TKeyer& keyer = *cat.Keyer();
    VX_STATE(keyer.Keyer());
    // The five keyer memories are numbered 1 through 5.
    for (int n = 1; n <= 5; ++n)
        VX_STATE(keyer.KeyerMemory(n));
    VX_STATE(keyer.KeyPitch());
    VX_STATE(keyer.KeyPitchFrequency());
    VX_STATE(keyer.KeySpeed());

    const TMemoryChannel& memory = *cat.MemoryChannel();
    VX_STATE(memory.ChannelNo());
    VX_STATE(memory.CurrentMemoryChannel());
    VX_STATE(memory.Frequency());
    VX_STATE(memory.ClarifierOffset());
    VX_STATE(memory.ClarifierRX());
    VX_STATE(memory.ClarifierTX());
    VX_STATE(memory.Mode());
    VX_STATE(memory.CTCSS());
    VX_STATE(memory.ToneNumber());
    VX_STATE(memory.Shift());
    VX_STATE(memory.VFOMemoryMode());

    const TMenuSettings& menu = *cat.MenuSettings();
    // Menu entries are already text and are appended directly, numbered 1 through MenuCount.
    for (int n = 1; n <= TMenuSettings::MenuCount; ++n)
        out << QStringLiteral("menu.GetMenuEntry(%1)=").arg(n) + menu.GetMenuEntry(n);

    const TRadioInformation& info = *cat.RadioInformation();
    VX_STATE(info.ClassA());
    VX_STATE(info.HiSWR());
    VX_STATE(info.MainRX());
    VX_STATE(info.MainTX());
    VX_STATE(info.MicEq());
    VX_STATE(info.Play());
    VX_STATE(info.Rec());
    VX_STATE(info.SubRX());
    VX_STATE(info.SubTX());

    const TTuning& tuning = *cat.Tuning();
    VX_STATE_AB(tuning.Frequency(v));
    VX_STATE_AB(tuning.IsTuning(v));
    VX_STATE_AB(tuning.Resolution(v));
    VX_STATE(tuning.TuningInterval());

    const TPresets& presets = *cat.Presets();
    // The loop assumes the TPresetMode values from pmCW to pmJT65 are consecutive integers.
    for (int m = pmCW; m <= pmJT65; ++m)
        VX_STATE(presets.Preset(TPresetMode(m)));

    const TRotator& rotator = *cat.Rotator();
    VX_STATE(rotator.RotatorState());
    VX_STATE(rotator.Direction());
    VX_STATE(rotator.Speed());
    VX_STATE(rotator.Offset());

    const TRX& rx = *cat.RX();
    VX_STATE_AB(rx.AFGain(v));
    VX_STATE_AB(rx.AGC(v));
    VX_STATE_AB(rx.APFOffset(v));
    VX_STATE_AB(rx.APFOffsetFrequency(v));
    VX_STATE_AB(rx.Attenuator(v));
    VX_STATE_AB(rx.AutoNotch(v));
    VX_STATE_AB(rx.Contour(v));
    VX_STATE_AB(rx.ContourLevel(v));
    VX_STATE_AB(rx.FilterWidth(v));
    VX_STATE_AB(rx.FilterWidthFrequency(v));
    VX_STATE_AB(rx.IFShift(v));
    VX_STATE_AB(rx.IPO(v));
    VX_STATE_AB(rx.Narrow(v));
    VX_STATE_AB(rx.NoiseBlanker(v));
    VX_STATE_AB(rx.NoiseBlankerLevel(v));
    VX_STATE_AB(rx.NoiseReduction(v));
    VX_STATE_AB(rx.NoiseReductionLevel(v));
    VX_STATE_AB(rx.Notch(v));
    VX_STATE_AB(rx.NotchLevel(v));
    VX_STATE_AB(rx.RFGain(v));
    VX_STATE_AB(rx.RoofingFilter(v));
    VX_STATE_AB(rx.SMeter(v));
    VX_STATE_AB(rx.Squelch(v));
    VX_STATE(rx.ContourGain());
    // The four default filter widths are indexed 0 through 3.
    for (int i = 0; i < 4; ++i)
        VX_STATE(rx.FilterWidthFrequencyDefault(i));

    const TVRF& vrf = *rx.VRF();
    VX_STATE_AB(vrf.Position(v));
    VX_STATE_AB(vrf.State(v));
    VX_STATE_AB(vrf.VRFType(v));
    VX_STATE(vrf.Step());

    const TTX& tx = *cat.TX();
    VX_STATE(tx.ClassA());
    VX_STATE(tx.CWBreakInDelay());
    VX_STATE(tx.MaximumPowerMenu());
    VX_STATE(tx.MaximumPowerWatt());
    VX_STATE(tx.MicGain());
    VX_STATE(tx.Monitor());
    VX_STATE(tx.MonitorLevel());
    VX_STATE(tx.PowerControl());
    VX_STATE(tx.PowerControlWatt());
    VX_STATE(tx.Processor());
    VX_STATE(tx.ProcessorLevel());
    VX_STATE(tx.Vox());
    VX_STATE(tx.VoxDelay());
    VX_STATE(tx.VoxGain());
    VX_STATE(tx.VoxDelayPosition());
#undef VX_STATE_AB
#undef VX_STATE
    return out;
}

// The lines where two states differ, as "line: this | that"; empty when they agree.
inline QString StateDifferences(const QStringList& a, const QStringList& b)
{
    QStringList out;
    // The loop runs to the longer list. QStringList::value gives an empty string past the end, so
    // a missing line shows as empty on its side.
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i);
        const QString y = b.value(i);
        // From "cat.MOX()=0" and "cat.MOX()=1", the line is "cat.MOX()=0 | 1". If y is empty,
        // indexOf returns -1, so mid(0) also gives empty.
        if (x != y)
            out << x + QStringLiteral(" | ") + y.mid(y.indexOf(QLatin1Char('=')) + 1);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace vxtest
