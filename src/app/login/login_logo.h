#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

namespace quorvine::app {

//! The product logo of the login screen, 300 x 100, with a soft pink glow
//! behind it. The glow reaches far beyond the logo's own box, so the screen
//! that holds the logo paints it (`paintGlow`) under its content.
class LoginLogo : public QWidget
{
    Q_OBJECT

public:
    static constexpr int logoWidth = 300;
    static constexpr int logoHeight = 100;
    static inline const QString imagePath = QStringLiteral(":/assets/images/ZI_Zed.png");

    explicit LoginLogo(QWidget *parent = nullptr);

    //! The glow of a logo whose box is `box`: colour 0x80F671FF, blur
    //! radius 100, no offset, no spread.
    static void paintGlow(QPainter &painter, const QRectF &box);
    //! Everything `paintGlow` may touch for a logo whose box is `box`.
    static QRect glowArea(const QRect &box);

    //! The picture drawn at the widget's current pixel ratio (for tests).
    QImage picture() const { return _image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitPicture(qreal ratio);

    //! The file, twice the logo's size, or the file scaled down once to the
    //! screen's pixel ratio where that is lower.
    QImage _image;
    bool _wholeFile = true;
    qreal _fittedRatio = 0;
};

} // namespace quorvine::app
