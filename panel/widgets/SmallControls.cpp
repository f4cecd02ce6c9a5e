/*
 * Paints the small controls of a face and registers their lamp pictures.
 * RegisterPanelSmallControlArt puts one painted picture into the art registry for each model, lamp
 * type and lit state. TVFOABButton then only picks one of those names by its state, and blinks
 * between them while muted. The two-half key reports which half a release fell in. The memory
 * channel panel shows a channel's number, frequency and mode, and hides the values on a dark face.
 */
#include "panel/widgets/SmallControls.h"

#include "controls/widgets/ArtRegistry.h"
#include "core/RCUtils.h"
#include "core/cat/MemoryChannel.h"
#include "panel/PanelColors.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A lamp key: a dark rounded key whose window glows green (receive) or red (transmit) when lit.
void PaintLamp(QPainter& p, const QSize& s, bool transmit, bool lit)
{
    const QRectF body(0.5, 0.5, s.width() - 1.0, s.height() - 1.0);
    // Proportions switch at fixed sizes: a key 12 or more high gets radius 2.5 and a window 4
    // high, and a key 30 or more wide gets a 5 px side margin. A 40 x 12 key gives a window from x
    // 5 to 35 at y 4.
    const qreal radius = s.height() >= 12 ? 2.5 : 1.8;
    QLinearGradient face(0, 0, 0, s.height());
    face.setColorAt(0.0, QColor(0x50, 0x50, 0x50));
    face.setColorAt(0.5, QColor(0x33, 0x33, 0x33));
    face.setColorAt(1.0, QColor(0x22, 0x22, 0x22));
    p.setPen(QPen(QColor(0x0e, 0x0e, 0x0e), 1.0));
    p.setBrush(face);
    p.drawRoundedRect(body, radius, radius);
    p.setPen(QPen(QColor(0x74, 0x74, 0x74), 0.8));
    p.drawLine(QPointF(radius + 1, 1.2), QPointF(s.width() - radius - 1, 1.2));

    // The lamp window across the middle of the key.
    const qreal mx = s.width() >= 30 ? 5.0 : 3.0;
    const qreal wh = s.height() >= 12 ? 4.0 : 3.0;
    const QRectF window(mx, (s.height() - wh) / 2.0, s.width() - 2 * mx, wh);
    const QColor litColor = transmit ? QColor(0xff, 0x3a, 0x2a) : QColor(0x4c, 0xff, 0x5c);
    const QColor darkColor = transmit ? QColor(0x3a, 0x12, 0x10) : QColor(0x12, 0x34, 0x16);
    if (lit) {
        // The halo spreads from the key's centre over half its width and fades to transparent.
        QRadialGradient glow(body.center(), s.width() / 2.0);
        QColor halo = litColor;
        halo.setAlpha(110);
        glow.setColorAt(0.0, halo);
        halo.setAlpha(0);
        glow.setColorAt(1.0, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(body, radius, radius);
        QLinearGradient bar(0, window.top(), 0, window.bottom());
        bar.setColorAt(0.0, litColor.lighter(150));
        bar.setColorAt(1.0, litColor);
        p.setBrush(bar);
    } else {
        p.setPen(QPen(QColor(0x0a, 0x0a, 0x0a), 0.8));
        p.setBrush(darkColor);
    }
    p.drawRoundedRect(window, 1.0, 1.0);
}

// The plain face of a two-half key without a picture strip.
void PaintPlainKey(QPainter& p, const QRectF& r, bool pressed, bool enabled, const QString& caption)
{
    QLinearGradient face(0, r.top(), 0, r.bottom());
    face.setColorAt(0.0, pressed ? QColor(0x26, 0x26, 0x26) : QColor(0x4a, 0x4a, 0x4a));
    face.setColorAt(1.0, pressed ? QColor(0x33, 0x33, 0x33) : QColor(0x24, 0x24, 0x24));
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.0));
    p.setBrush(face);
    p.drawRoundedRect(r, 2.5, 2.5);
    const QColor legend = enabled ? QColor(0xd0, 0xd0, 0xd0) : QColor(0x70, 0x70, 0x70);
    // The halves: a hairline between them and a small triangle in each.
    const qreal mid = r.top() + int(r.height()) / 2;
    // The midline uses the integer half of the height: with the key inset to top 0.5 and height 19
    // it lies at 9.5, on a pixel row's centre. With a caption, the triangles move to 6 px from the
    // right edge and the hairline runs only under them.
    const qreal cx = caption.isEmpty() ? r.center().x() : r.right() - 6;
    p.setPen(QPen(QColor(0x15, 0x15, 0x15), 1.0));
    p.drawLine(QPointF(caption.isEmpty() ? r.left() + 2 : cx - 5, mid), QPointF(r.right() - 2, mid));
    p.setPen(Qt::NoPen);
    p.setBrush(legend);
    const qreal up = r.top() + (mid - r.top()) / 2;
    const qreal down = mid + (r.bottom() - mid) / 2;
    p.drawPolygon(QPolygonF({QPointF(cx - 3, up + 1.5), QPointF(cx + 3, up + 1.5), QPointF(cx, up - 1.5)}));
    p.drawPolygon(QPolygonF({QPointF(cx - 3, down - 1.5), QPointF(cx + 3, down - 1.5), QPointF(cx, down + 1.5)}));
    if (!caption.isEmpty()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        p.setFont(font);
        p.setPen(legend);
        // The caption's box keeps 3 px from the left and 10 px from the right, where the triangles
        // sit.
        p.drawText(r.adjusted(3, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
}

} // namespace

void RegisterPanelSmallControlArt()
{
    // Registration runs once per process, whichever caller comes first; each lamp key's
    // constructor calls it.
    static bool done = false;
    if (done)
        return;
    done = true;
    for (TTransceiver model : {FT2000, FT950, FTDX5000}) {
        for (TVFOButtonType type : {vfoARX, vfoATX, vfoBRX, vfoBTX}) {
            const auto names = smallcontrols::LampPictureNames(model, type);
            const bool transmit = type == vfoATX || type == vfoBTX;
            for (int lit = 0; lit < 2; ++lit) {
                // Index 0 of each name pair is the unlit picture and 1 the lit one, each drawn at
                // the model's lamp size: 3 models, 4 types and 2 states give 24 pictures.
                vx::art::Register(names[size_t(lit)], smallcontrols::LampSize(model),
                                  [transmit, lit](QPainter& p, const QSize& s) { PaintLamp(p, s, transmit, lit != 0); });
            }
        }
    }
}

// ---- TRCButton ----

TRCButton::TRCButton(QWidget* parent) : TGlyphButton<QAbstractButton>(parent)
{
    SetFlat(true);
    setFocusPolicy(Qt::NoFocus);
    // OnClick fires on Qt's clicked signal, which follows a release inside the key and comes after
    // the half event raised in mouseReleaseEvent.
    connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
}

void TRCButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Which half was released decides, wherever the pointer went meanwhile.
    if (event->position().y() < height() / 2)
        Fire(OnClickUp);
    else
        Fire(OnClickDown);
    // The split is height / 2 in integers, so on a key 21 high a release at y 10 already counts as
    // the lower half.
    QAbstractButton::mouseReleaseEvent(event);
}

void TRCButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (DrawGlyph(p))
        return;
    PaintPlainKey(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), isDown(), isEnabled(), text());
}

// ---- TVFOABButton ----

TVFOABButton::TVFOABButton(QWidget* parent) : TOwnerDrawnControl(parent), MuteTimer(400, false)
{
    RegisterPanelSmallControlArt();
    resize(smallcontrols::LampSize(FTransceiver));
    MuteTimer.OnTimer = [this] {
        // While muted, the timer flips between the unlit and the lit picture every 400 ms.
        FBitmap ^= 1;
        LoadPicture(FBitmapName[FBitmap]);
    };
    RebuildNames();
    LoadPicture(FBitmapName[0]);
    RebuildHint();
}

void TVFOABButton::RebuildNames()
{
    FTransceiverString = smallcontrols::ModelWord(FTransceiver);
    FBitmapName = smallcontrols::LampPictureNames(FTransceiver, FVFOButtonType);
}

void TVFOABButton::LoadPicture(const QString& name)
{
    FPicture = name;
    update();
}

void TVFOABButton::RebuildHint()
{
    setToolTip(smallcontrols::LampHint(FVFOButtonType, FVFOState));
}

void TVFOABButton::SetTransceiver(TTransceiver value)
{
    if (value == FTransceiver)
        return;
    FTransceiver = value;
    resize(smallcontrols::LampSize(value));
    RebuildNames();
    // The lamp is lit only for vfoOn; every other state shows the unlit picture.
    LoadPicture(FBitmapName[FVFOState == vfoOn ? 1 : 0]);
}

void TVFOABButton::SetVFOButtonType(TVFOButtonType value)
{
    if (value == FVFOButtonType)
        return;
    FVFOButtonType = value;
    RebuildNames();
    LoadPicture(FBitmapName[FVFOState == vfoOn ? 1 : 0]);
    RebuildHint();
}

void TVFOABButton::SetVFOState(TVFOState value)
{
    if (value == FVFOState)
        return;
    FVFOState = value;
    // Only vfoMute runs the blink timer; any other state stops it and sets the picture from the
    // state alone.
    if (value == vfoMute)
        MuteTimer.setEnabled(true);
    else
        MuteTimer.stop();
    RebuildNames();
    LoadPicture(FBitmapName[value == vfoOn ? 1 : 0]);
    RebuildHint();
}

void TVFOABButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Dark, the unlit picture is drawn whatever the state, and FPicture is kept for when the face
    // lights again.
    vx::art::DrawInto(p, QRectF(rect()), Dark() ? FBitmapName[0] : FPicture);
}

// ---- TMemoryChannelPanel ----

TMemoryChannelPanel::TMemoryChannelPanel(QWidget* parent) : QWidget(parent)
{
    // The panel is opaque and paints only a black fill, so the labels carry all of its text.
    resize(362, 101);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // "Tahoma" 13 pixels; DejaVu is wider, so one pixel less keeps "Memory Channel:" clear of
    // the values at x 122.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, BGRColor(0xFCDB83));
    setPalette(pal);
    // Each label is sized to its text, and the value labels are resized again whenever their text
    // changes.
    const auto label = [this](QPoint at, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAutoFillBackground(false);
        l->move(at);
        l->adjustSize();
        return l;
    };
    ChannelNoLabe1 = label(QPoint(8, 8), QStringLiteral("Memory Channel:"));
    ChannelNoLabel2 = label(QPoint(122, 8), QStringLiteral("001"));
    FrequencyLabel1 = label(QPoint(8, 27), QStringLiteral("Frequency:"));
    FrequencyLabel2 = label(QPoint(122, 27), QString());
    ModeLabel1 = label(QPoint(8, 46), QStringLiteral("Mode:"));
    ModeLabel2 = label(QPoint(122, 49), QString());
}

void TMemoryChannelPanel::SetMemoryChannel(TMemoryChannel* value)
{
    FMemoryChannel = value;
    // A null channel is stored, but the labels keep showing the last channel.
    if (!value)
        return;
    const auto set = [](QLabel* l, const QString& text) {
        l->setText(text);
        l->adjustSize();
    };
    set(ChannelNoLabel2, QString::number(value->ChannelNo()));
    set(FrequencyLabel2, smallcontrols::MemoryFrequencyText(value->Frequency()));
    set(ModeLabel2, ModeToString(value->Mode()));
}

void TMemoryChannelPanel::DarkChanged()
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Dark() ? bandmap::clDim : BGRColor(0xFCDB83));
    setPalette(pal);
    // Captions stay, dimmed through the panel palette the labels inherit, while the value labels
    // are hidden with their text kept.
    for (QLabel* value : {ChannelNoLabel2, FrequencyLabel2, ModeLabel2})
        value->setVisible(!Dark());
}

void TMemoryChannelPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
