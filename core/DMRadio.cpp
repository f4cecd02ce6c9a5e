/*
 * The radio module: it owns the radio's CAT serial port and the CAT engine, feeds the port's
 * received bytes to the engine, and turns the port's and engine's callbacks into this program's
 * events, menu action states, IPC updates and remote "A0:"/"SM:" lines. The port's condition is
 * kept in FRadioPortState, set on open, close and open errors. RadioPortState refines it with the
 * engine's liveness and the switched-off flag, and TellRadioPortState fires OnRadioPortState only
 * when that refined value changes. Settings come from and go to the application's ini store
 * through IniRead and IniWrite, and the global DMRadio points at the live instance.
 */
#include "core/DMRadio.h"

#include "core/DMApplication.h"
#include "core/IPCLink.h"
#include "core/RemoteLinks.h"
#include "core/cat/FTCATInterface.h"
#include "core/cat/GUISettings.h"
#include "core/cat/Presets.h"
#include "core/cat/RX.h"
#include "core/cat/TX.h"
#include "core/cat/Tuning.h"
#include "platform/SerialPort.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TDMRadio* DMRadio = nullptr;

namespace {

// Sections of the ini store that IniRead and IniWrite share; the remaining keys sit under
// TDMApplication::SectionUserInterface.
const QString SectionCOMPort = QStringLiteral("Client\\RadioCOMPort");
const QString SectionTransceiver = QStringLiteral("Client\\Transceiver");
const QString SectionBandmap = QStringLiteral("Client\\Bandmap");
const QString SectionPresets = QStringLiteral("Client\\Presets");
const QString SectionIPC = QStringLiteral("Client\\IPC");

// The key of preset mode m is PresetKeys[m] in the loops from pmCW to pmJT65, so the four entries
// follow the modes' values in order.
const char* const PresetKeys[4] = {"CW", "SSB", "RTTY", "JT"};

// The rates the settings offer; "Custom" has no fixed rate and keeps the port's present one.
const int32_t BaudRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Maps stored text to a rate. "Custom" in any case keeps `current`, and a listed rate is taken as
// is (" 19200 " trims to 19200). Anything else falls back to 9600, including an empty text or an
// unlisted number such as "31250".
int32_t BaudRateFromText(const QString& text, int32_t current)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0)
        return current;
    for (int32_t rate : BaudRates)
        if (t == QString::number(rate))
            return rate;
    return 9600;
}

// Only 1.5 and 2 stop bits get their own text; One and any other value are written as "1".
QString StopBitsToText(vx::SerialPort::StopBits s)
{
    switch (s) {
    case vx::SerialPort::StopBits::OneAndHalf: return QStringLiteral("1.5");
    case vx::SerialPort::StopBits::Two: return QStringLiteral("2");
    default: return QStringLiteral("1");
    }
}

// The reverse of StopBitsToText; an unknown or empty text gives one stop bit.
vx::SerialPort::StopBits StopBitsFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("1.5"))
        return vx::SerialPort::StopBits::OneAndHalf;
    if (t == QLatin1String("2"))
        return vx::SerialPort::StopBits::Two;
    return vx::SerialPort::StopBits::One;
}

} // namespace

// Sets the global first, then sets up the port and engine before anything can open the port.
TDMRadio::TDMRadio(QObject* parent)
    : QObject(parent)
{
    DMRadio = this;

    // The radios' CAT defaults: 38400 baud, 8 data bits, no parity, 2 stop bits, no flow
    // control, modem lines off.
    FRadioComPort = new vx::SerialPort(this);
    FRadioComPort->setBaudRate(38400);
    FRadioComPort->setDataBits(8);
    FRadioComPort->setParity(vx::SerialPort::Parity::None);
    FRadioComPort->setStopBits(vx::SerialPort::StopBits::Two);
    FRadioComPort->setFlowControl(vx::SerialPort::FlowControl::None);
    FRadioComPort->setRts(false);
    FRadioComPort->setDtr(false);
    // The port's events reach the module only through these handlers, which the destructor clears
    // again.
    FRadioComPort->OnAfterOpen = [this] { RadioComPortAfterOpen(); };
    FRadioComPort->OnAfterClose = [this] { RadioComPortAfterClose(); };
    FRadioComPort->OnError = [this](const QString& message) { RadioComPortError(message); };

    // The engine gets the port and a starting transceiver; IniRead later replaces the transceiver
    // with the stored one.
    FFTCATInterface = new TFTCATInterface(this);
    FFTCATInterface->SetCOMPort(FRadioComPort);
    FFTCATInterface->SetMyBands(QStringLiteral("1111111111110"));
    FFTCATInterface->SetTransceiverAsString(QStringLiteral("FT2000"));
    FFTCATInterface->OnCATCommandRX = [this](const QString& v) { DoFTCATCommandRX(v); };
    FFTCATInterface->OnCATCommandTX = [this](const QString& v) { DoFTCATCommandTX(v); };
    FFTCATInterface->OnDigitalMeterChange = [this](bool v) { DoFTCATDigitalMeterChange(v); };
    FFTCATInterface->OnIPCInformation = [this](TIPCInformation v) { DoFTCATIPCInformation(v); };
    FFTCATInterface->OnShowMeter = [this](bool v) { DoFTCATShowMeter(v); };
    // A radio that falls silent goes dark between its answers and commands.
    FFTCATInterface->OnRadioLiveChange = [this](bool) { TellRadioPortStateSoon(); };
    // Assigned after the engine exists, because every received byte count is handed to it at once.
    FRadioComPort->OnRxChar = [this](int count) { FFTCATInterface->DoRxChar(count); };

    // The actions must exist first: UpdateLoadPresetsActions dereferences the load actions.
    CreateActions();
    UpdateLoadPresetsActions();
}

TDMRadio::~TDMRadio()
{
    // Nothing is reported from a module that is going away.
    FRadioComPort->OnAfterOpen = nullptr;
    // The other handlers are cleared too, so deleting the port below cannot call back into a
    // module that is halfway destroyed.
    FRadioComPort->OnAfterClose = nullptr;
    FRadioComPort->OnRxChar = nullptr;
    FRadioComPort->OnError = nullptr;
    if (FIPCServer)
        FIPCServer->OnIPCStatus = nullptr;
    // The engine, which was given the port, is deleted before the port.
    delete FFTCATInterface;
    FFTCATInterface = nullptr;
    delete FRadioComPort;
    FRadioComPort = nullptr;
    if (DMRadio == this)
        DMRadio = nullptr;
}

// The same server again changes nothing. The old server's handler is detached so it no longer
// raises this module's OnIPCStatus. A null value only detaches.
void TDMRadio::SetIPCServer(TIPCServerLink* value)
{
    if (value == FIPCServer)
        return;
    if (FIPCServer)
        FIPCServer->OnIPCStatus = nullptr;
    FIPCServer = value;
    if (FIPCServer)
        FIPCServer->OnIPCStatus = [this] { Fire(OnIPCStatus); };
}

// --- Actions ----------------------------------------------------------------------------

QAction* TDMRadio::NewAction(const char* name, const char* category, const QString& caption, const char* shortcut)
{
    // Each action is a child of the module, named, tagged with its "Category" property and
    // collected in FActions. A null shortcut leaves it without one.
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setProperty("Category", QLatin1String(category));
    if (shortcut)
        a->setShortcut(QKeySequence(QLatin1String(shortcut)));
    FActions << a;
    return a;
}

void TDMRadio::CreateActions()
{
    TFTCATInterface* cat = FFTCATInterface;
    // Connects an action's triggered signal to a handler, with the module as context so the
    // connection ends with it.
    auto on = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };

    struct PresetAction {
        QAction** load;
        QAction** save;
        const char* loadName;
        const char* saveName;
        const char* caption;
        const char* shortcut;
    };
    // The index of each row becomes the actions' data, which the Execute handlers mask with 3 into
    // a TPresetMode. The rows must therefore stay in the order CW, SSB, RTTY, FT8/JT65.
    const PresetAction presets[4] = {
        {&LoadPresetsCWAction, &SavePresetsCWAction, "LoadPresetsCWAction", "SavePresetsCWAction", "&CW", "Ctrl+Shift+C"},
        {&LoadPresetsSSBAction, &SavePresetsSSBAction, "LoadPresetsSSBAction", "SavePresetsSSBAction", "&SSB", "Ctrl+Shift+S"},
        {&LoadPresetsRTTYAction, &SavePresetsRTTYAction, "LoadPresetsRTTYAction", "SavePresetsRTTYAction", "&RTTY",
         "Ctrl+Shift+R"},
        {&LoadPresetsJT65Action, &SavePresetsJT65Action, "LoadPresetsJT65Action", "SavePresetsJT65Action", "&FT8/JT65",
         "Ctrl+Shift+J"},
    };
    for (int i = 0; i < 4; ++i) {
        const PresetAction& p = presets[i];
        QAction* load = NewAction(p.loadName, "Presets", QStringLiteral("Load %1 Presets").arg(QLatin1String(p.caption)),
                                  p.shortcut);
        load->setData(i);
        // The lambda captures the action so the handler can read the mode from its data.
        on(load, [this, load] { LoadPresetsActionExecute(load); });
        *p.load = load;
    }
    // The save actions get no shortcut; only loading has one.
    for (int i = 0; i < 4; ++i) {
        const PresetAction& p = presets[i];
        QAction* save = NewAction(p.saveName, "Presets", QStringLiteral("Save %1 Presets").arg(QLatin1String(p.caption)));
        save->setData(i);
        on(save, [this, save] { SavePresetsActionExecute(save); });
        *p.save = save;
    }

    ShowMeterAction = NewAction("ShowMeterAction", "ShowMeter", QStringLiteral("Show Meter Information"));
    ShowMeterAction->setCheckable(true);
    ShowMeterAction->setChecked(true);
    // The action has toggled its own check mark when this runs.
    on(ShowMeterAction, [this, cat] {
        cat->PrepareTX();
        cat->SetShowMeter(ShowMeterAction->isChecked());
    });
    // The group keeps the digital and analog entries exclusive. Digital starts checked, and
    // IniRead and DoFTCATDigitalMeterChange set the marks from the engine later.
    auto* meterGroup = new QActionGroup(this);
    meterGroup->setObjectName(QStringLiteral("488"));
    MeterDigitalAction = NewAction("MeterDigitalAction", "ShowMeter", QStringLiteral("Digital Meter"));
    MeterDigitalAction->setCheckable(true);
    MeterDigitalAction->setChecked(true);
    MeterDigitalAction->setActionGroup(meterGroup);
    on(MeterDigitalAction, [cat] { cat->SetDigitalMeter(true); });
    MeterAnalogAction = NewAction("MeterAnalogAction", "ShowMeter", QStringLiteral("&Analog Meter"));
    MeterAnalogAction->setCheckable(true);
    MeterAnalogAction->setActionGroup(meterGroup);
    on(MeterAnalogAction, [cat] { cat->SetDigitalMeter(false); });

    // Hidden at creation; nothing here shows it.
    Band60mAction = NewAction("Band60mAction", "Tuning", QStringLiteral("&60m (5 MHz)"));
    Band60mAction->setVisible(false);
    on(Band60mAction, [cat] { cat->BandSelect(bd60); });
    BandDownAction = NewAction("BandDownAction", "Tuning", QStringLiteral("Band Down"), "Alt+F1");
    on(BandDownAction, [cat] { cat->BandDown(0); });
    BandUpAction = NewAction("BandUpAction", "Tuning", QStringLiteral("Band Up"), "Alt+F2");
    on(BandUpAction, [cat] { cat->BandUp(0); });

    ClarifierClearAction = NewAction("ClarifierClearAction", "Clarifier", QStringLiteral("Clear Clarifier"), "Ctrl+Z");
    on(ClarifierClearAction, [cat] { cat->ClarifierClear(); });
    ClarifierDownAction = NewAction("ClarifierDownAction", "Clarifier", QStringLiteral("Clarifier down"), "Shift+Down");
    on(ClarifierDownAction, [cat] {
        cat->PrepareTX();
        cat->SetClarifier(-10);
    });
    ClarifierUpAction = NewAction("ClarifierUpAction", "Clarifier", QStringLiteral("Clarifier up"), "Shift+Up");
    on(ClarifierUpAction, [cat] {
        cat->PrepareTX();
        cat->SetClarifier(10);
    });
    ClarifierRXAction = NewAction("ClarifierRXAction", "Clarifier", QStringLiteral("RX Clarifier on/off"), "Ctrl+F1");
    on(ClarifierRXAction, [cat] {
        cat->PrepareTX();
        cat->SetClarifierRX(!cat->ClarifierRX());
    });
    ClarifierTXAction = NewAction("ClarifierTXAction", "Clarifier", QStringLiteral("TX Clarifier on/off"), "Ctrl+F2");
    on(ClarifierTXAction, [cat] {
        cat->PrepareTX();
        cat->SetClarifierTX(!cat->ClarifierTX());
    });

    FrequencyAToBAction = NewAction("FrequencyAToBAction", "Tuning", QStringLiteral("Frequency VFO A to VFO B"), "Ctrl+F");
    on(FrequencyAToBAction, [cat] {
        cat->PrepareTX();
        cat->FrequencyAToB();
    });
    FrequencyBToAAction = NewAction("FrequencyBToAAction", "Tuning", QStringLiteral("Frequency VFO B to VFO A"), "Ctrl+G");
    on(FrequencyBToAAction, [cat] {
        cat->PrepareTX();
        cat->FrequencyBToA();
    });

    // Tuning resolution of one VFO: two step actions and five fixed steps in a group.
    struct ResolutionSet {
        const char* vfo;
        const char* stepDown;
        const char* stepUp;
        const char* shortcuts[5];
        QAction** actions[5];
    };
    const ResolutionSet sets[2] = {
        {"A", "Ctrl+Right", "Ctrl+Left", {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5"},
         {&ResolutionA1Action, &ResolutionA2Action, &ResolutionA3Action, &ResolutionA4Action, &ResolutionA5Action}},
        {"B", "Alt+Right", "Alt+Left", {"Ctrl+6", "Ctrl+7", "Ctrl+8", "Ctrl+9", "Ctrl+0"},
         {&ResolutionB1Action, &ResolutionB2Action, &ResolutionB3Action, &ResolutionB4Action, &ResolutionB5Action}},
    };
    const int32_t steps[5] = {1, 10, 100, 1000, 10000};
    const char* const stepCaptions[5] = {"1 Hz", "10 Hz", "100 Hz", "1 kHz", "10 kHz"};
    // For each VFO: a step-down and a step-up action bound to that VFO's resolution calls, then
    // five exclusive fixed steps.
    for (uint8_t vfo = 0; vfo < 2; ++vfo) {
        const ResolutionSet& s = sets[vfo];
        const QByteArray v(s.vfo);
        // Builds names such as "StepSizeDownAAction" and "StepSizeUpBAction" from the VFO letter.
        QAction* down = NewAction(("StepSizeDown" + v + "Action").constData(), "Resolution", QStringLiteral("Step size down"),
                                  s.stepDown);
        QAction* up = NewAction(("StepSizeUp" + v + "Action").constData(), "Resolution", QStringLiteral("Step size up"),
                                s.stepUp);
        if (vfo == 0) {
            StepSizeDownAAction = down;
            StepSizeUpAAction = up;
            on(down, [cat] { cat->Tuning()->ResolutionADown(); });
            on(up, [cat] { cat->Tuning()->ResolutionAUp(); });
        } else {
            StepSizeDownBAction = down;
            StepSizeUpBAction = up;
            on(down, [cat] { cat->Tuning()->ResolutionBDown(); });
            on(up, [cat] { cat->Tuning()->ResolutionBUp(); });
        }
        auto* group = new QActionGroup(this);
        group->setObjectName(vfo == 0 ? QStringLiteral("7001") : QStringLiteral("7003"));
        for (int i = 0; i < 5; ++i) {
            // Names run from "ResolutionA1Action" to "ResolutionB5Action". The data is the step in
            // Hz, so the third entry carries 100.
            QAction* a = NewAction(("Resolution" + v + QByteArray::number(i + 1) + "Action").constData(), "Resolution",
                                   QLatin1String(stepCaptions[i]), s.shortcuts[i]);
            a->setData(steps[i]);
            a->setCheckable(true);
            a->setActionGroup(group);
            // Both VFOs start on the 100 Hz entry.
            a->setChecked(steps[i] == 100);
            on(a, [cat, a, vfo] {
                const int32_t tag = a->data().toInt();
                // The data always comes from `steps` and is positive here. The handler passes the
                // VFO index (0 for A, 1 for B) with the step and keeps this entry checked.
                if (tag > 0) {
                    cat->Tuning()->SetResolution(vfo, tag);
                    a->setChecked(true);
                }
            });
            *s.actions[i] = a;
        }
    }

    SplitAction = NewAction("SplitAction", "Tuning", QStringLiteral("&Split"), "Ctrl+S");
    on(SplitAction, [cat] {
        cat->PrepareTX();
        // Toggles the transmit VFO: A becomes B, and any other value becomes A.
        cat->SetFunctionTX(cat->FunctionTX() == vfoA ? vfoB : vfoA);
    });
    SubRXAction = NewAction("SubRXAction", "Tuning", QStringLiteral("Sub RX on/off"), "Ctrl+F9");
    on(SubRXAction, [this] { SubRXActionExecute(); });
    SwapVFOAction = NewAction("SwapVFOAction", "Tuning", QStringLiteral("Swap &VFOs"), "F10");
    on(SwapVFOAction, [cat] { cat->SwapVFOs(); });
    TransmitAction = NewAction("TransmitAction", "Tuning", QStringLiteral("Transmit"));
    on(TransmitAction, [cat] {
        cat->PrepareTX();
        // Flips MOX to the opposite of the engine's present value.
        cat->SetMOX(!cat->MOX());
    });
    TuneADownAction = NewAction("TuneADownAction", "Tuning", QStringLiteral("Tune &down VFO A"), "Ctrl+Down");
    on(TuneADownAction, [cat] {
        cat->PrepareTX();
        cat->Tuning()->TuneDownA();
    });
    TuneAUpAction = NewAction("TuneAUpAction", "Tuning", QStringLiteral("Tune &up VFO A"), "Ctrl+Up");
    on(TuneAUpAction, [cat] {
        cat->PrepareTX();
        cat->Tuning()->TuneUpA();
    });
    TuneBDownAction = NewAction("TuneBDownAction", "Tuning", QStringLiteral("Tune down VFO B"), "Alt+Down");
    on(TuneBDownAction, [cat] {
        cat->PrepareTX();
        cat->Tuning()->TuneDownB();
    });
    TuneBUpAction = NewAction("TuneBUpAction", "Tuning", QStringLiteral("Tune up VFO B"), "Alt+Up");
    on(TuneBUpAction, [cat] {
        cat->PrepareTX();
        cat->Tuning()->TuneUpB();
    });
    VFOAToBAction = NewAction("VFOAToBAction", "Tuning", QStringLiteral("VFO A &to B"), "Ctrl+T");
    on(VFOAToBAction, [cat] { cat->VFOAToB(); });
    VFOBToAAction = NewAction("VFOBToAAction", "Tuning", QStringLiteral("VFO B to A"), "Shift+F10");
    on(VFOBToAAction, [cat] { cat->VFOBToA(); });

    // Menu entries of the main window; they have no handler here.
    FT2000Action = NewAction("FT2000Action", "Transceiver", QStringLiteral("FT-2000"));
    FT950Action = NewAction("FT950Action", "Transceiver", QStringLiteral("FT-950"));
    FTDX5000Action = NewAction("FTDX5000Action", "Transceiver", QStringLiteral("FT DX 5000"));
}

QAction* TDMRadio::LoadPresetsAction(TPresetMode mode) const
{
    // Any mode other than CW, SSB or RTTY maps to the FT8/JT65 action.
    switch (mode) {
    case pmCW: return LoadPresetsCWAction;
    case pmSSB: return LoadPresetsSSBAction;
    case pmRTTY: return LoadPresetsRTTYAction;
    default: return LoadPresetsJT65Action;
    }
}

void TDMRadio::UpdateLoadPresetsActions()
{
    // A load action is enabled only while its mode has a non-empty stored preset.
    for (int m = pmCW; m <= pmJT65; ++m)
        LoadPresetsAction(TPresetMode(m))->setEnabled(!FFTCATInterface->Presets()->Preset(TPresetMode(m)).isEmpty());
}

void TDMRadio::LoadPresetsActionExecute(QAction* action)
{
    // Masking with 3 keeps the mode within the four presets whatever number the action carries.
    FFTCATInterface->Presets()->LoadPresets(TPresetMode(action->data().toInt() & 3));
}

void TDMRadio::SavePresetsActionExecute(QAction* action)
{
    const auto mode = TPresetMode(action->data().toInt() & 3);
    FFTCATInterface->Presets()->SavePresets(mode);
    // Saving may create the first preset of this mode, so its load action is re-enabled from what
    // is now stored.
    LoadPresetsAction(mode)->setEnabled(!FFTCATInterface->Presets()->Preset(mode).isEmpty());
}

// Toggles the sub receiver. On the FT-950, main-on/sub-off, main-muted/sub-off and
// main-off/sub-muted all go to main off with the sub receiver on, and that state goes to sub
// muted. On other radios the sub receiver is switched on or off with the main receiver's state
// kept. States not listed are left unchanged.
void TDMRadio::SubRXActionExecute()
{
    TFTCATInterface* cat = FFTCATInterface;
    cat->PrepareTX();
    const TFunctionRX f = cat->FunctionRX();
    if (cat->Transceiver() == FT950) {
        // The FT-950's sub receiver only listens with the main receiver off.
        switch (f) {
        case frxARX_BOFF:
        case frxAMute_BOFF:
        case frxAOff_BMute: cat->SetFunctionRX(frxAOff_BRX); break;
        case frxAOff_BRX: cat->SetFunctionRX(frxAOff_BMute); break;
        default: break;
        }
        return;
    }
    switch (f) {
    case frxARX_BOFF: cat->SetFunctionRX(frxARX_BRX); break;
    case frxAMute_BOFF: cat->SetFunctionRX(frxAMute_BRX); break;
    case frxARX_BRX: cat->SetFunctionRX(frxARX_BOFF); break;
    case frxAMute_BRX: cat->SetFunctionRX(frxAMute_BOFF); break;
    default: break;
    }
}

// --- Engine events -----------------------------------------------------------------------

void TDMRadio::DoFTCATCommandTX(const QString& Value)
{
    // The face's POWER key: a switched-off radio keeps silent, and is off until it says it is on.
    if (Value == QLatin1String("PS0;")) {
        // A switched-off radio keeps silent, so the state report is scheduled rather than waiting
        // for an answer.
        FSwitchedOff = true;
        TellRadioPortStateSoon();
    }
    // Fired after the flag is set, so handlers see the radio as switched off already.
    Fire(FT2KCATCommandTXEvent, Value);
}

void TDMRadio::DoFTCATCommandRX(const QString& Value)
{
    // Answers relayed by a server come in here too; only the port's own count as the radio's.
    if (FRadioComPort->connected()) {
        // Only the radio's own power answers set or clear the switched-off flag that
        // RadioPortState uses.
        if (Value == QLatin1String("PS0;"))
            FSwitchedOff = true;
        else if (Value == QLatin1String("PS1;"))
            FSwitchedOff = false;
        // Told once the engine has taken the answer: whether it came from a radio that is on.
        if (FRadioPortState == rpsNoAnswer)
            FRadioPortState = rpsAnswering;
        TellRadioPortStateSoon();
    }
    Fire(FT2KCATCommandRXEvent, Value);
    // In the server role, every answer the engine takes is broadcast to the clients as an "A0:"
    // line.
    if (FServer && FDM && FDM->IsServerRole())
        FServer->ServerBroadcastMessage(QStringLiteral("A0:") + Value);
}

void TDMRadio::DoFTCATShowMeter(bool Value)
{
    // The check mark follows the engine. The state is mirrored to the other side as "SM:1" or
    // "SM:0": a server broadcasts it to all clients, a client sends it to its server, and the
    // local role sends nothing.
    ShowMeterAction->setChecked(Value);
    const QString line = QStringLiteral("SM:") + QLatin1Char(Value ? '1' : '0');
    switch (ApplicationType()) {
    case isLocalAndRemoteServer:
    case isRemoteServer:
        if (FServer)
            FServer->ServerBroadcastMessage(line);
        break;
    case isRemoteClient:
        if (FClient)
            FClient->Send(line);
        break;
    case isLocal: break;
    }
}

void TDMRadio::DoFTCATDigitalMeterChange(bool Value)
{
    // Both marks are set explicitly so they match the engine even when the change came from the
    // radio rather than from the menu.
    MeterAnalogAction->setChecked(!Value);
    MeterDigitalAction->setChecked(Value);
}

void TDMRadio::DoFTCATIPCInformation(TIPCInformation Value)
{
    // Without an IPC server, engine updates are dropped.
    if (!FIPCServer)
        return;
    const TFTCATInterface* cat = FFTCATInterface;
    // Each item pushes the engine's current value of that one field to the IPC server.
    switch (Value) {
    case ipcFrequencyA: FIPCServer->SetFrequencyA(cat->FrequencyA()); break;
    case ipcFrequencyB: FIPCServer->SetFrequencyB(cat->FrequencyB()); break;
    case ipcModeA: FIPCServer->SetModeA(uint8_t(cat->ModeA())); break;
    case ipcModeB: FIPCServer->SetModeB(uint8_t(cat->ModeB())); break;
    case ipcPowerLevel: FIPCServer->SetPowerLevel(cat->TX()->PowerControlWatt()); break;
    case ipcPowerSwitch: FIPCServer->SetPowerSwitch(cat->PowerSwitch()); break;
    case ipcSplit: FIPCServer->SetSplit(cat->Split()); break;
    case ipcTX: FIPCServer->SetTX(cat->TXSet() == 2); break;
    }
}

// --- Port events -------------------------------------------------------------------------

void TDMRadio::RadioComPortAfterOpen()
{
    // A fresh open forgets any lost port and any switched-off state. It reports no answer until
    // the radio replies, and puts the engine offline only if the port really is connected.
    FLostPort.clear();
    FSwitchedOff = false;
    SetRadioPortState(rpsNoAnswer);
    if (FRadioComPort->connected())
        FFTCATInterface->SetComState(csOffline);
    Fire(RadioComPortEvent, comOpen);
}

void TDMRadio::RadioComPortAfterClose()
{
    // lost() tells a vanished device from a deliberate close. The name is kept so
    // RadioComPortError can recognise later failed opens of the same device.
    const bool lost = FRadioComPort->lost();
    if (lost)
        FLostPort = FRadioComPort->port();
    FSwitchedOff = false;
    SetRadioPortState(lost ? rpsLost : rpsClosed);
    Fire(RadioComPortEvent, comClosed);
    // The engine drops CAT after listeners have heard of the close.
    FFTCATInterface->SetCAT(false);
    // An unplugged radio (or its USB adapter) comes back under the same name: the engine waits
    // for it.
    if (lost)
        FFTCATInterface->COMPortLost();
}

void TDMRadio::RadioComPortError(const QString& message)
{
    // Errors of an open port are left to the port (a lost device closes it).  A port that
    // could not be opened is told to the user, who would otherwise see no radio and no reason.
    if (!FRadioComPort->connected()) {
        qWarning("CAT port %s cannot be opened: %s", qPrintable(FRadioComPort->port()), qPrintable(message));
        // For a device that was lost and is still missing, the state stays rpsLost instead of
        // becoming rpsMissing. For example, an unplugged adapter whose reopen fails because it is
        // absent stays "lost". A failure on another name, or for another reason, becomes
        // rpsMissing or rpsOpenFailed.
        const bool waiting = FRadioPortState == rpsLost && FRadioComPort->port() == FLostPort;
        if (!(waiting && FRadioComPort->missing()))
            SetRadioPortState(FRadioComPort->missing() ? rpsMissing : rpsOpenFailed);
        // Fired for every failed open, even when the state itself did not change.
        Fire(RadioComPortEvent, ComError);
    }
}

TRadioPortState TDMRadio::RadioPortState() const
{
    // A closed port with no name is reported as not set, whatever state was stored last.
    if (!FRadioComPort->connected() && FRadioComPort->port().isEmpty())
        return rpsNotSet;
    // Something answers, but the face stays dark: no "connected" while it does.
    if (FRadioPortState == rpsAnswering && !FFTCATInterface->RadioLive())
        return FSwitchedOff ? rpsSwitchedOff : rpsNoAnswer;
    return FRadioPortState;
}

void TDMRadio::SetRadioPortState(TRadioPortState value)
{
    // Only a real change is stored and told; the teller then checks the refined value again.
    if (value == FRadioPortState)
        return;
    FRadioPortState = value;
    TellRadioPortState();
}

void TDMRadio::TellRadioPortState()
{
    // Compares the refined state, not the stored one, so changes coming only from engine liveness
    // or the switched-off flag are told once and repeats are not.
    const TRadioPortState now = RadioPortState();
    if (now == FToldRadioPortState)
        return;
    FToldRadioPortState = now;
    Fire(OnRadioPortState);
}

void TDMRadio::TellRadioPortStateSoon()
{
    // Several calls in one pass of the event loop lead to a single queued report. The flag is
    // cleared before telling, so calls made meanwhile can schedule another. Being queued, the
    // report runs after the caller, for example the engine, has finished with the answer.
    if (FTellPending)
        return;
    FTellPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FTellPending = false;
            TellRadioPortState();
        },
        Qt::QueuedConnection);
}

// --- Settings ----------------------------------------------------------------------------

void TDMRadio::IniRead()
{
    // Without the application object there is no ini store, and the current settings stay.
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    TFTCATInterface* cat = FFTCATInterface;
    vx::SerialPort* port = FRadioComPort;

    // An empty stored name leaves the port unset, which RadioPortState reports as rpsNotSet.
    port->setPort(ini.ReadString(SectionCOMPort, QStringLiteral("Port"), QString()));
    // The default is the port's present rate, so a missing key keeps 38400 from the constructor. A
    // stored "Custom" also keeps it, and an unknown text such as "31250" gives 9600.
    port->setBaudRate(BaudRateFromText(
        ini.ReadString(SectionCOMPort, QStringLiteral("BaudRate"), QString::number(port->baudRate())), port->baudRate()));
    port->setStopBits(StopBitsFromText(ini.ReadString(SectionCOMPort, QStringLiteral("StopBits"), StopBitsToText(port->stopBits()))));
    port->setRts(ini.ReadBool(SectionCOMPort, QStringLiteral("RTS"), false));

    // The transceiver is read before the meter default below, which depends on it.
    cat->SetTransceiverAsString(ini.ReadString(TDMApplication::SectionUserInterface, QStringLiteral("Transceiver"), QString()));
    // Outside received mode: a stored identification that differs makes the engine ask the
    // radio instead of taking it over.
    cat->SetCmdRcvd(false);
    cat->SetIdentification(ini.ReadString(TDMApplication::SectionUserInterface, QStringLiteral("TransceiverID"), QString()));
    cat->SetTransceiverAutoDetect(ini.ReadBool(TDMApplication::SectionUserInterface, QStringLiteral("AutoDetect"), true));
    cat->SetClarifierRange(ini.ReadInteger(TDMApplication::SectionUserInterface, QStringLiteral("ClarifierRange"), 9999));
    // Unless a value is stored, the meter is digital on every transceiver except the FTDX5000.
    cat->SetDigitalMeter(ini.ReadBool(TDMApplication::SectionUserInterface, QStringLiteral("DigitalMeter"), cat->Transceiver() != FTDX5000));
    MeterAnalogAction->setChecked(!cat->DigitalMeter());
    MeterDigitalAction->setChecked(cat->DigitalMeter());
    cat->SetShowMeter(ini.ReadBool(TDMApplication::SectionUserInterface, QStringLiteral("ShowMeter"), true));

    cat->RX()->SetContourGain(ini.ReadInteger(SectionTransceiver, QStringLiteral("ContourGain"), -15));

    const QString vfo = ini.ReadString(SectionBandmap, QStringLiteral("BandmapVFO"), QStringLiteral("A"));
    // Any stored text other than "B" selects VFO A.
    cat->GUISettings()->SetBandmapVFO(vfo == QLatin1String("B") ? vfoB : vfoA);

    // A missing key gives an empty preset, which leaves that mode's load action disabled after the
    // update below.
    for (int m = pmCW; m <= pmJT65; ++m)
        cat->Presets()->SetPreset(TPresetMode(m), ini.ReadString(SectionPresets, QLatin1String(PresetKeys[m]), QString()));
    UpdateLoadPresetsActions();

    // Without the IPC server the stored switch stays as it is in the file.
    if (FIPCServer)
        FIPCServer->SetEnabled(ini.ReadBool(SectionIPC, QStringLiteral("IPCServer"), false));
}

void TDMRadio::IniWrite()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    const TFTCATInterface* cat = FFTCATInterface;
    const vx::SerialPort* port = FRadioComPort;

    // Writes the same keys IniRead reads. The baud rate is written as a number, so a stored
    // "Custom" is replaced by the port's actual rate.
    ini.WriteString(SectionCOMPort, QStringLiteral("Port"), port->port());
    ini.WriteString(SectionCOMPort, QStringLiteral("BaudRate"), QString::number(port->baudRate()));
    ini.WriteString(SectionCOMPort, QStringLiteral("StopBits"), StopBitsToText(port->stopBits()));
    ini.WriteBool(SectionCOMPort, QStringLiteral("RTS"), port->rts());

    ini.WriteString(TDMApplication::SectionUserInterface, QStringLiteral("Transceiver"), cat->TransceiverAsString());
    ini.WriteString(TDMApplication::SectionUserInterface, QStringLiteral("TransceiverID"), cat->Identification());
    ini.WriteBool(TDMApplication::SectionUserInterface, QStringLiteral("AutoDetect"), cat->TransceiverAutoDetect());
    ini.WriteInteger(TDMApplication::SectionUserInterface, QStringLiteral("ClarifierRange"), cat->ClarifierRange());
    ini.WriteBool(TDMApplication::SectionUserInterface, QStringLiteral("DigitalMeter"), cat->DigitalMeter());
    ini.WriteBool(TDMApplication::SectionUserInterface, QStringLiteral("ShowMeter"), cat->ShowMeter());

    ini.WriteInteger(SectionTransceiver, QStringLiteral("ContourGain"), cat->RX()->ContourGain());
    ini.WriteString(SectionBandmap, QStringLiteral("BandmapVFO"),
                    cat->GUISettings()->BandmapVFO() == vfoB ? QStringLiteral("B") : QStringLiteral("A"));

    // The presets are written in the same mode order as they are read, so each lands under its own
    // key.
    for (int m = pmCW; m <= pmJT65; ++m)
        ini.WriteString(SectionPresets, QLatin1String(PresetKeys[m]), cat->Presets()->Preset(TPresetMode(m)));

    // As in IniRead, the IPC switch is touched only when a server exists; otherwise the value in
    // the file stays.
    if (FIPCServer)
        ini.WriteBool(SectionIPC, QStringLiteral("IPCServer"), FIPCServer->Enabled());
}
