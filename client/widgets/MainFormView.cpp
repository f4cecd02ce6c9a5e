// The main window's layout by view mode and radio model, the panel and action rules, the status
// bar by role and the panel toggles.
#include "client/widgets/MainForm.h"

#include "client/DataModules.h"
#include "client/widgets/CATMonitorPanel.h"
#include "client/widgets/RCMPanel.h"
#include "controls/widgets/ArtRegistry.h"
#include "controls/widgets/RCSpeedButton.h"
#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/cat/FTCATInterface.h"
#include "dx/widgets/Bandmap.h"
#include "keying/DMFlexControl.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "keying/widgets/CWPanel.h"
#include "keying/widgets/MessagePanel.h"
#include "keying/widgets/RTTYPanel.h"
#include "keying/widgets/YaesuRotatorPanel.h"
#include "log/DMLog.h"
#include "log/widgets/LogPanel.h"
#include "log/widgets/LogPanelControls.h"
#include "log/LoTWInterface.h"
#include "log/LogDialogs.h"
#include "remote/DMAudioClient.h"
#include "remote/DMClient.h"
#include "remote/DMPlayback.h"
#include "remote/widgets/PlaybackForm.h"
#include "platform/SerialPort.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTabWidget>

namespace {

// Every model except FTDX5000 uses the smaller, FT2000-sized layout. The FTDX5000 gets the larger
// sizes, for example a 1154-pixel left panel instead of 1025.
bool FT2000Size(TTransceiver model)
{
    return model != FTDX5000;
}

// A receiver's letter on a 16-pixel glyph.
void Letter(QPainter& p, const QColor& c, const char* letter)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A 10-pixel bold letter is centred in the 16 by 16 cell.
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QLatin1String(letter));
}

// The four pictures of the remote audio buttons, each a strip of up, disabled, clicked and down.
void RegisterMainFormArt()
{
    // The static flag makes registration happen once per process, though each glyph button calls
    // this function in its constructor.
    static bool done = false;
    if (done)
        return;
    done = true;
    using PaintGlyph = void (*)(QPainter&, const QColor&);
    // The down look: connected is green, transmitting red, a receiver that is off dark red.
    const struct {
        // This is the registry key that TGlyphSpeedButton later draws by.
        const char* name;
        // The colour of the fourth frame, the one shown when the button is checked.
        QColor down;
        // Draws the picture in one 16-pixel cell, in the colour it is given.
        PaintGlyph glyph;
    } glyphs[] = {
        {"MAIN_AUDIO_CONNECT", QColor(0, 140, 0),
         [](QPainter& p, const QColor& c) {
             // A plug.
             p.setPen(QPen(c, 1.4));
             p.drawLine(QPointF(3, 8), QPointF(6, 8));
             p.drawRoundedRect(QRectF(6, 5, 4, 6), 1, 1);
             p.drawLine(QPointF(10, 6.5), QPointF(13, 6.5));
             p.drawLine(QPointF(10, 9.5), QPointF(13, 9.5));
         }},
        {"MAIN_AUDIO_TRANSMIT", QColor(210, 0, 0),
         [](QPainter& p, const QColor& c) {
             // A microphone.
             p.setPen(QPen(c, 1.3));
             p.setBrush(c);
             p.drawRoundedRect(QRectF(6, 2.5, 4, 7), 2, 2);
             p.setBrush(Qt::NoBrush);
             // Qt angles are in sixteenths of a degree. The arc starts at 180 degrees and spans
             // 180 degrees counter-clockwise, so it draws the lower half: the microphone's holder.
             p.drawArc(QRectF(4, 5, 8, 7), 180 * 16, 180 * 16);
             p.drawLine(QPointF(8, 12), QPointF(8, 14));
         }},
        {"MAIN_AUDIO_LEFT", QColor(150, 0, 0), [](QPainter& p, const QColor& c) { Letter(p, c, "A"); }},
        {"MAIN_AUDIO_RIGHT", QColor(150, 0, 0), [](QPainter& p, const QColor& c) { Letter(p, c, "B"); }},
    };
    for (const auto& g : glyphs) {
        // The fields are copied into locals so the lambda holds values rather than referring to
        // the local array, which is gone when this function returns.
        const PaintGlyph glyph = g.glyph;
        const QColor down = g.down;
        // Each picture is 64 by 16: four 16-pixel frames side by side.
        vx::art::Register(
            QLatin1String(g.name), QSize(64, 16),
            [glyph, down](QPainter& p, const QSize&) {
                p.setRenderHint(QPainter::Antialiasing);
                // Up, disabled, clicked, down.
                const QColor colours[4] = {QColor(32, 32, 32), QColor(150, 150, 150), QColor(32, 32, 32), down};
                for (int frame = 0; frame < 4; ++frame) {
                    p.save();
                    // Frame n is drawn at x = 16 * n; frame 2, for example, starts at x 32.
                    p.translate(frame * 16, 0);
                    // Saving and restoring stops the translations from adding up between frames.
                    glyph(p, colours[frame]);
                    p.restore();
                }
            },
            4);
    }
}

// A status bar button that shows a picture of the registry instead of a caption.
class TGlyphSpeedButton : public TRCSpeedButton {
public:
    TGlyphSpeedButton(const QString& glyph, QWidget* parent)
        : TRCSpeedButton(parent)
        , FGlyph(glyph)
    {
        // The art is registered before the first paint can ask for it.
        RegisterMainFormArt();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QString caption = text();
        // The caption is removed while the base class paints the frame, so the picture is drawn
        // without text. It is restored afterwards, so text() still returns it.
        setText(QString());
        TRCSpeedButton::paintEvent(event);
        setText(caption);
        QPainter p(this);
        // Disabled takes precedence over pressed, and pressed over checked. An enabled, checked
        // button that is not being clicked shows frame 3 in its down colour.
        int frame = 0;
        if (!isEnabled())
            frame = 1;
        else if (isDown())
            frame = 2;
        else if (isChecked())
            frame = 3;
        // The picture is centred: a button 20 pixels wide draws it at x 2, and one 16 pixels wide
        // at x 0.
        vx::art::Draw(p, QPointF((width() - 16) / 2.0, (height() - 16) / 2.0), FGlyph, frame);
    }

private:
    QString FGlyph;
};

TRCPanel* StatusPanel(const char* name, QWidget* parent)
{
    auto* panel = new TRCPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetBevelOuter(bvLowered);
    // The panel takes its colours from the parent's palette.
    panel->SetColor(parent->palette().color(QPalette::Window));
    panel->SetFontColor(parent->palette().color(QPalette::WindowText));
    panel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    panel->setFont(f);
    return panel;
}

// A button that runs an action and follows its state, keeping a caption of its own when given.
void BindButton(TRCSpeedButton* button, QAction* action, const QString& caption = {})
{
    // The lambda captures its values by copy and can run long after this function returns. With no
    // caption of its own, the button shows the action's text without the '&' mnemonic, so
    // "&Connect" becomes "Connect".
    const auto sync = [button, action, caption] {
        button->SetCaption(caption.isEmpty() ? action->text().remove(QLatin1Char('&')) : caption);
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    // The button is the context object, so the connection ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // The first sync runs now, so the button starts out matching the action.
    sync();
}

} // namespace

void TMainForm::CreateStatusBar()
{
    auto* row = new QHBoxLayout(StatusBarPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    StatusBarPanel0 = StatusPanel("StatusBarPanel0", StatusBarPanel);
    StatusBarPanel1 = StatusPanel("StatusBarPanel1", StatusBarPanel);
    StatusBarPanel2 = StatusPanel("StatusBarPanel2", StatusBarPanel);
    StatusBarPanel3 = StatusPanel("StatusBarPanel3", StatusBarPanel);
    StatusBarPanelPresets = StatusPanel("StatusBarPanelPresets", StatusBarPanel);
    StatusBarPanel4 = StatusPanel("StatusBarPanel4", StatusBarPanel);
    StatusBarPanel5 = StatusPanel("StatusBarPanel5", StatusBarPanel);
    // Panels 0 to 3, the presets panel and panel 4 come first at fixed widths. Panel 5 takes the
    // remaining space through stretch factor 1, and the radio panel sits at the right end.
    for (TRCPanel* p : {StatusBarPanel0, StatusBarPanel1, StatusBarPanel2, StatusBarPanel3, StatusBarPanelPresets,
                        StatusBarPanel4})
        row->addWidget(p);
    row->addWidget(StatusBarPanel5, 1);
    StatusBarPanelRadio = StatusPanel("StatusBarPanelRadio", StatusBarPanel);
    StatusBarPanelRadio->setFixedWidth(RadioPortPanelWidth);
    row->addWidget(StatusBarPanelRadio);
    // The stored widths are applied; a width of 0 hides its panel.
    for (int i = 0; i < 6; ++i)
        SetStatusPanel(i, FStatusWidths[i]);

    ClientConnectButton = new TRCSpeedButton(StatusBarPanel0);
    ClientConnectButton->setObjectName(QStringLiteral("ClientConnectButton"));
    ClientConnectButton->setGeometry(49, 1, 65, 18);
    ClientConnectButton->SetColorUp(palette().color(QPalette::ButtonText));
    BindButton(ClientConnectButton, FModules->Client()->ClientConnectButtonAction);
    ConnectShape = new TStatusShape(StatusBarPanel0);
    ConnectShape->setObjectName(QStringLiteral("ConnectShape"));
    // The lamp sits just right of the connect button, which ends at 49 + 65 = 114.
    ConnectShape->setGeometry(117, 6, 16, 7);
    ConnectShape->setToolTip(QStringLiteral("disconnected"));

    const struct {
        TRCSpeedButton** button;
        const char* name;
        const char* glyph;
        const char* hint;
        // Each button has a group index of its own, so none of the four affects another.
        int group;
        // The click handler, called through a member pointer.
        void (TMainForm::*click)();
    } audio[] = {
        {&AudioConnectButton, "AudioConnectButton", "MAIN_AUDIO_CONNECT", "Connect Audio", 5,
         &TMainForm::AudioConnectButtonClick},
        {&TransmitButton, "TransmitButton", "MAIN_AUDIO_TRANSMIT", "Microphone mute", 8,
         &TMainForm::TransmitButtonClick},
        {&ChannelLeftButton, "ChannelLeftButton", "MAIN_AUDIO_LEFT", "Audio Receiver A", 6,
         &TMainForm::ChannelLeftButtonClick},
        {&ChannelRightButton, "ChannelRightButton", "MAIN_AUDIO_RIGHT", "Audio Receiver B", 7,
         &TMainForm::ChannelRightButtonClick},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new TGlyphSpeedButton(QLatin1String(audio[i].glyph), StatusBarPanel2);
        b->setObjectName(QLatin1String(audio[i].name));
        // The buttons sit at x 1, 17, 33 and 49.
        b->setGeometry(1 + 16 * i, 2, 16, 16);
        b->setToolTip(QLatin1String(audio[i].hint));
        b->SetGroupIndex(audio[i].group);
        b->SetAllowAllUp(true);
        const auto click = audio[i].click;
        // The handlers set the down state from the link's state afterwards.
        b->OnClick = [this, click] { (this->*click)(); };
        *audio[i].button = b;
    }

    TDMRadio* radio = FModules->Radio();
    // The order C, S, R, J of the captions below matches these four actions.
    QAction* presets[4] = {radio->LoadPresetsCWAction, radio->LoadPresetsSSBAction, radio->LoadPresetsRTTYAction,
                           radio->LoadPresetsJT65Action};
    TRCSpeedButton** buttons[4] = {&PresetButton1, &PresetButton2, &PresetButton3, &PresetButton4};
    const char* captions[4] = {"C", "S", "R", "J"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TRCSpeedButton(StatusBarPanelPresets);
        b->setObjectName(QStringLiteral("PresetButton%1").arg(i + 1));
        b->setGeometry(1 + 16 * i, 1, 16, 17);
        b->SetColorUp(palette().color(QPalette::ButtonText));
        BindButton(b, presets[i], QLatin1String(captions[i]));
        *buttons[i] = b;
    }
}

void TMainForm::SetStatusPanel(int Index, int Width)
{
    TRCPanel* panels[6] = {StatusBarPanel0, StatusBarPanel1, StatusBarPanel2,
                           StatusBarPanel3, StatusBarPanelPresets, StatusBarPanel4};
    // Indices are positions in the row, with the presets panel at 4 and panel 4 at 5. An index out
    // of range changes nothing.
    if (Index < 0 || Index >= 6)
        return;
    FStatusWidths[Index] = Width;
    panels[Index]->setFixedWidth(Width);
    panels[Index]->setVisible(Width > 0);
}

int TMainForm::StatusPanelWidth(int Index) const
{
    // Panel 5 stretches, so its live width is returned rather than a stored one.
    if (Index == 5)
        return StatusBarPanel5->width();
    // Index 4 is the presets panel; the solar data panel follows it.
    const int map[6] = {0, 1, 2, 3, 5, 4};
    // This function numbers panels by name, unlike SetStatusPanel. StatusPanelWidth(4) returns
    // FStatusWidths[5], the solar panel's width, while SetStatusPanel(4, w) sizes the presets
    // panel.
    return Index >= 0 && Index < 6 ? FStatusWidths[map[Index]] : 0;
}

namespace {

TRCPanel* NumberedPanel(const TMainForm& form, int Index)
{
    // The presets and radio panels cannot be reached by number; any other index gives nullptr, and
    // the two callers then return an empty string.
    switch (Index) {
    case 0: return form.StatusBarPanel0;
    case 1: return form.StatusBarPanel1;
    case 2: return form.StatusBarPanel2;
    case 3: return form.StatusBarPanel3;
    case 4: return form.StatusBarPanel4;
    case 5: return form.StatusBarPanel5;
    default: return nullptr;
    }
}

} // namespace

QString TMainForm::StatusPanelText(int Index) const
{
    const TRCPanel* p = NumberedPanel(*this, Index);
    return p ? p->Caption() : QString();
}

QString TMainForm::StatusPanelHint(int Index) const
{
    const TRCPanel* p = NumberedPanel(*this, Index);
    return p ? p->toolTip() : QString();
}

void TMainForm::UpdateStatusBar()
{
    // Role-specific captions from the previous role are cleared before the layout changes.
    StatusBarPanel1->SetCaption(QString());
    StatusBarPanel2->SetCaption(QString());
    StatusBarPanel3->SetCaption(QString());
    const TApplicationType role = FModules->DM()->ApplicationType();
    // These are the widths for panels 0 to 3. The Local role keeps 110 and hides panels 1 to 3;
    // the presets and solar panels are not touched here.
    int widths[4] = {110, 0, 0, 0};
    QString text = QStringLiteral(" Local");
    // Roles that do not set shapeLeft keep the lamp where it is.
    int shapeLeft = ConnectShape->x();
    switch (role) {
    case isLocal: break;
    case isLocalAndRemoteServer:
        widths[0] = 120;
        widths[3] = 200;
        text = QStringLiteral(" Local/Server");
        shapeLeft = 98;
        break;
    case isRemoteServer:
        widths[0] = 190;
        widths[3] = 200;
        text = QStringLiteral(" Server");
        break;
    case isRemoteClient:
        // For example, the client role gives widths of 138, 58, 68 and 80.
        widths[0] = 138;
        widths[1] = 58;
        widths[2] = 68;
        widths[3] = 80;
        text = QStringLiteral(" Client");
        shapeLeft = 116;
        break;
    }
    for (int i = 0; i < 4; ++i)
        SetStatusPanel(i, widths[i]);
    StatusBarPanel0->SetCaption(text);
    ConnectShape->move(shapeLeft, ConnectShape->y());
    // The lamp is hidden in the Local role, whose widths also hide panels 1 to 3.
    ConnectShape->setVisible(role != isLocal);
    const bool client = role == isRemoteClient;
    for (TRCSpeedButton* b : {AudioConnectButton, TransmitButton, ChannelLeftButton, ChannelRightButton})
        b->setVisible(client);
    // A client hears the radio through the remote link, whose lamp is in panel 0.
    StatusBarPanelRadio->setVisible(!client);
    // The radio panel's text is refreshed as well.
    UpdateRadioPortState();
}

QString TMainForm::RadioPortStateText(TRadioPortState State)
{
    switch (State) {
    case rpsNotSet: return QStringLiteral(" No radio port set");
    case rpsClosed: return QStringLiteral(" Radio port closed");
    case rpsMissing: return QStringLiteral(" Radio device not there");
    case rpsOpenFailed: return QStringLiteral(" Radio port could not be opened");
    case rpsLost: return QStringLiteral(" Radio port lost");
    case rpsNoAnswer: return QStringLiteral(" No answer from the radio");
    case rpsAnswering: return QStringLiteral(" CAT connected");
    case rpsSwitchedOff: return QStringLiteral(" Radio switched off");
    }
    // A value outside the listed states gives an empty caption.
    return QString();
}

void TMainForm::UpdateRadioPortState()
{
    const TDMRadio* radio = FModules->Radio();
    StatusBarPanelRadio->SetCaption(RadioPortStateText(radio->RadioPortState()));
    // The tooltip names the port of the radio's serial device.
    StatusBarPanelRadio->setToolTip(radio->RadioComPort()->port());
}

// --- View modes --------------------------------------------------------------------------------

int TMainForm::PanelLeftWidth(TTransceiver model)
{
    return FT2000Size(model) ? 1025 : 1154;
}

int TMainForm::PageControl1Height(TTransceiver model)
{
    return FT2000Size(model) ? 482 : 511;
}

int TMainForm::MinimumFormWidth(TTransceiver model)
{
    return FT2000Size(model) ? 1032 : 1162;
}

int TMainForm::BaseFormHeight(TTransceiver model)
{
    return FT2000Size(model) ? 549 : 578;
}

int TMainForm::BottomAllowance() const
{
    const TDMApplication* app = FModules->Application();
    // If any of the six panels is visible, one strip height of PanelStripHeight is added, whatever
    // the number of panels. With none visible, the allowance is 0.
    for (const TPanelPosition* p : {&app->PositionMessages(), &app->PositionCW(), &app->PositionLog(),
                                    &app->PositionRTTY(), &app->PositionRCM(), &app->PositionRotator()}) {
        if (p->Visible)
            return PanelStripHeight;
    }
    return 0;
}

QTabWidget* TMainForm::TargetPageControl() const
{
    // Views 1 and 2 gather the sheets in PageControl1, and view 0 in PageControl2.
    return FModules->Application()->CompactView() != 0 ? PageControl1 : PageControl2;
}

void TMainForm::MoveSheets(QTabWidget* Target)
{
    const QList<QWidget*> sheets = {TabSheetDXCluster, TabSheetDXSpots,       TabSheetBandmap,   TabSheetLog,
                                    TabSheetLogStatistics, TabSheetRTTY, TabSheetCATMonitor};
    // The source is the other page control. Sheets already in the target are skipped because
    // indexOf returns -1.
    QTabWidget* source = Target == PageControl1 ? PageControl2 : PageControl1;
    for (QWidget* sheet : sheets) {
        const int index = source->indexOf(sheet);
        if (index < 0)
            continue;
        const QString caption = source->tabText(index);
        // A tab's visibility survives the move, so a hidden CAT monitor tab stays hidden.
        const bool shown = source->isTabVisible(index);
        source->removeTab(index);
        const int added = Target->addTab(sheet, caption);
        Target->setTabVisible(added, shown);
    }
    // A page control without pages shows only its empty frame.
    PageControl2->setVisible(PageControl2->count() > 0);
}

void TMainForm::ApplySizeLimits(int MinWidth, int MaxWidth, int MinHeight, int MaxHeight)
{
    // Unchanged limits are not handed to the window system again.
    if (minimumSize() != QSize(MinWidth, MinHeight))
        setMinimumSize(MinWidth, MinHeight);
    if (maximumSize() != QSize(MaxWidth, MaxHeight))
        setMaximumSize(MaxWidth, MaxHeight);
}

void TMainForm::ViewActionExecute()
{
    TDMApplication* app = FModules->Application();
    const TFTCATInterface* cat = FModules->Radio()->FTCATInterface();
    const TTransceiver model = cat->Transceiver();
    setWindowTitle(QStringLiteral("Vornix - YAESU %1 CAT & Remote Control").arg(cat->TransceiverCaption()));
    PanelLeft->setFixedWidth(PanelLeftWidth(model));
    PageControl1->setFixedHeight(PageControl1Height(model));
    // The panel strip's height counts toward the minimum height in Wide view and toward the
    // resized height in Compact view.
    const int bottom = BottomAllowance();
    const int minWidth = MinimumFormWidth(model);
    const int base = BaseFormHeight(model);
    switch (app->CompactView()) {
    case 0: {
        // The width is taken before the limits change: a resize they force must not replace it.
        const int width = isMaximized() ? ScreenWidth() : app->NormalWidth();
        MoveSheets(PageControl2);
        FlowPanel1->setVisible(true);
        // Wide view has no upper limits. For an FT2000-sized model with a panel shown, the minimum
        // height is PanelStripHeight + 549.
        ApplySizeLimits(minWidth, QWIDGETSIZE_MAX, bottom + base, QWIDGETSIZE_MAX);
        if (!isMaximized())
            resize(std::max(width, minWidth), std::max(height(), bottom + base));
        break;
    }
    case 1:
        MoveSheets(PageControl1);
        QCoreApplication::processEvents();
        // The radio may have named another model meanwhile (it is asked as its port opens): the
        // window has then been laid out for that model already.
        if (cat->Transceiver() != model)
            return;
        PageControl1->setCurrentWidget(TabSheetTransceiver);
        PageControl1->setFocus();
        FlowPanel1->setVisible(true);
        // Compact view fixes the width to the minimum. The minimum height leaves out the panel
        // strip, but the window is resized to include it.
        ApplySizeLimits(minWidth, minWidth, base, QWIDGETSIZE_MAX);
        resize(minWidth, bottom + base);
        break;
    case 2:
        MoveSheets(PageControl1);
        PageControl1->setCurrentWidget(TabSheetTransceiver);
        FlowPanel1->setVisible(false);
        // Basic view fixes both width and height, and hides FlowPanel1 and its panels.
        ApplySizeLimits(minWidth, minWidth, base, base);
        resize(minWidth, base);
        break;
    // Other view values leave the layout alone; the sizes and panel rules below still apply.
    default: break;
    }
    PanelLeft->setFixedWidth(PanelLeftWidth(model));
    PageControl1->setFixedHeight(PageControl1Height(model));
    UpdatePanels();
}

void TMainForm::ViewWideActionExecute()
{
    // The view is stored first, since ViewActionExecute reads it back from the application.
    FModules->Application()->SetCompactView(0);
    ViewActionExecute();
}

void TMainForm::ViewCompactActionExecute()
{
    FModules->Application()->SetCompactView(1);
    ViewActionExecute();
}

void TMainForm::ViewBasicActionExecute()
{
    FModules->Application()->SetCompactView(2);
    ViewActionExecute();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    TDMApplication* app = FModules->Application();
    const Qt::WindowStates special = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    // Only once the view is laid out: the placement restored before it is not a Wide width.
    if (FStagesRun >= 2 && app->CompactView() == 0 && !(windowState() & special))
        app->SetNormalWidth(event->size().width());
}

// --- Panel and action rules --------------------------------------------------------------------

void TMainForm::UpdatePanels()
{
    TDMApplication* app = FModules->Application();
    const TApplicationType role = FModules->DM()->ApplicationType();
    // Views 0 and 1 show the CW, log, RTTY and rotator panels; view 2 (Basic) never does.
    const bool notBasic = app->CompactView() == 0 || app->CompactView() == 1;

    // Remote transmit is allowed only in phone mode.
    FModules->AudioClient()->RAClient()->SetTransmitEnabled(FModeType == mtPhone);
    FModules->Messages()->SetModeType(FModeType);
    MessagePanel->setVisible(app->PositionMessages().Visible);
    MessagePanel->SetModeType(FModeType);
    CWPanel->SetApplicationType(role);
    CWPanel->setVisible(app->PositionCW().Visible && notBasic);
    // isHidden reflects this panel's own setting even while the window or a parent is not shown,
    // unlike isVisible.
    const bool cw = !CWPanel->isHidden();
    for (QAction* a : {CWSpeedAction, CWSpeedDownAction, CWSpeedUpAction, CWBuffer1Action, CWBuffer2Action,
                       CWKeyboardAction})
        a->setEnabled(cw);
    LogPanel->setVisible(app->PositionLog().Visible && notBasic);
    LogWindowAction->setChecked(!LogPanel->isHidden());
    // The RTTY panel action is offered only when the MMTTY engine is in use.
    RTTYPanelAction->setVisible(FModules->RTTY()->UseMMTTYEngine());
    RTTYPanel->setVisible(app->PositionRTTY().Visible && notBasic);
    RTTYPanelAction->setChecked(!RTTYPanel->isHidden());
    RTTYMenuAction->setVisible(!RTTYPanel->isHidden());
    // The RCM panel exists only in the remote client role, whatever its stored visibility.
    RCMPanel->setVisible(role == isRemoteClient && app->PositionRCM().Visible);
    RCMPanelAction->setEnabled(role == isRemoteClient);
    RCMPanelAction->setChecked(!RCMPanel->isHidden());
    YaesuRotatorPanel->setVisible(app->PositionRotator().Visible && notBasic);
    YaesuRotatorAction->setChecked(!YaesuRotatorPanel->isHidden() && notBasic);
    // The rotator's timer runs only while its panel is shown.
    YaesuRotatorPanel->SetTimer(!YaesuRotatorPanel->isHidden());
    YaesuRotatorPanel->SetPushAndHold(app->RotorPushAndHold());
    MICW->menuAction()->setEnabled(cw);
    ClearAction->setEnabled(true);
    FModules->Playback()->UpdatePlaybackActions();
    MessagePanelAction->setChecked(!MessagePanel->isHidden());
    switch (FModeType) {
    case mtCW:
        MessagePanelAction->setText(QStringLiteral("CW Messages"));
        MessagePanel->setEnabled(true);
        CWPanelAction->setChecked(!CWPanel->isHidden());
        // The CW keyboard stays out of the Basic view.
        CWPanel->setVisible(app->PositionCW().Visible && notBasic);
        break;
    case mtPhone:
        MessagePanelAction->setText(QStringLiteral("DVK Messages"));
        // In phone mode the panel is usable only when the stored messages record has its Use flag
        // set.
        MessagePanel->setEnabled(app->PositionMessages().Use);
        break;
    case mtDigital:
        MessagePanelAction->setText(QStringLiteral("RTTY Messages"));
        // Only digital mode enables the action here; the other modes leave its enabled state as it
        // was.
        MessagePanelAction->setEnabled(true);
        MessagePanel->setEnabled(true);
        break;
    case mtAll: break;
    }
    FlexControlAction->setVisible(FModules->FlexControl()->UseFlexControl());
    const TTransceiver model = FModules->Radio()->FTCATInterface()->Transceiver();
    // The transceiver menu is disabled for the FT950.
    TransceiverMenuAction->setEnabled(model != FT950);
    TDMLog* log = FModules->Log();
    const TLoTWInterface* lotw = log->LogInterface()->LoTWInterface();
    // LoTW download needs a LoTW interface with a non-empty username and password; otherwise it is
    // disabled.
    const bool account = lotw && !lotw->LoTWUsername().isEmpty() && !lotw->LoTWPassword().isEmpty();
    log->LoTWDownloadAction->setEnabled(account);
}

// --- Panel toggles -----------------------------------------------------------------------------

bool TMainForm::TogglePanel(QWidget* Panel, QAction* Action, const TPanelPosition& (TDMApplication::*Get)() const,
                            void (TDMApplication::*Set)(const TPanelPosition&))
{
    // The new state is the opposite of the current one, so a hidden panel is shown. The return
    // value is that new state.
    const bool visible = Panel->isHidden();
    Panel->setVisible(visible);
    Action->setChecked(visible);
    // A copy is changed, so the record's index and use flag stay.
    TDMApplication* app = FModules->Application();
    TPanelPosition p = (app->*Get)();
    p.Visible = visible;
    (app->*Set)(p);
    return visible;
}

void TMainForm::CWPanelActionExecute()
{
    TogglePanel(CWPanel, CWPanelAction, &TDMApplication::PositionCW, &TDMApplication::SetPositionCW);
    // The CW and log toggles rerun UpdatePanels, because the CW actions, the CW menu and the log
    // action depend on them; the other toggles do not.
    UpdatePanels();
}

void TMainForm::LogWindowActionExecute()
{
    TogglePanel(LogPanel, LogWindowAction, &TDMApplication::PositionLog, &TDMApplication::SetPositionLog);
    UpdatePanels();
}

void TMainForm::MessagePanelActionExecute()
{
    TogglePanel(MessagePanel, MessagePanelAction, &TDMApplication::PositionMessages,
                &TDMApplication::SetPositionMessages);
}

void TMainForm::RTTYPanelActionExecute()
{
    // The RTTY menu appears and disappears with the panel.
    RTTYMenuAction->setVisible(
        TogglePanel(RTTYPanel, RTTYPanelAction, &TDMApplication::PositionRTTY, &TDMApplication::SetPositionRTTY));
}

void TMainForm::RCMPanelActionExecute()
{
    TogglePanel(RCMPanel, RCMPanelAction, &TDMApplication::PositionRCM, &TDMApplication::SetPositionRCM);
}

void TMainForm::YaesuRotatorActionExecute()
{
    YaesuRotatorPanel->SetTimer(TogglePanel(YaesuRotatorPanel, YaesuRotatorAction, &TDMApplication::PositionRotator,
                                            &TDMApplication::SetPositionRotator));
    // The panel's push-and-hold setting is saved along with its visibility.
    FModules->Application()->SetRotorPushAndHold(YaesuRotatorPanel->PushAndHold());
}

void TMainForm::PlaybackWindowActionExecute()
{
    // Without a playback form, nothing happens and no setting is stored.
    if (!PlaybackForm)
        return;
    TDMApplication* app = FModules->Application();
    TPanelPosition p = app->PositionPlayBack();
    PlaybackForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The record's Width and Height fields hold the window's position here.
    PlaybackForm->move(p.Width, p.Height);
    // Channels are numbered from 1 to ChannelCount.
    for (int n = 1; n <= TDMPlayback::ChannelCount; ++n)
        PlaybackForm->Button(n)->setDefaultAction(FModules->Playback()->PlaybackAction(n));
    PlaybackForm->show();
    PlaybackWindowAction->setChecked(true);
    p.Visible = true;
    app->SetPositionPlayBack(p);
}

void TMainForm::CATMonitorActionExecute()
{
    // Turning the monitor off first moves the selection to another sheet: the transceiver sheet in
    // Compact and Basic view, the DX cluster sheet in Wide view. The monitor tab is hidden after
    // that.
    const bool on = CATMonitorAction->isChecked();
    QTabWidget* target = TargetPageControl();
    if (on) {
        target->setTabVisible(target->indexOf(TabSheetCATMonitor), true);
        target->setCurrentWidget(TabSheetCATMonitor);
        return;
    }
    if (FModules->Application()->CompactView() != 0)
        PageControl1->setCurrentWidget(TabSheetTransceiver);
    else
        PageControl2->setCurrentWidget(TabSheetDXCluster);
    target->setTabVisible(target->indexOf(TabSheetCATMonitor), false);
}

void TMainForm::ShowTabSheet(QWidget* Sheet, bool Focus)
{
    QTabWidget* target = TargetPageControl();
    // A sheet that is not in the target page control is neither shown nor given focus.
    if (target->indexOf(Sheet) < 0)
        return;
    target->setCurrentWidget(Sheet);
    if (Focus)
        Sheet->setFocus();
}
