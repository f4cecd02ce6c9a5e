#include "client/widgets/EnterFrequency.h"

#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <memory>

namespace {

// The width a line edit has for its text: inside its frame and the margins it keeps.
int TextWidth(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(QPoint(0, 0), edit->size());
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // Qt keeps two pixels each side inside the contents for the cursor.
    return text.width() - margins.left() - margins.right() - 4;
}

// A plain field, never shown, handed keys directly (sent, an unused key would go on to its
// parent).
class TShadowEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    void TakeKey(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }
    void TakeInput(QInputMethodEvent* event) { QLineEdit::inputMethodEvent(event); }
};

} // namespace

// The mask's field with a plain field beside it that takes the same keys: it holds what was
// typed, the characters the mask refused included.  A change made otherwise (by the program,
// or by the pointer) starts it over from what the field shows.
class TEnterFrequencyForm::TTypedMaskEdit : public QLineEdit {
public:
    explicit TTypedMaskEdit(QWidget* parent) : QLineEdit(parent), FTyped(new TShadowEdit(this))
    {
        FTyped->hide();
        FTyped->setMaxLength(64);
        connect(this, &QLineEdit::textChanged, this, [this] { Follow(); });
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { Follow(); });
        connect(this, &QLineEdit::selectionChanged, this, [this] { Follow(); });
    }

    QString Typed() const { return FTyped->text().trimmed(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        FKeying = true;
        std::unique_ptr<QKeyEvent> copy(event->clone());
        FTyped->TakeKey(copy.get());
        QLineEdit::keyPressEvent(event);
        FKeying = false;
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        FKeying = true;
        std::unique_ptr<QInputMethodEvent> copy(event->clone());
        FTyped->TakeInput(copy.get());
        QLineEdit::inputMethodEvent(event);
        FKeying = false;
    }

private:
    void Follow()
    {
        if (FKeying)
            return;
        // The field shows its blanks and point; with no digit in it, nothing was typed.
        const QString shown = displayText();
        bool digits = false;
        for (const QChar c : shown)
            digits = digits || c.isDigit();
        FTyped->setText(digits ? shown : QString());
        if (hasSelectedText() && digits)
            FTyped->setSelection(selectionStart(), int(selectedText().size()));
        else
            FTyped->setCursorPosition(digits ? cursorPosition() : 0);
    }

    TShadowEdit* FTyped;
    bool FKeying = false;
};

TEnterFrequencyForm::TEnterFrequencyForm(QWidget* owner)
    : TDPIForm(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("EnterFrequencyForm"));
    setWindowTitle(QStringLiteral("Enter Frequency"));
    setFixedSize(173, 69);

    VFORadioGroup = new QGroupBox(this);
    VFORadioGroup->setObjectName(QStringLiteral("VFORadioGroup"));
    VFORadioGroup->setGeometry(4, 2, 81, 57);
    auto* column = new QVBoxLayout(VFORadioGroup);
    column->setContentsMargins(8, 4, 4, 4);
    column->setSpacing(2);
    VFOARadio = new QRadioButton(QStringLiteral("VFO A"), VFORadioGroup);
    VFOBRadio = new QRadioButton(QStringLiteral("VFO B"), VFORadioGroup);
    column->addWidget(VFOARadio);
    column->addWidget(VFOBRadio);
    VFOARadio->setChecked(true);

    FMaskEdit = new TTypedMaskEdit(this);
    MaskEdit = FMaskEdit;
    MaskEdit->setObjectName(QStringLiteral("MaskEdit"));
    MaskEdit->setGeometry(91, 8, 59, 21);
    // Two megahertz places, the point, six fraction places; blanks where nothing is typed.
    MaskEdit->setInputMask(QStringLiteral("##.######; "));
    MaskEdit->setMaxLength(9);
    // The box keeps its size: the font is made small enough for the widest text it takes.
    QFont font = MaskEdit->font();
    for (int pixels = font.pixelSize() > 0 ? font.pixelSize() : 11; pixels > 7; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("88.888888")) <= TextWidth(MaskEdit))
            break;
    }
    MaskEdit->setFont(font);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(91, 35, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    MaskEdit->setFocus();
}

bool TEnterFrequencyForm::VFOB() const
{
    return VFOBRadio->isChecked();
}

QString TEnterFrequencyForm::TypedText() const
{
    return FMaskEdit->Typed();
}

QString TEnterFrequencyForm::FrequencyText(int32_t Hz)
{
    QString text = QString::number(Hz / 1000000.0, 'f', 6);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.size() <= 8)
        text.prepend(QLatin1Char(' '));
    return text;
}

std::optional<int32_t> TEnterFrequencyForm::TextToFrequency(const QString& Text)
{
    QString text = Text;
    text.remove(QLatin1Char(' '));
    text = text.trimmed();
    const int point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    const auto digits = [](const QString& s) {
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    };
    // The mask holds two megahertz and six fraction places; anything else is no frequency.
    if (whole.isEmpty() || whole.size() > 2 || fraction.size() > 6 || !digits(whole) || !digits(fraction))
        return std::nullopt;
    fraction = fraction.leftJustified(6, QLatin1Char('0'));
    return whole.toInt() * 1000000 + fraction.toInt();
}
