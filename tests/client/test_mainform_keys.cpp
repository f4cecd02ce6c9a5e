// The main window's menu, its keys as the window system delivers them, the key hook of the CW
// and QSO entry panels, wheel tuning, the Transmit and Clear keys and Enter Frequency, with the
// program's own modules and the radio simulator.
#include "tests/client/MainFormRig.h"

#include "client/widgets/EnterFrequency.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "log/DMLog.h"
#include "log/QRZInterface.h"
#include "log/widgets/LogbookPanelVST.h"
#include "remote/DMClient.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace clienttest;

namespace {

// The menu as the window's own description of it lays it out.
const char* const ExpectedMenu = R"(&File
  ClientConnectAction Ctrl+C
  ClientChooseAction
    RemoteBaseConnectAction1
    RemoteBaseConnectAction2
    RemoteBaseConnectAction3
    RemoteBaseConnectAction4
    RemoteBaseConnectAction5
    RemoteBaseConnectAction6
  -
  TransceiverMenuAction
  TXAudioSettingsAction
  -
  SettingsAction Ctrl+Alt+S
  SettingsExportAction
  SettingsImportAction
  -
  ExitAction
Co&ntrols
  StatusRequestAction
  ShowMeterAction
  Meter
    MeterDigitalAction
    MeterAnalogAction
  -
  BandmapAction Ctrl+A
  VFOBAction Ctrl+B
  -
  PowerControlAction Ctrl+P
  MicGainAction Ctrl+M
  FilterWidthAction Ctrl+W
  IFShiftAction Ctrl+I
  ClarifierAction Ctrl+R
T&uning
  TuneAUpAction Ctrl+Up
  TuneADownAction Ctrl+Down
  Dial step size
    StepSizeDownAAction Ctrl+Right
    StepSizeUpAAction Ctrl+Left
    -
    ResolutionA1Action Ctrl+1
    ResolutionA2Action Ctrl+2
    ResolutionA3Action Ctrl+3
    ResolutionA4Action Ctrl+4
    ResolutionA5Action Ctrl+5
  -
  TuneBUpAction Alt+Up
  TuneBDownAction Alt+Down
  Dial step size
    StepSizeDownBAction Alt+Right
    StepSizeUpBAction Alt+Left
    -
    ResolutionB1Action Ctrl+6
    ResolutionB2Action Ctrl+7
    ResolutionB3Action Ctrl+8
    ResolutionB4Action Ctrl+9
    ResolutionB5Action Ctrl+0
  -
  SplitAction Ctrl+S
  VFOAToBAction Ctrl+T
  VFOBToAAction Shift+F10
  FrequencyAToBAction Ctrl+F
  FrequencyBToAAction Ctrl+G
  SwapVFOAction F10
  SubRXAction Ctrl+F9
  TransmitAction F12
  -
  ClarifierRXAction Ctrl+F1
  ClarifierTXAction Ctrl+F2
  ClarifierDownAction Shift+Down
  ClarifierUpAction Shift+Up
  ClarifierClearAction Ctrl+Z
  -
  BandDownAction Alt+F1
  BandUpAction Alt+F2
  EnterFrequencyAction Ctrl+Shift+Return
  Band60mAction
  -
  Load Presets
    LoadPresetsCWAction Ctrl+Shift+C
    LoadPresetsSSBAction Ctrl+Shift+S
    LoadPresetsRTTYAction Ctrl+Shift+R
    LoadPresetsJT65Action Ctrl+Shift+J
  Save Presets
    SavePresetsCWAction
    SavePresetsSSBAction
    SavePresetsRTTYAction
    SavePresetsJT65Action
CW Key&board
  CWBuffer1Action Alt+1
  CWBuffer2Action Alt+2
  CWKeyboardAction Alt+K
  CWSpeedAction Alt+V
  CWSpeedDownAction Alt+F9
  CWSpeedUpAction Alt+F10
RTT&Y
  RTTYClearRXAction Ctrl+Shift+A
  RTTYClearTXAction Ctrl+Shift+B
  RTTYTXFocusAction Alt+R
&Messages
  Message1Action F1
  Message2Action F2
  Message3Action F3
  Message4Action F4
  Message5Action F5
  Message6Action F6
  Message7Action F7
  Message8Action F8
  Message9Action F9
  Message10Action Ins
  Message11Action
  EscapeAction Esc
  SetMessagesAction
    SetMessage1Action Shift+F1
    SetMessage2Action Shift+F2
    SetMessage3Action Shift+F3
    SetMessage4Action Shift+F4
    SetMessage5Action Shift+F5
    SetMessage6Action Shift+F6
    SetMessage7Action Shift+F7
    SetMessage8Action Shift+F8
    SetMessage9Action Shift+F9
    SetMessage10Action Shift+Ins
    SetMessage11Action Shift++
  -
  PlaybackWindowAction Ctrl+Shift+P
  Playback1Action
  Playback2Action
  Playback3Action Ctrl+F3
  Playback4Action Ctrl+F4
  Playback5Action Ctrl+F5
&Log
  NewLogAction
  OpenLogAction
  Options
    RegularLoggingAction
    -
    ContestLoggingAction
    IncrementSerialNumbersTXAction
    NumbersOnlySerialTXAction
    NumbersOnlySerialRXAction
    ContestSetCQZoneAction
    ContestSetUSStateAction
    -
    ShowGridLocatorAction
    ShowUSStateAction
    ShowQSLAction
    ShowQSLLoTWAction
    ShowQSLeQSLAction
  -
  LogQSOAction
  ClearAction F11
  ClearLogFilterAction Shift+F11
  LogShowAction Ctrl+L
  AddSpotToBandmapAction Ctrl+Return
  QRZLookupAction Ctrl+Q
  -
  ExportLoTWAction
  LoTWDownloadAction
  -
  ExporteQSLAction
  -
  ExportADIFAction
  ExportCabrilloAction
  ImportADIFAction
  -
  DownloadDataFilesAction
&DX Cluster
  DXClusterConnectAction
  DXCSendCommandAction Alt+T
  SendSpotAction Alt+F3
  Command1Action
  Command2Action
  Command3Action
&Window
  DXClusterAction
  DXSpotsAction Ctrl+X
  BandmapAction Ctrl+A
  LogShowAction Ctrl+L
  LogStatisticsAction Ctrl+J
  -
  PlaybackWindowAction Ctrl+Alt+P
  CWPanelAction Ctrl+Alt+C
  MessagePanelAction Ctrl+Alt+M
  LogWindowAction Ctrl+Alt+L
  RTTYPanelAction Ctrl+Alt+R
  RCMPanelAction Ctrl+Alt+O
  YaesuRotatorAction Ctrl+Alt+Y
  -
  FlexControlAction
  -
  View...
    ViewBasicAction
    ViewCompactAction
    ViewWideAction
&Help
  CATMonitorAction
  -
  HelpWebsiteAction
  HelpOnlineDocAction
  -
  AboutAction)";

// A key as the window system delivers it to the focused widget, shortcuts first.
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // With no widget given, QTest aims the click at the keyboard grabber, else an active popup's
    // focus widget, else the application's focus widget, so each test sets the focus before it
    // presses; the cast to QWidget* picks that overload over the QWindow* one, which a bare
    // nullptr would leave ambiguous.
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, mods);
}

TEST_F(MainFormRig, TheMenuHoldsEveryActionInItsPlace)
{
    // Store writes the settings and CreateAndStart builds and starts the window; the dump, joined
    // with newlines, must equal ExpectedMenu character for character, so any added, moved or
    // renamed action or changed key needs that string changed too.
    Store();
    CreateAndStart();
    EXPECT_EQ(Form->MenuDump().join('\n').toStdString(), std::string(ExpectedMenu));
}

TEST_F(MainFormRig, NoTwoLiveActionsShareAKey)
{
    // Each role enables and shows its own set of actions, so the check runs once as a local
    // station and once as a remote client; Destroy at the end of each pass frees the window before
    // the next Store.
    for (TApplicationType role : {isLocal, isRemoteClient}) {
        SCOPED_TRACE(int(role));
        Store(role);
        CreateAndStart();
        QHash<QString, QAction*> owners;
        QStringList clashes;
        // A std::function is used because the lambda calls itself for every submenu; the submenu
        // is walked before the action's own keys are checked, so a menu action that also carries
        // keys still counts.
        std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                if (a->menu())
                    collect(a->menu()->actions());
                // Disabled or hidden actions, and those whose shortcut is scoped to a widget,
                // never fire from the window, so only live window-wide keys can clash.
                if (!a->isEnabled() || !a->isVisible() || a->shortcutContext() != Qt::WindowShortcut)
                    continue;
                for (const QKeySequence& key : a->shortcuts()) {
                    // owners maps each key's text to the last action seen with it, and the
                    // reference lets one lookup both test and record; an action listed twice, as
                    // BandmapAction is under Controls and Window, meets itself and is no clash.
                    QAction*& owner = owners[key.toString()];
                    if (owner && owner != a)
                        clashes << key.toString() + ": " + owner->objectName() + ", " + a->objectName();
                    owner = a;
                }
            }
        };
        // Both the actions added to the window itself and those reached from the menu bar are
        // walked, since a key bound on either can fire.
        collect(Form->actions());
        collect(Form->menuBar()->actions());
        EXPECT_TRUE(clashes.isEmpty()) << clashes.join('\n').toStdString();
        Destroy();
    }
}

TEST_F(MainFormRig, SharedKeysGoToTheFirstMenuItem)
{
    Store();
    Radio->setMode(vfoA, mdUSB);
    CreateAndStart();
    // Waits until the simulator has been asked for mode and clarifier, so the keys below act on a
    // radio whose USB mode and RX clarifier (off) are known.
    ASSERT_TRUE(RadioSays("MD02;RT0;"));
    // The status bar panel edits no text, so every key below goes to the window's shortcuts and
    // not to an edit field.
    Form->StatusBarPanel5->setFocus();
    // Start-up polling is cleared away so the checks see only commands the keys caused.
    Radio->clearCommands();
    // Ctrl+F1 is the RX clarifier; the first two playback channels keep their menu items.
    Press(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(RadioCommands("RT1").contains("RT1"));
    Press(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(RadioCommands("PB03").contains("PB03"));
    // Ctrl+F3 must start playback channel 3 alone; no PB01 may go out alongside it.
    EXPECT_FALSE(Radio->commands().contains("PB01"));
    // Ctrl+Alt+C switches the CW keyboard, Ctrl+Shift+C loads the CW presets.
    ASSERT_FALSE(Form->CWPanel->isHidden());
    // The same chord hides and then shows the panel again, so it is visible for the preset checks
    // that follow.
    Press(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(Form->CWPanel->isHidden());
    Press(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(Form->CWPanel->isHidden());
    QAction* loadCW = Modules->Radio()->LoadPresetsCWAction;
    // The spy counts triggers of the radio module's CW preset action instead of looking for the
    // presets' effect on the radio.
    QSignalSpy presets(loadCW, &QAction::triggered);
    for (bool stored : {false, true}) {
        // The presets load only once some are stored; the key never switches the keyboard.
        loadCW->setEnabled(stored);
        // Disabled, the action must not fire; enabled, it fires exactly once per press, and in
        // both passes the CW panel stays shown.
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(presets.count(), stored ? 1 : 0);
        EXPECT_FALSE(Form->CWPanel->isHidden());
    }
    // Ctrl+Alt+S opens the settings.
    int settings = 0;
    // The window calls this factory to make its settings dialog; this one counts calls and returns
    // a double that reports Rejected, so no real dialog blocks the test and no settings change.
    Form->SettingsDlg = [&] {
        ++settings;
        auto dlg = std::make_unique<SettingsDlgDouble>();
        dlg->Result = QDialog::Rejected;
        return dlg;
    };
    Press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    // One call proves Ctrl+Alt+S reached the settings action exactly once.
    EXPECT_EQ(settings, 1);
}

TEST_F(MainFormRig, EditingKeysEditInTextFieldsAndRunActionsElsewhere)
{
    // A client with a station to connect to: Ctrl+C is its connect key.
    Store(isRemoteClient, FT2000, [](TIniStore& ini) { StoreStation(ini); });
    CreateAndStart();
    QAction* connect = Modules->Client()->ClientConnectAction;
    ASSERT_TRUE(connect->isEnabled());
    // The spy tells whether Ctrl+C was taken by an edit field or reached the connect shortcut.
    QSignalSpy connects(connect, &QAction::triggered);

    QLineEdit* call = Form->LogPanel->CallEdit;
    call->setFocus();
    call->setText("DL1ABC");
    call->selectAll();
    // With the call field focused and its text selected, Ctrl+C copies: the clipboard holds the
    // call and the connect action stays untouched.
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "DL1ABC");
    EXPECT_EQ(connects.count(), 0);
    Press(Qt::Key_A, Qt::ControlModifier); // selects, does not switch to the band map
    EXPECT_NE(Form->PageControl1->currentWidget(), Form->TabSheetBandmap);
    // Ctrl+X, also the DX spots key, cuts the selection and empties the field, and Shift+Insert
    // pastes it back, so the clipboard round trip shows both keys stayed inside the edit.
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(call->text(), "");
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(call->text(), "DL1ABC");

    // The log grid's own copy wins there too.
    Form->LogShowAction->trigger();
    Form->LogbookPanel->VST()->setFocus();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(connects.count(), 0);

    // Only from a widget that edits no text does Ctrl+C reach the connect action, once.
    Form->StatusBarPanel5->setFocus();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(connects.count(), 1);
}

TEST_F(MainFormRig, TabCyclesTheCWFields)
{
    Store();
    CreateAndStart();
    TCWPanel* cw = Form->CWPanel;
    // Each case names the field focused, the modifiers held and the widget the focus must end in.
    struct Case {
        QWidget* from;
        Qt::KeyboardModifiers mods;
        QWidget* to;
    };
    // Tab runs send field, first memo, second memo and back to the send field; Shift+Tab runs the
    // other way; Ctrl+Tab from the first memo leaves the focus where it is.
    for (const Case c : {Case{cw->CWSendEdit, Qt::NoModifier, cw->CWMemo1}, Case{cw->CWMemo1, Qt::NoModifier, cw->CWMemo2},
                         Case{cw->CWMemo2, Qt::NoModifier, cw->CWSendEdit},
                         Case{cw->CWSendEdit, Qt::ShiftModifier, cw->CWMemo2},
                         Case{cw->CWMemo1, Qt::ControlModifier, cw->CWMemo1}}) {
        SCOPED_TRACE(c.from->objectName().toStdString());
        c.from->setFocus();
        const QString before = cw->CWMemo1->toPlainText();
        // Qt reports Shift+Tab as Key_Backtab, so the key is picked from the modifiers to match
        // what the window system sends.
        Press(c.mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, c.mods);
        EXPECT_EQ(QApplication::focusWidget(), c.to);
        // Used up: no tab reaches a memo.
        EXPECT_EQ(cw->CWMemo1->toPlainText(), before);
    }
    // The last case ends in the first memo, and the window records it as the last active field.
    EXPECT_EQ(Form->LastActiveControl(), TMainForm::afCWMemo1);
}

TEST_F(MainFormRig, EnterAndKeypadPlusLogFromTheQSOEntry)
{
    Store(isLocal, FT2000, [this](TIniStore& ini) { StoreLog(ini); });
    CreateAndStart();
    TLogPanel* log = Form->LogPanel;
    // Logging needs the log loaded, so Enter is pressed only once loading has ended.
    ASSERT_TRUE(vxtest::waitUntil([&] { return !Modules->Log()->LogInterface()->LogIsLoading(); }));
    // Message 11 has no key of its own in the menu; the keypad plus in the call field must trigger
    // it as well as log the contact.
    QSignalSpy message11(Modules->Messages()->MessageAction(11), &QAction::triggered);
    // The field is cleared first so no earlier text remains, and keyClicks types each character as
    // its own key event, as the hook sees typing.
    const auto typeCall = [&](const QString& call) {
        log->CallEdit->clear();
        log->CallEdit->setFocus();
        QTest::keyClicks(log->CallEdit, call);
    };

    typeCall("DL1ABC");
    // Shift+Return must not log: the call stays in the field and is absent from the log.
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(LogText().contains("DL1ABC"));
    EXPECT_EQ(log->CallEdit->text(), "DL1ABC");
    // Plain Return logs the contact and empties the call field for the next one.
    Press(Qt::Key_Return);
    EXPECT_TRUE(LogText().contains("DL1ABC"));
    EXPECT_EQ(log->CallEdit->text(), "");

    typeCall("K1ABC");
    // The keypad plus logs like Enter and also sends message 11, both from one press.
    Press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(message11.count(), 1);
    EXPECT_TRUE(LogText().contains("K1ABC"));
    EXPECT_EQ(log->CallEdit->text(), "");

    // A frequency typed into the call field tunes the radio, inside the band it is on.
    ASSERT_TRUE(RadioSays("FA14074000;"));
    // With VFO A at 14074000 Hz, the typed 14025 is taken in kHz: 14025 × 1000 = 14025000 Hz, sent
    // as FA14025000, and nothing reaches the log.
    typeCall("14025");
    Radio->clearCommands();
    Press(Qt::Key_Return);
    EXPECT_TRUE(RadioCommands("FA14025000").contains("FA14025000"));
    EXPECT_FALSE(LogText().contains("14025"));

    // Elsewhere the keypad plus is a plus.
    Form->CWPanel->CWSendEdit->setFocus();
    // The event's text '+' is passed because the edit inserts the event's text; outside the call
    // field the keypad plus just types a plus.
    QTest::keyClick(Form->CWPanel->CWSendEdit, Qt::Key_Plus, Qt::KeypadModifier, '+');
    EXPECT_EQ(Form->CWPanel->CWSendEdit->text(), "+");
}

// With no log named in the settings, Enter in the entry logs nothing and says why.
TEST_F(MainFormRig, EnterWithNoLogOpenSaysSo)
{
    Store();
    CreateAndStart();
    TLogPanel* log = Form->LogPanel;
    log->CallEdit->setFocus();
    QTest::keyClicks(log->CallEdit, "DL1ABC");
    Press(Qt::Key_Return);
    // The panel's message label is found by its object name; the call is kept in the field so it
    // can be logged once a log is open.
    auto* message = log->findChild<QLabel*>(QStringLiteral("LogEventLabel"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "No log book open");
    EXPECT_EQ(log->CallEdit->text(), "DL1ABC");
}

TEST_F(MainFormRig, CtrlQAsksTheCallbookForTheCallInTheEntry)
{
    Store(isLocal, FT2000, [this](TIniStore& ini) { StoreLog(ini); });
    CreateAndStart();
    TQRZInterface* qrz = Modules->Log()->QRZInterface();
    EXPECT_FALSE(Form->QRZLookupAction->isVisible());
    // The lookup action is shown only while the callbook is in use, so it must become visible
    // before Ctrl+Q can fire.
    qrz->SetUseQRZ(true);
    EXPECT_TRUE(Form->QRZLookupAction->isVisible());
    Form->LogPanel->CallEdit->setFocus();
    QTest::keyClicks(Form->LogPanel->CallEdit, "VP2E/K1ABC");
    Press(Qt::Key_Q, Qt::ControlModifier);
    // No user name stored: the login fails at once and the entry says why.
    EXPECT_EQ(qrz->QRZRecord()->CallsignRequest(), "K1ABC");
    auto* message = Form->LogPanel->findChild<QLabel*>(QStringLiteral("LogEventLabel"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "QRZ.COM Username and/or Password is empty");
}

TEST_F(MainFormRig, TheHookIdlesWhileAnotherWindowIsActive)
{
    Store(isLocal, FT2000, [this](TIniStore& ini) { StoreLog(ini); });
    CreateAndStart();
    Form->LogPanel->CallEdit->setText("DL1ABC");
    QWidget other;
    other.show();
    // Activation can arrive later through the event loop, so the test waits until the other window
    // is really the active one.
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(vxtest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent hands the Return straight to the call field, past any shortcut; with the main
    // window inactive, the hook must neither log it nor clear the call.
    QApplication::sendEvent(Form->LogPanel->CallEdit, &enter);
    EXPECT_FALSE(LogText().contains("DL1ABC"));
    EXPECT_EQ(Form->LogPanel->CallEdit->text(), "DL1ABC");
}

TEST_F(MainFormRig, F12KeysTheRadioOrSendsRTTY)
{
    Store(isLocal, FT2000, [](TIniStore& ini) { ini.WriteBool("Client\\Panels\\RTTY", "Visible", true); });
    Radio->setMode(vfoA, mdFSK);
    CreateAndStart();
    // The radio is in FSK, mode 06, and the test waits until it has been asked for mode and the MX
    // state (off).
    ASSERT_TRUE(RadioSays("MD06;MX0;"));
    Form->StatusBarPanel5->setFocus();
    Radio->clearCommands();
    int rttyTX = 0;
    // The RTTY panel's transmit callback is counted to tell which path F12 took.
    Form->RTTYPanel->OnMMTTYTX = [&rttyTX] { ++rttyTX; };
    // The RTTY panel shows, but the MMTTY engine is not in use: the radio is keyed.
    Press(Qt::Key_F12);
    // Without the engine, F12 keys the radio itself with MX1 and the panel's callback is never
    // called.
    EXPECT_TRUE(RadioCommands("MX1").contains("MX1"));
    EXPECT_EQ(rttyTX, 0);
    // Once the engine is in use, F12 goes to the RTTY panel's transmit handler once, and no MX1
    // reaches the radio.
    Modules->RTTY()->SetUseMMTTYEngine(true);
    Radio->clearCommands();
    Press(Qt::Key_F12);
    EXPECT_EQ(rttyTX, 1);
    EXPECT_FALSE(RadioCommands().contains("MX1"));
}

TEST_F(MainFormRig, ClearEmptiesTheEntryAndReturnsToTheLastField)
{
    Store();
    CreateAndStart();
    Form->CWPanel->CWMemo2->setFocus();
    Press(Qt::Key_Shift); // the hook notes the field
    Form->LogPanel->CallEdit->setFocus();
    Form->LogPanel->CallEdit->setText("DL1ABC");
    // F11 within the call field empties it and leaves the focus there, and the call field becomes
    // the last active field.
    Press(Qt::Key_F11);
    EXPECT_EQ(Form->LogPanel->CallEdit->text(), "");
    EXPECT_EQ(Form->LastActiveControl(), TMainForm::afCallEdit);
    EXPECT_EQ(QApplication::focusWidget(), Form->LogPanel->CallEdit);
    // From outside the panel the entry is cleared too, and the focus returns to the last field.
    auto* comment = Form->LogPanel->findChild<QLineEdit*>(QStringLiteral("CommentEdit"));
    ASSERT_NE(comment, nullptr);
    comment->setText("tnx");
    Form->CWPanel->CWMemo2->setFocus();
    Press(Qt::Key_Shift);
    Form->StatusBarPanel5->setFocus();
    // From the status bar, F11 empties the comment too and returns the focus to CWMemo2, the field
    // the Shift press recorded.
    Press(Qt::Key_F11);
    EXPECT_EQ(comment->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), Form->CWPanel->CWMemo2);
}

TEST_F(MainFormRig, OneWheelNotchTunesOneStep)
{
    Store();
    CreateAndStart();
    ASSERT_TRUE(RadioSays("FA14074000;"));
    ASSERT_EQ(Cat()->FrequencyA(), 14074000);
    Radio->clearCommands();
    // The wheel event is built at point (10, 5) of the status bar panel with a vertical angle
    // delta in Qt's eighths of a degree, where 120 is one ordinary notch.
    const auto notch = [&](int delta) {
        const QPointF at(10, 5);
        QWheelEvent wheel(at, Form->StatusBarPanel5->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As the window system delivers it: to the widget under the mouse, then up to its parents.
        // (sendEvent would mark it as the program's own, which goes to the widget alone).
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // notify on the application delivers the event and lets it travel up the parents until one
        // of them tunes.
        qApp->notify(Form->StatusBarPanel5, &wheel);
    };
    notch(120);
    // Only FA commands with a value count; a bare "FA" carries no frequency.
    const auto tunes = [&] {
        QStringList fa;
        for (const QString& c : RadioCommands("FA1407"))
            if (c.startsWith("FA") && c.size() > 2)
                fa << c;
        return fa;
    };
    // One notch moves VFO A one 100 Hz step, from 14074000 to 14074100 Hz.
    EXPECT_EQ(tunes(), QStringList{"FA14074100"});
    // Half notches of a fine wheel add up to one step.
    Radio->clearCommands();
    // 60 is half a notch and must not tune; the second 60 makes up 120 and moves one more step, to
    // 14074200 Hz.
    notch(60);
    EXPECT_TRUE(RadioCommands().filter("FA14").isEmpty());
    notch(60);
    EXPECT_EQ(tunes(), QStringList{"FA14074200"});
}

TEST_F(MainFormRig, EnterFrequencyTunesTheChosenVFO)
{
    Store();
    CreateAndStart();
    // VFO A at 7025000 Hz is what the dialog must show each time it opens.
    ASSERT_TRUE(RadioSays("FA07025000;"));
    struct Case {
        const char* typed;
        bool vfoB;
        const char* sent;    // empty: nothing
        const char* refused; // the error shown, when the text is no frequency
        bool overShown = false; // typed over the frequency shown, selected with Ctrl+A
    };
    QString shown;
    for (const Case c :
         {Case{"14.074", false, "FA14074000", ""}, Case{" 7.1", false, "FA07100000", ""},
          Case{"14.074", true, "FB14074000", ""}, Case{"", false, "", "'' is not a valid frequency"},
          // The mask keeps none of it, but the operator is told what he typed.
          Case{"abc", false, "", "'abc' is not a valid frequency"},
          Case{"abc", false, "", "'abc' is not a valid frequency", true},
          Case{"a.b", false, "", "'a.b' is not a valid frequency", true}}) {
        SCOPED_TRACE(c.typed);
        Radio->clearCommands();
        Form->Messages.clear();
        // Each dialog the window runs goes through this hook: it reads what the mask shows, types
        // the case's text, picks the VFO and answers Accepted in place of an operator.
        Form->Dialog = [&](QDialog& dialog) {
            auto& form = static_cast<TEnterFrequencyForm&>(dialog);
            shown = form.MaskEdit->displayText();
            // Ctrl+A selects the frequency shown so the typing replaces it; otherwise the mask is
            // cleared before typing.
            if (c.overShown)
                QTest::keyClick(form.MaskEdit, Qt::Key_A, Qt::ControlModifier);
            else
                form.MaskEdit->clear();
            QTest::keyClicks(form.MaskEdit, QString::fromLatin1(c.typed));
            form.VFOBRadio->setChecked(c.vfoB);
            return int(QDialog::Accepted);
        };
        Form->EnterFrequencyAction->trigger();
        // FrequencyText pads the MHz part to two places, so 7025000 Hz shows as " 7.025000".
        EXPECT_EQ(shown, " 7.025000");
        const QStringList sent = RadioCommands(c.sent);
        // *c.sent tests for an empty string: a non-empty one must be among the commands sent, with
        // no error shown.
        if (*c.sent) {
            EXPECT_TRUE(sent.contains(c.sent)) << sent.join(' ').toStdString();
            EXPECT_TRUE(Form->Messages.isEmpty());
        } else {
            // For refused text, no FA or FB with a value may go out, and exactly one message is
            // shown: "Error: " followed by the refusal.
            for (const QString& s : sent)
                EXPECT_FALSE((s.startsWith("FA") || s.startsWith("FB")) && s.size() > 2) << s.toStdString();
            EXPECT_EQ(Form->Messages, QStringList{QStringLiteral("Error: ") + QString::fromLatin1(c.refused)});
        }
    }
    // Cancel sends nothing.
    Radio->clearCommands();
    Form->Dialog = [](QDialog&) { return int(QDialog::Rejected); };
    Form->EnterFrequencyAction->trigger();
    // No command starting FA0, which any frequency below 10 MHz would begin with, may follow a
    // cancel.
    EXPECT_FALSE(RadioCommands().join(' ').contains("FA0"));
}

TEST(EnterFrequency, TextToFrequency)
{
    struct Case {
        const char* text;
        int hz; // -1: no frequency
    };
    // Text is read in MHz with at most six decimals, whole Hz: "14.074" gives 14074000 and "50."
    // gives 50000000; no digit before the point, a sign, letters or a seventh decimal give no
    // value.
    for (const Case c : {Case{"14.074", 14074000}, Case{" 7.1     ", 7100000}, Case{"14.074000", 14074000},
                         Case{"50.", 50000000}, Case{"abc", -1}, Case{".5", -1}, Case{"", -1}, Case{" .      ", -1},
                         Case{"-7.1", -1}, Case{"7.1234567", -1}}) {
        SCOPED_TRACE(c.text);
        const std::optional<int32_t> hz = TEnterFrequencyForm::TextToFrequency(c.text);
        EXPECT_EQ(hz.value_or(-1), c.hz);
    }
    // Output pads to width 9 with six decimals, so 7 MHz and 14 MHz readings line up.
    EXPECT_EQ(TEnterFrequencyForm::FrequencyText(7025000), " 7.025000");
    EXPECT_EQ(TEnterFrequencyForm::FrequencyText(14074000), "14.074000");
}

} // namespace

namespace {

TEST_F(MainFormRig, ADetectedModelNamesTheWindowAndTheWheelTunesIt)
{
    UseRadio(FTDX5000);
    Radio->setFrequency(vfoA, 7025000);
    Store(isLocal, FT2000, [](TIniStore& ini) { ini.WriteBool("Client\\UserInterface", "AutoDetect", true); });
    CreateAndStart();
    // The radio is asked its model as its port opens, which may be while the window lays itself
    // out for the model stored; the poll that follows brings the frequency.
    ASSERT_TRUE(vxtest::waitUntil([&] { return Cat()->Transceiver() == FTDX5000 && Cat()->FrequencyA() == 7025000; }));
    EXPECT_EQ(Form->windowTitle(), "Vornix - YAESU FT DX 5000 CAT & Remote Control");
    // The left panel must take the width laid out for the model detected, 1154 pixels.
    EXPECT_EQ(Form->PanelLeft->width(), 1154);
    Radio->clearCommands();
    QWheelEvent wheel(QPointF(10, 5), Form->StatusBarPanel5->mapToGlobal(QPoint(10, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(Form->StatusBarPanel5, &wheel);
    // A full notch moves the detected radio one 100 Hz step, 7025000 to 7025100 Hz; on failure all
    // commands are printed.
    EXPECT_TRUE(RadioCommands("FA07025100").contains("FA07025100")) << Radio->commands().join(' ').toStdString();
}

TEST(EnterFrequencyForm, LaysOutItsControlsUnclipped)
{
    // The dialog is checked at device pixel ratios 1 and 2 so both plain and high-density
    // rendering are covered.
    for (qreal ratio : {1.0, 2.0}) {
        TEnterFrequencyForm form;
        // The widest text the mask takes.
        form.MaskEdit->setText(TEnterFrequencyForm::FrequencyText(14074000));
        form.show();
        // A short spin lets the shown dialog finish its layout before sizes are read.
        vxtest::spin(20);
        // The dialog keeps a fixed size of 173 by 69 pixels whatever the ratio.
        EXPECT_EQ(form.size(), QSize(173, 69));
        // Each control within the dialog, and the radio buttons within their group.
        for (QWidget* w : {static_cast<QWidget*>(form.VFORadioGroup), static_cast<QWidget*>(form.MaskEdit),
                           static_cast<QWidget*>(form.OKBtn)})
            EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
        for (QWidget* w : {form.VFOARadio, form.VFOBRadio})
            EXPECT_TRUE(form.VFORadioGroup->rect().contains(w->geometry()));
        // The widest frequency fits the box.
        EXPECT_LE(form.MaskEdit->fontMetrics().horizontalAdvance("14.074000"), form.MaskEdit->width() - 8);
        // The image is ratio times the dialog's size in pixels, and its device pixel ratio makes
        // render draw at that scale.
        QImage image(form.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        form.render(&image);
        // Each rendering is saved in the build directory, the ratio 2 one with the "@2x" suffix,
        // and saving must succeed.
        EXPECT_TRUE(image.save(QStringLiteral(VX_BUILD_DIR "/enter-frequency%1.png").arg(ratio == 1.0 ? "" : "@2x")));
    }
}

} // namespace
