/*
 * Builds the fixed-size pages of a settings dialog, plus free helpers that the dialog uses to fill
 * device lists, read chosen devices and ports, and place its tree and OK/Cancel buttons. Every
 * page derives from TSettingsFrame, whose constructor draws a title bar and whose factory helpers
 * create labels, texts, check boxes, group boxes and digit-only edits at absolute pixel positions.
 * Most pages only lay out widgets. The radio port page also loads itself from a serial port and
 * writes back to it, and it reopens the port only when the port name changed. Pages that react to
 * user input do so through Qt signal connections or through plain callbacks such as OnCodecChange
 * and OnWinKeyChanged, which may be left unset.
 */
#include "controls/widgets/settings/SettingsFrames.h"

#include "controls/widgets/FixedLayout.h"
#include "controls/widgets/RCPanel.h"
#include "controls/widgets/Shape.h"
#include "controls/widgets/UpperCaseValidator.h"
#include "platform/SerialPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Inner padding used on all four sides of page content.
constexpr int Margin = 8;
// Content spans the page minus one margin on each side, so left-aligned widgets at x = Margin end
// exactly one margin from the right edge.
constexpr int ContentWidth = TSettingsFrame::FrameWidth - 2 * Margin;
constexpr int TitleHeight = 25;
// First content row: 25 pixels of title panel plus an 8 pixel gap gives 33.
constexpr int Top = TitleHeight + 8;

// A spin edit changed by its buttons only.
void ButtonsOnly(QSpinBox* spin)
{
    // Only the embedded line edit is made read-only. The arrow buttons and the wheel still change
    // the value, but typing is refused.
    if (auto* edit = spin->findChild<QLineEdit*>())
        edit->setReadOnly(true);
}

// The height is fixed at 22 pixels to match the other edits on the pages.
QSpinBox* NewSpin(QWidget* parent, int x, int y, int width, int min, int max, int step, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setGeometry(x, y, width, 22);
    // The range is set before the value because QSpinBox clamps setValue into the current range.
    // With the default 0..99 range, a start value of 300 would otherwise end up as 99.
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

const QStringList PinTypes = {QStringLiteral("Always OFF"), QStringLiteral("Always ON"), QStringLiteral("PTT")};

} // namespace

// Each name is tagged with its index, for example {"Mic", "Line"} gives "Mic (0)" and "Line (1)".
// An empty list yields the single placeholder entry "- none -", so the combo box never shows
// blank.
QStringList SettingsDeviceEntries(const QStringList& names)
{
    QStringList entries;
    for (int i = 0; i < names.size(); ++i)
        entries << QStringLiteral("%1 (%2)").arg(names[i]).arg(i);
    if (entries.isEmpty())
        entries << QStringLiteral("- none -");
    return entries;
}

void FillSettingsDevices(QComboBox* box, const QStringList& entries, const QStringList& names, uint32_t number,
                         const QString& name)
{
    // Cleared first so that refilling the same box does not pile up old entries.
    box->clear();
    box->addItems(entries);
    // Item data carries the bare device name, which SettingsChosenDevice reads back. The
    // placeholder entry gets no data because names is empty in that case.
    for (qsizetype i = 0; i < names.size() && i < entries.size(); ++i)
        box->setItemData(int(i), names[i]);
    // A stored name wins over the stored index. If the name is no longer in the list, indexOf
    // gives -1 and nothing is selected.
    if (!name.isEmpty())
        box->setCurrentIndex(int(names.indexOf(name)));
    else
        box->setCurrentIndex(int(number) < entries.size() ? int(number) : -1);
}

// Returns the selected index together with its device name, or nothing when there is no selection
// or the entry carries no name, as with the "- none -" placeholder.
std::optional<std::pair<uint32_t, QString>> SettingsChosenDevice(const QComboBox* box)
{
    const int at = box->currentIndex();
    const QString name = box->currentData().toString();
    if (at < 0 || name.isEmpty())
        return std::nullopt;
    return std::make_pair(uint32_t(at), name);
}

QTreeWidget* NewSettingsTree(QWidget* dialog)
{
    // Fixed geometry for the page tree on the left side of the dialog, read-only and without a
    // header row.
    auto* tree = new QTreeWidget(dialog);
    tree->setGeometry(8, 8, 220, 305);
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

// Both buttons are returned through the reference parameters so the caller can connect them. OK is
// the default button, so Enter triggers it.
void NewSettingsButtons(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setGeometry(234, 327, 75, 25);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    cancel->setGeometry(313, 327, 75, 25);
}

// Parses the trimmed text and accepts it only within min..65535. For example " 4000 " gives 4000,
// while "70000", "" and, with min 1, "0" all give nothing.
std::optional<int> SettingsPortNumber(const QLineEdit* edit, int min)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    if (!ok || value < min || value > 65535)
        return std::nullopt;
    return value;
}

// --- Upper-case memo ------------------------------------------------------------------------

void TUpperCaseMemo::keyPressEvent(QKeyEvent* event)
{
    // Key presses that produce lower-case text are replayed as a copy of the event carrying
    // upper-case text. Key code, modifiers, auto-repeat and count are kept, so editing keys behave
    // as before.
    const QString text = event->text();
    if (!text.isEmpty() && text != text.toUpper()) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper(), event->isAutoRepeat(),
                        ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&upper);
        return;
    }
    // Keys without text, such as arrows and Backspace, and text that is already upper case pass
    // through unchanged.
    QPlainTextEdit::keyPressEvent(event);
}

// Only the text part of pasted or dropped data is inserted, in upper case. The base implementation
// is not called, so non-text content is ignored.
void TUpperCaseMemo::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(source->text().toUpper());
}

// --- Base -----------------------------------------------------------------------------------

TSettingsFrame::TSettingsFrame(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    // Pages are fixed-size so that the absolute coordinates used by every subclass stay valid.
    setFixedSize(FrameWidth, FrameHeight);
    TitlePanel = new TRCPanel(this);
    TitlePanel->setGeometry(0, 0, FrameWidth, TitleHeight);
    // The leading space keeps the caption off the panel's left edge, since the text is
    // left-aligned.
    TitlePanel->SetCaption(QLatin1Char(' ') + title);
    TitlePanel->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TitlePanel->SetFontColor(QColor(235, 235, 235));
    // The title font starts from the page font, so only weight and size differ from the rest of
    // the page.
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    TitlePanel->setFont(bold);
}

QLabel* TSettingsFrame::NewLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    return vx::layout::Label(parent, text, x, y, width);
}

QLabel* TSettingsFrame::NewText(QWidget* parent, const QString& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(x, y, width, height);
    return label;
}

QLabel* TSettingsFrame::NewBuddyLabel(QWidget* parent, const QString& text, QWidget* buddy, int x, int y)
{
    QLabel* label = NewLabel(parent, text, x, y);
    label->setBuddy(buddy);
    // Sized again: only with a buddy does the "&" stop being drawn, and measured, as a letter.
    label->adjustSize();
    return label;
}

QCheckBox* TSettingsFrame::NewCheckBox(QWidget* parent, const QString& text, int x, int y)
{
    return vx::layout::CheckBox(parent, text, x, y);
}

// Group boxes are always children of the page itself, unlike the other helpers, which take an
// explicit parent.
QGroupBox* TSettingsFrame::NewGroupBox(const QString& text, int x, int y, int width, int height)
{
    auto* box = new QGroupBox(text, this);
    box->setGeometry(x, y, width, height);
    return box;
}

QLineEdit* TSettingsFrame::NewNumberEdit(QWidget* parent, int x, int y, int width, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 22);
    edit->setMaxLength(maxLength);
    // The pattern accepts only digits, and an empty text is also accepted. The maximum length
    // limits the digit count, but callers must still check the numeric range, for example with
    // SettingsPortNumber.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// --- Radio COM Port -------------------------------------------------------------------------

TSettingsCOMPortFrame::TSettingsCOMPortFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Radio COM Port"), parent)
{
    NewText(this,
            QStringLiteral("If this instance of the application is running local or as a remote server you need to "
                           "specify the COM Port connected to your transceiver and the baud rate."),
            Margin, Top, ContentWidth, 44);
    NewText(this,
            QStringLiteral("It is recommended to use the highest baud rate 38400 bps. Be sure to set it right in "
                           "the Transceiver Menu."),
            Margin, Top + 48, ContentWidth, 30);
    // Untitled group holding port, baud rate and flow control. Child coordinates are relative to
    // the box.
    QGroupBox* box = NewGroupBox(QString(), Margin, Top + 88, ContentWidth, 104);
    ComPortComboBox = new TCOMPortComboBox(box);
    ComPortComboBox->SetCOMPortProperty(cpPort);
    ComPortComboBox->setGeometry(100, 12, 220, 22);
    // Each buddy label is created after its control, since NewBuddyLabel needs the widget to point
    // at.
    NewBuddyLabel(box, QStringLiteral("Port"), ComPortComboBox, 12, 16);
    BaudrateComboBox = new TCOMPortComboBox(box);
    BaudrateComboBox->SetCOMPortProperty(cpBaudrate);
    BaudrateComboBox->setGeometry(100, 42, 100, 22);
    NewBuddyLabel(box, QStringLiteral("Baud rate"), BaudrateComboBox, 12, 46);
    NewLabel(box, QStringLiteral("Flow control"), 12, 76);
    RTSCheckBox = NewCheckBox(box, QStringLiteral("RTS"), 100, 74);
}

// A rate that BaudRateOf does not recognise shows as the custom entry instead of failing.
void TSettingsCOMPortFrame::Load(const vx::SerialPort& port)
{
    ComPortComboBox->SetCOMPort(port.port());
    BaudrateComboBox->SetCOMBaudrate(BaudRateOf(port.baudRate()).value_or(brCustom));
    RTSCheckBox->setChecked(port.rts());
}

// When the chosen entry maps to no positive rate, as may happen with the custom entry, the port's
// current rate is kept. Apply and Differs then treat the baud rate as unchanged.
int32_t TSettingsCOMPortFrame::Baudrate(const vx::SerialPort& port) const
{
    const int32_t chosen = BaudRateValue(BaudrateComboBox->COMBaudrate());
    return chosen > 0 ? chosen : port.baudRate();
}

// The result is true if any of the three settings differs. Differs decides whether Apply touches
// the port at all.
bool TSettingsCOMPortFrame::Differs(const vx::SerialPort& port) const
{
    return ComPortComboBox->COMPort() != port.port() || Baudrate(port) != port.baudRate() ||
           RTSCheckBox->isChecked() != port.rts();
}

void TSettingsCOMPortFrame::Apply(vx::SerialPort& port) const
{
    if (!Differs(port))
        return;
    const QString name = ComPortComboBox->COMPort();
    // The port is reopened only when its name changes while it is connected. A change to the baud
    // rate or RTS alone is written without closing the port.
    const bool reopen = name != port.port() && port.connected();
    if (reopen)
        port.close();
    port.setPort(name);
    port.setBaudRate(Baudrate(port));
    port.setRts(RTSCheckBox->isChecked());
    if (reopen)
        port.open();
}

// --- Remote Server --------------------------------------------------------------------------

TSettingsServerFrame::TSettingsServerFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Remote Server"), parent)
{
    NewText(this,
            QStringLiteral("If this instance of the application is running as a Remote Base Server you need to "
                           "specify the Host Name and the Port of your Brindlex server."),
            Margin, Top, ContentWidth, 44);
    NewText(this, QStringLiteral("Be sure to open this TCP port in your firewall and DSL router!"), Margin, Top + 48,
            ContentWidth, 18);
    QGroupBox* box = NewGroupBox(QStringLiteral(" Server "), Margin, Top + 76, ContentWidth, 92);
    HostNameEdit = new QLineEdit(box);
    HostNameEdit->setGeometry(100, 26, 220, 22);
    // Host names are forced to upper case by the validator as they are typed.
    HostNameEdit->setValidator(new TUpperCaseValidator(HostNameEdit));
    NewBuddyLabel(box, QStringLiteral("&Host Name"), HostNameEdit, 12, 30);
    PortEdit = NewNumberEdit(box, 100, 56, 60);
    // Starts as "0", which SettingsPortNumber rejects for any minimum above zero until the user
    // enters a port.
    PortEdit->setText(QStringLiteral("0"));
    NewBuddyLabel(box, QStringLiteral("&Port"), PortEdit, 12, 60);
    NewLabel(box, QStringLiteral("(max. 49151)"), 168, 60);
    ShutdownRadioCheckBox =
        NewCheckBox(this, QStringLiteral("Switch the radio &off when the desktop session ends"), Margin, Top + 180);
}

// --- Users ----------------------------------------------------------------------------------

TSettingsUsersFrame::TSettingsUsersFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Remote Users"), parent)
{
    NewText(this,
            QStringLiteral("Enter the list of user names who will have access to your server. Enter one user per "
                           "line. There is a common password for all users."),
            Margin, Top, ContentWidth, 44);
    // The memo keeps user names upper case as they are typed or pasted; Users() still compares
    // case-insensitively.
    UsersMemo = new TUpperCaseMemo(this);
    UsersMemo->setGeometry(Margin, Top + 72, 200, 180);
    // Wrapping is off so that each visual line is one user, matching how Users() splits the text
    // on newlines.
    UsersMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UsersMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    NewBuddyLabel(this, QStringLiteral("&User names"), UsersMemo, Margin, Top + 54);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setGeometry(228, Top + 72, 160, 22);
    // The password is limited to 16 characters and its input is masked.
    PasswordEdit->setMaxLength(16);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    NewBuddyLabel(this, QStringLiteral("&Password"), PasswordEdit, 228, Top + 54);
}

// Blank lines are skipped and every name is trimmed. A later duplicate in any letter case is
// dropped, so the first spelling wins, and the result is sorted case-insensitively. For example
// "bob\nAlice\n BOB \n" gives ["Alice", "bob"].
QStringList TSettingsUsersFrame::Users() const
{
    QStringList users;
    for (const QString& line : UsersMemo->toPlainText().split(QLatin1Char('\n'))) {
        const QString user = line.trimmed();
        if (user.isEmpty())
            continue;
        // A linear search, so the cost grows with the square of the line count. This is fine for
        // short lists.
        const bool known = std::any_of(users.cbegin(), users.cend(), [&user](const QString& u) {
            return u.compare(user, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            users << user;
    }
    // The stable sort keeps the input order for names that compare equal when case is ignored.
    std::stable_sort(users.begin(), users.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return users;
}

// --- Audio server port ----------------------------------------------------------------------

TSettingsAudioServerPortFrame::TSettingsAudioServerPortFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Audio Server Port"), parent)
{
    NewText(this,
            QStringLiteral("You need to specify the TCP Port of your audio server. The audio server is listening on "
                           "this port for incoming connects."),
            Margin, Top, ContentWidth, 44);
    ActivateServerCheckBox = NewCheckBox(
        this, QStringLiteral("&Activate Remote Audio Server if this application is running as server"), Margin - 4,
        Top + 54);
    AudioPortEdit = NewNumberEdit(this, 80, Top + 86, 60);
    // Starts with port 4000 until the stored settings are loaded.
    AudioPortEdit->setText(QStringLiteral("4000"));
    NewBuddyLabel(this, QStringLiteral("Audio &Port"), AudioPortEdit, Margin, Top + 90);
    NewLabel(this, QStringLiteral("(max. 49151)"), 148, Top + 90);
}

// --- PTT ------------------------------------------------------------------------------------

TSettingsPTTFrame::TSettingsPTTFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Audio Server Push-to-talk (PTT)"), parent)
{
    NewText(this,
            QStringLiteral("Optional: Select a serial port and the RTS/DTR switching type for transmit/receive "
                           "switching used by Vornix Audio Server and your radio interface to control your "
                           "transceiver."),
            Margin, Top, ContentWidth, 44);
    ComPortComboBox = new TCOMPortComboBox(this);
    ComPortComboBox->SetCOMPortProperty(cpPort);
    ComPortComboBox->setGeometry(100, Top + 54, 220, 22);
    NewBuddyLabel(this, QStringLiteral("COM &Port"), ComPortComboBox, Margin, Top + 58);
    RTSComboBox = new QComboBox(this);
    // RTS and DTR share the same three choices, so their indexes mean the same in both boxes.
    RTSComboBox->addItems(PinTypes);
    RTSComboBox->setGeometry(100, Top + 84, 120, 22);
    NewBuddyLabel(this, QStringLiteral("&RTS"), RTSComboBox, Margin, Top + 88);
    NewLabel(this, QStringLiteral("(pin 7)"), 228, Top + 88);
    DTRComboBox = new QComboBox(this);
    DTRComboBox->addItems(PinTypes);
    DTRComboBox->setGeometry(100, Top + 114, 120, 22);
    NewBuddyLabel(this, QStringLiteral("&DTR"), DTRComboBox, Margin, Top + 118);
    NewLabel(this, QStringLiteral("(pin 4)"), 228, Top + 118);
    // The timeout runs 0..3000 in steps of 10 and starts at 300.
    TimeoutEdit = NewSpin(this, 100, Top + 144, 80, 0, 3000, 10, 300);
    NewBuddyLabel(this, QStringLiteral("PTT Timeout"), TimeoutEdit, Margin, Top + 148);
    NewLabel(this, QStringLiteral("(in seconds)"), 188, Top + 148);
    NewText(this,
            QStringLiteral("Hint: PTT must be enabled in Settings > Remote Audio Client > Client General to send a PTT "
                           "signal to the Audio Server on transmit."),
            Margin, Top + 184, ContentWidth, 44);
    // The handler runs once directly after connecting so the enabled state matches the initial
    // port choice. The signal alone would only fire on a later change.
    connect(ComPortComboBox, &QComboBox::currentTextChanged, this, [this] { ComPortComboBoxChange(); });
    ComPortComboBoxChange();
}

void TSettingsPTTFrame::ComPortComboBoxChange()
{
    // An empty port name means no PTT port, so the pin and timeout controls are disabled.
    const bool port = !ComPortComboBox->COMPort().isEmpty();
    RTSComboBox->setEnabled(port);
    DTRComboBox->setEnabled(port);
    TimeoutEdit->setEnabled(port);
}

// --- Audio server devices -------------------------------------------------------------------

TSettingsAudioServerDevicesFrame::TSettingsAudioServerDevicesFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Audio Server Devices"), parent)
{
    // Both device boxes are left empty here. They are filled from outside, for example with
    // SettingsDeviceEntries and FillSettingsDevices.
    InputDevicesComboBox = new QComboBox(this);
    InputDevicesComboBox->setGeometry(Margin, Top + 24, ContentWidth, 22);
    NewBuddyLabel(this, QStringLiteral("Choose &Wave In Device (connected to your radio audio output)"),
                  InputDevicesComboBox, Margin, Top + 6);
    OutputDevicesComboBox = new QComboBox(this);
    OutputDevicesComboBox->setGeometry(Margin, Top + 80, ContentWidth, 22);
    NewBuddyLabel(this, QStringLiteral("Choose W&ave Out Device (connected to your radio audio input)"),
                  OutputDevicesComboBox, Margin, Top + 62);
}

// --- Codecs ---------------------------------------------------------------------------------

TSettingsAudioCodecsFrame::TSettingsAudioCodecsFrame(const QString& title, QWidget* parent)
    : TSettingsFrame(title, parent)
{
    CodecRadioGroup = new TRadioGroup(
        QStringLiteral(" Co&dec "),
        {QStringLiteral("PCM uncompressed"), QStringLiteral("GSM 6.10 compressed (only mono)")}, this);
    CodecRadioGroup->setGeometry(Margin, Top, ContentWidth, 66);
    // Three equal columns with two margin gaps between them. The division drops any remainder.
    const int w = (ContentWidth - 2 * Margin) / 3;
    SampleRateRadioGroup = new TRadioGroup(
        QStringLiteral(" Sample &rate "), {QStringLiteral("8 kHz"), QStringLiteral("11 kHz"), QStringLiteral("22 kHz")},
        this);
    SampleRateRadioGroup->setGeometry(Margin, Top + 74, w, 86);
    BPSRadioGroup = new TRadioGroup(QStringLiteral(" &Bits per sample "),
                                    {QStringLiteral("8 bit"), QStringLiteral("16 bit")}, this);
    BPSRadioGroup->setGeometry(2 * Margin + w, Top + 74, w, 86);
    ChannelsRadioGroup =
        new TRadioGroup(QStringLiteral(" C&hannels "), {QStringLiteral("mono"), QStringLiteral("stereo")}, this);
    // The last column takes what the first two leave, so the row always ends flush with the
    // content edge whatever the rounding.
    ChannelsRadioGroup->setGeometry(3 * Margin + 2 * w, Top + 74, ContentWidth - 2 * Margin - 2 * w, 86);
    TransferRateLabel = NewLabel(this, QStringLiteral("Transfer rate"), Margin, Top + 172, ContentWidth);

    // A codec click first updates which groups are enabled and then notifies, so the listener sees
    // the updated state.
    CodecRadioGroup->OnClick = [this] {
        UpdateCodecControls();
        if (OnCodecChange)
            OnCodecChange();
    };
    // The other three groups only notify. OnCodecChange is checked on each call because it may be
    // unset.
    for (TRadioGroup* group : {SampleRateRadioGroup, BPSRadioGroup, ChannelsRadioGroup})
        group->OnClick = [this] {
            if (OnCodecChange)
                OnCodecChange();
        };
}

void TSettingsAudioCodecsFrame::UpdateCodecControls()
{
    // Index 0 is PCM. Any other choice, here GSM, disables bit depth and channel count, which then
    // no longer apply.
    const bool pcm = CodecRadioGroup->ItemIndex() == 0;
    BPSRadioGroup->setEnabled(pcm);
    ChannelsRadioGroup->setEnabled(pcm);
}

TSettingsAudioServerCodecsFrame::TSettingsAudioServerCodecsFrame(QWidget* parent)
    : TSettingsAudioCodecsFrame(QStringLiteral("Audio Server Codecs"), parent)
{
    // Placed below the transfer rate label of the shared codec layout.
    UserChosenCodecCheckBox = NewCheckBox(this, QStringLiteral("&Remote user may change Codec"), Margin, Top + 198);
}

// --- Buffers --------------------------------------------------------------------------------

TSettingsAudioBuffersFrame::TSettingsAudioBuffersFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("Audio Buffers"), parent)
{
    GroupBox1 = NewGroupBox(QStringLiteral(" Audio Input Device "), Margin, Top, ContentWidth, 110);
    NewText(GroupBox1,
            QStringLiteral("If you have audio stream drop-outs with your audio recording device, increase the Buffer "
                           "length. The higher the Buffer length, the higher the latency."),
            Margin, 22, ContentWidth - 2 * Margin, 44);
    // Buffer length runs 10..1000 ms in steps of 10, matching the range shown in the label.
    BufferLengthEdit = NewSpin(GroupBox1, 100, 72, 70, 10, 1000, 10, 10);
    ButtonsOnly(BufferLengthEdit);
    NewBuddyLabel(GroupBox1, QStringLiteral("Buffer length"), BufferLengthEdit, Margin, 76);
    NewLabel(GroupBox1, QStringLiteral("in msec (10..1000)"), 178, 76);

    GroupBox2 = NewGroupBox(QStringLiteral(" Audio Output Device "), Margin, Top + 118, ContentWidth, 146);
    // Overrun limit runs 0..100. The text below explains that 0 means no limit.
    OverrunEdit = NewSpin(GroupBox2, 200, 22, 60, 0, 100, 1, 0);
    ButtonsOnly(OverrunEdit);
    NewBuddyLabel(GroupBox2, QStringLiteral("Limit Soundcard buffer overrun"), OverrunEdit, Margin, 26);
    NewText(GroupBox2, QStringLiteral("0 = no limitation, 6..10 recommended for low latency and few drop-outs."),
            Margin, 54, ContentWidth - 2 * Margin, 30);
    NewText(GroupBox2,
            QStringLiteral("If you experience high latency with Audio Output processing of your soundcard, limit the "
                           "soundcard buffer overrun by setting a value greater than 0."),
            Margin, 88, ContentWidth - 2 * Margin, 44);
}

// --- WinKeyer -------------------------------------------------------------------------------

TSettingsCWFrame::TSettingsCWFrame(QWidget* parent)
    : TSettingsFrame(Title, parent)
{
    NewText(this,
            QStringLiteral("If this instance of the application is running local or as a remote server you need to "
                           "specify the COM Port of your WinKey and the other keyer settings here."),
            Margin, Top, ContentWidth, 44);
    // The keyer's port is chosen the same way as the radio port, through the port-property combo
    // box.
    COMPortComboBox = new TCOMPortComboBox(this);
    COMPortComboBox->SetCOMPortProperty(cpPort);
    COMPortComboBox->setGeometry(96, Top + 48, 200, 22);
    NewBuddyLabel(this, QStringLiteral("COM &Port"), COMPortComboBox, Margin, Top + 52);
    // The shape starts grey. Its colour is not changed anywhere else in this code.
    WKActiveShape = new TShape(this);
    WKActiveShape->setGeometry(304, Top + 52, 14, 14);
    WKActiveShape->SetBrushColor(QColor(128, 128, 128));
    KeyerModeComboBox = new QComboBox(this);
    KeyerModeComboBox->addItems(
        {QStringLiteral("Iambic A"), QStringLiteral("Iambic B"), QStringLiteral("Ultimatic"), QStringLiteral("Bug")});
    KeyerModeComboBox->setGeometry(96, Top + 78, 110, 22);
    NewBuddyLabel(this, QStringLiteral("&Keyer Mode"), KeyerModeComboBox, Margin, Top + 82);
    // Both speed limits accept 5..99. The defaults are 40 for the maximum and 5 for the minimum.
    MaxWPMEdit = NewSpin(this, 96, Top + 108, 60, 5, 99, 1, 40);
    NewBuddyLabel(this, QStringLiteral("Ma&x WPM"), MaxWPMEdit, Margin, Top + 112);
    MinWPMEdit = NewSpin(this, 96, Top + 138, 60, 5, 99, 1, 5);
    NewBuddyLabel(this, QStringLiteral("&Min WPM"), MinWPMEdit, Margin, Top + 142);
    SwapPaddlesCheckBox = NewCheckBox(this, QStringLiteral("&Swap Paddles"), 240, Top + 80);
    AutoSpaceCheckBox = NewCheckBox(this, QStringLiteral("&Auto Space"), 240, Top + 104);
    ContestSpaceCheckBox = NewCheckBox(this, QStringLiteral("C&ontest Space"), 240, Top + 128);
    SynchronizeRadioGroup = new TRadioGroup(
        QStringLiteral(" CW message speed and paddle speed "),
        {QStringLiteral("Independent"), QStringLiteral("Synchronized only by Vornix "),
         QStringLiteral("Synchronized only by the WinKey pot (not recommended for remote!)")},
        this);
    // The longest item needs the full page width.
    SynchronizeRadioGroup->setGeometry(Margin / 2, Top + 172, FrameWidth - Margin, 86);

    // One notifier is shared by every keyer control, so a listener learns only that some setting
    // changed, not which one.
    auto changed = [this] {
        if (OnWinKeyChanged)
            OnWinKeyChanged();
    };
    connect(COMPortComboBox, &QComboBox::currentTextChanged, this, changed);
    connect(KeyerModeComboBox, &QComboBox::currentIndexChanged, this, changed);
    connect(MaxWPMEdit, &QSpinBox::valueChanged, this, changed);
    connect(MinWPMEdit, &QSpinBox::valueChanged, this, changed);
    // clicked fires only on user interaction, so filling these boxes from code does not notify.
    // The combo box and spin box signals above, however, also fire on changes made from code.
    for (QCheckBox* box : {SwapPaddlesCheckBox, AutoSpaceCheckBox, ContestSpaceCheckBox})
        connect(box, &QCheckBox::clicked, this, changed);
    SynchronizeRadioGroup->OnClick = changed;
}

// Returns the eight controls that configure the keyer, in a fixed order. The status shape is not
// included.
QList<QWidget*> TSettingsCWFrame::KeyerControls() const
{
    return {COMPortComboBox, KeyerModeComboBox, SwapPaddlesCheckBox, AutoSpaceCheckBox,
            ContestSpaceCheckBox, MaxWPMEdit, MinWPMEdit, SynchronizeRadioGroup};
}

// --- DVK ------------------------------------------------------------------------------------

TSettingsDVKFrame::TSettingsDVKFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("microHAM Router - Digital Voice Keyer"), parent)
{
    UseDVKCheckBox = NewCheckBox(this, QStringLiteral("&Use microHAM Router DVK"), Margin, Top);
    LocalGroupBox = NewGroupBox(QStringLiteral("Local/Server"), Margin, Top + 24, ContentWidth, 120);
    NewText(LocalGroupBox,
            QStringLiteral("If this instance of the application is running local or as server you can specify the "
                           "Control COM Port of your microHAM Keyer to use the Router DVK (Digital Voice Keyer)."),
            Margin, 20, ContentWidth - 2 * Margin, 44);
    NewText(LocalGroupBox,
            QStringLiteral("This is the Control Port in the Ports Tab of your microHAM Router software."), Margin, 64,
            ContentWidth - 2 * Margin, 18);
    ComPortComboBox = new TCOMPortComboBox(LocalGroupBox);
    ComPortComboBox->SetCOMPortProperty(cpPort);
    ComPortComboBox->setGeometry(80, 88, 220, 22);
    NewBuddyLabel(LocalGroupBox, QStringLiteral("COM &Port"), ComPortComboBox, Margin, 92);

    ClientGroupBox = NewGroupBox(QStringLiteral("Client"), Margin, Top + 150, ContentWidth, 114);
    NewText(ClientGroupBox,
            QStringLiteral("If this instance of the application is running as client you can play the sounds locally "
                           "if you set a message folder which contains the message WAV files (msg1.wav to msg9.wav)"),
            Margin, 20, ContentWidth - 2 * Margin, 44);
    PlayMessagesCheckBox = NewCheckBox(ClientGroupBox, QStringLiteral("Play message WAV files locally"), Margin, 64);
    PlayMessagesFolderEdit = new QLineEdit(ClientGroupBox);
    PlayMessagesFolderEdit->setGeometry(150, 86, 170, 22);
    NewBuddyLabel(ClientGroupBox, QStringLiteral("Message WAV file folder"), PlayMessagesFolderEdit, Margin, 90);
    BrowseButton = new QPushButton(QStringLiteral("..."), ClientGroupBox);
    BrowseButton->setGeometry(322, 86, 26, 22);
    TestButton = new QPushButton(QStringLiteral("Test"), ClientGroupBox);
    TestButton->setGeometry(356, 86, 53, 22);

    // clicked fires only on user interaction, so code that sets these boxes while loading must
    // call the click handlers itself to bring the dependent controls into line.
    connect(UseDVKCheckBox, &QCheckBox::clicked, this, [this] { UseDVKCheckBoxClick(); });
    connect(PlayMessagesCheckBox, &QCheckBox::clicked, this, [this] { PlayMessagesCheckBoxClick(); });
    connect(BrowseButton, &QPushButton::clicked, this, [this] {
        // The dialog opens at the folder currently in the edit. Cancelling returns an empty
        // string, which leaves the edit unchanged.
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Message WAV file folder"),
                                                                 PlayMessagesFolderEdit->text());
        if (!folder.isEmpty())
            PlayMessagesFolderEdit->setText(folder);
    });
}

void TSettingsDVKFrame::UseDVKCheckBoxClick()
{
    const bool use = UseDVKCheckBox->isChecked();
    ComPortComboBox->setEnabled(use);
    // Turning the keyer off also clears the chosen port, so a disabled box holds no stale port.
    if (!use)
        ComPortComboBox->SetCOMPort(QString());
}

void TSettingsDVKFrame::PlayMessagesCheckBoxClick()
{
    const bool play = PlayMessagesCheckBox->isChecked();
    // The folder edit and both buttons follow the play check box together.
    PlayMessagesFolderEdit->setEnabled(play);
    BrowseButton->setEnabled(play);
    TestButton->setEnabled(play);
}

// --- MMTTY ----------------------------------------------------------------------------------

TSettingsMMTTYFrame::TSettingsMMTTYFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("RTTY - MMTTY Engine"), parent)
{
    Label1 = NewText(this,
                     QStringLiteral("If this instance of the application is running as client you can run a local "
                                    "installation of MMTTY or use the MMTTY engine of your server."),
                     Margin, Top, ContentWidth, 30);
    NewText(this,
            QStringLiteral("If this instance of the application is running as server you need to specify the MMTTY "
                           "installation the remote clients will use."),
            Margin, Top + 32, ContentWidth, 30);
    MMTTYFolderEdit = new QLineEdit(this);
    MMTTYFolderEdit->setGeometry(Margin, Top + 86, ContentWidth - 34, 22);
    NewBuddyLabel(this, QStringLiteral("MMTTY.exe installation &folder"), MMTTYFolderEdit, Margin, Top + 68);
    BrowseButton = new QPushButton(QStringLiteral("..."), this);
    BrowseButton->setGeometry(Margin + ContentWidth - 30, Top + 86, 30, 22);
    UseMMTTYEngineCheckBox = NewCheckBox(this, QStringLiteral("&Use MMTTY Engine"), Margin, Top + 116);
    RunMMTTYLocalCheckBox = NewCheckBox(this, QStringLiteral("run local installation of &MMTTY"), 160, Top + 116);
    Label4 = NewLabel(this, QStringLiteral("(client only)"), 360, Top + 118);

    // Narrow enough to leave the signal level caption its room beside it.
    QGroupBox* options = NewGroupBox(QStringLiteral(" MMTTY Options "), Margin, Top + 142, 220, 118);
    MMTTYHiddenCheckBox = NewCheckBox(options, QStringLiteral("Start MMTTY hidden"), Margin, 22);
    MMTTYMenuCheckBox = NewCheckBox(options, QStringLiteral("Show MMTTY control menu"), Margin, 44);
    MMTTYButtonsCheckBox = NewCheckBox(options, QStringLiteral("Show MMTTY control buttons"), Margin, 66);
    MMTTYStayOnTopCheckBox = NewCheckBox(options, QStringLiteral("Stay-on-top"), Margin, 88);

    // Clear of the options box, whose frame the label would otherwise touch.
    const int right = options->geometry().right() + 1 + Margin;
    // The interval runs 0..2000 ms in steps of 250 and starts at 500. The label states that 0
    // turns the sending off.
    IntervalEdit = NewSpin(this, right, Top + 182, 70, 0, 2000, 250, 500);
    NewBuddyLabel(this, QStringLiteral("Send Signal Level to client every "), IntervalEdit, right, Top + 162);
    NewLabel(this, QStringLiteral("msec (or 0 for not)"), right + 76, Top + 186);

    // Hidden excludes the three others; the rule also holds while the page is filled.
    connect(MMTTYHiddenCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the hidden box changes nothing else.
        if (!on)
            return;
        // Turning these three off emits toggled(false), which the handlers below ignore, so the
        // two rules do not trigger each other in a loop.
        for (QCheckBox* box : {MMTTYMenuCheckBox, MMTTYButtonsCheckBox, MMTTYStayOnTopCheckBox})
            box->setChecked(false);
    });
    for (QCheckBox* box : {MMTTYMenuCheckBox, MMTTYButtonsCheckBox, MMTTYStayOnTopCheckBox})
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            // Checking any of the three unchecks the hidden box. Its handler then returns early
            // because it receives false.
            if (on)
                MMTTYHiddenCheckBox->setChecked(false);
        });
    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButtonClick(); });
}

void TSettingsMMTTYFrame::BrowseButtonClick()
{
    // The program is proposed by name when no path was set yet.
    const QString current = MMTTYFolderEdit->text().trimmed();
    // The chosen file path is written into the edit as is. Cancelling returns an empty string and
    // leaves the edit unchanged.
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), current.isEmpty() ? QStringLiteral("MMTTY.exe") : current,
                                     QStringLiteral("MMTTY.exe (MMTTY.exe);;All files (*)"));
    if (!file.isEmpty())
        MMTTYFolderEdit->setText(file);
}

// --- IPC ------------------------------------------------------------------------------------

TSettingsIPCFrame::TSettingsIPCFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("IPC - Inter-Process Communication"), parent)
{
    // The rest of this page is explanatory text only. The single check box is its only input.
    IPCServerCheckBox = NewCheckBox(this, QStringLiteral("Enable Vornix IPC Server"), Margin, Top);
    NewText(this,
            QStringLiteral("You can develop an IPC Client using the local message bus to receive relevant radio information "
                           "from Vornix. This information can for example be used to control a linear amplifier."),
            Margin, Top + 30, ContentWidth, 44);
    NewText(this,
            QStringLiteral("A RadioDataRecord is sent to a connected client application each time any of the "
                           "informations changes.  For example when you tune VFO A or when you change bands or when "
                           "you transmit. "),
            Margin, Top + 80, ContentWidth, 58);
    NewText(this,
            QStringLiteral("This information includes Frequency (in Hz) and Mode VFO A, Frequency (in Hz) and Mode VFO "
                           "B, Power Output Level (in W), Power Switch (on or off), Split and TX (receiving or "
                           "transmitting)."),
            Margin, Top + 144, ContentWidth, 58);
}

// --- WSJT-X ---------------------------------------------------------------------------------

TSettingsWSJTFrame::TSettingsWSJTFrame(QWidget* parent)
    : TSettingsFrame(QStringLiteral("WSJT-X Logging"), parent)
{
    QGroupBox* server = NewGroupBox(QStringLiteral("TCP Server"), Margin, Top, ContentWidth, 84);
    WSJTServerCheckBox =
        NewCheckBox(server, QStringLiteral("&Enable TCP Server for WSJT-X / JTDX QSO Logging"), Margin, 24);
    // The port edit accepts up to 60 pixels of digits and starts at 52002 until stored settings
    // are loaded.
    WSJTPortEdit = NewNumberEdit(server, 56, 50, 60);
    WSJTPortEdit->setText(QStringLiteral("52002"));
    NewBuddyLabel(server, QStringLiteral("&Port"), WSJTPortEdit, Margin, 54);
    // The two logging check boxes are independent, and no code here links them to the server
    // switch.
    QGroupBox* logging = NewGroupBox(QStringLiteral("Logging"), Margin, Top + 92, ContentWidth, 72);
    WSJTBandCheckBox = NewCheckBox(logging, QStringLiteral("Log WSJT-X band"), Margin, 24);
    WSJTFreqCheckBox = NewCheckBox(logging, QStringLiteral("Log WSJT-X frequency"), Margin, 46);
}
