#pragma once
// The plain parts of the front panels: the speed button every key of a face is made of, and the
// picture that carries a face's background or a small printed legend.  Both draw named pictures
// of the art registry, which the faces register; without a picture a key is drawn as a plain
// dark key whose lamp lights while it is down.

#include "controls/widgets/RCSpeedButton.h"
#include "controls/widgets/RCTrackBar.h"
#include "core/RCTypes.h"
#include "panel/widgets/FaceLight.h"
#include "panel/widgets/GlyphButton.h"

#include <QLabel>
#include <QString>
#include <QWidget>

// Where the glyph sits beside a caption.
enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A key of a face.  Group behaviour (GroupIndex, AllowAllUp, Down) is the shared speed button's.
class TPanelSpeedButton : public TGlyphButton<TRCSpeedButton> {
    Q_OBJECT
public:
    explicit TPanelSpeedButton(QWidget* parent = nullptr);

    // Gap between glyph and caption; kept for the faces that print a caption.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value) { FSpacing = value; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value) { FLayout = value; }

    // A double click; the clicks around it are reported as well.
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int FSpacing = 4;
    TButtonLayout FLayout = blGlyphLeft;
};

// A named picture of the art registry drawn over the control's whole area; nothing while the
// name is empty.  Mouse input passes through to what lies below.
class TPanelImage : public QWidget {
    Q_OBJECT
public:
    explicit TPanelImage(QWidget* parent = nullptr);

    QString Picture() const { return FPicture; }
    void SetPicture(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FPicture;
};

// A picture that lights with a state of the radio (the FT-2000's lines from the sub dial to
// VFO-B's keys): its unlit picture is drawn while the face has no radio, whatever it shows.
class TLampImage : public TPanelImage, public TFaceLight {
    Q_OBJECT
public:
    using TPanelImage::TPanelImage;

    QString UnlitPicture() const { return FUnlitPicture; }
    void SetUnlitPicture(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void DarkChanged() override { update(); }

private:
    QString FUnlitPicture;
};

// A bar of a face: its thumb, value and filled groove show the radio's setting, so it is
// drawn unlit while the face has no radio.
class TFaceTrackBar : public TRCTrackBar, public TFaceLight {
    Q_OBJECT
public:
    using TRCTrackBar::TRCTrackBar;

protected:
    void DarkChanged() override { SetUnlit(Dark()); }
};

// The caption under a bar that shows the radio's value ("100W", "2400"): blank while the face
// has no radio; it keeps its text for when it is lit again.
class TValueLabel : public QLabel, public TFaceLight {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void DarkChanged() override { update(); }
};
