#pragma once

#include "analytics/data/orvik_ai_avatar_detail.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class RetryingNetworkImage;
}

namespace quorvine::analytics {

//! One 150 × 150 preview of an analysis: the thumbnail (the full picture
//! from the second try on) covering the tile, with one of our overlay
//! drawings stretched over it once loaded. A tile with a picture opens it
//! full size in the zoom viewer.
class AiPreviewTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSize = 150;

    //! `overlay`: a file name under ":/assets/images/analytics/".
    AiPreviewTile(QString label, std::optional<QString> url, std::optional<QString> thumbnailUrl,
                  std::optional<QString> overlay, QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    //! The full picture's address; empty when there is none.
    QString url() const { return _url.value_or(QString()); }
    bool tappable() const { return !url().isEmpty(); }
    //! Null when the tile shows the missing picture from the start.
    foundation::RetryingNetworkImage *image() const { return _image; }
    //! Opens the full picture in the zoom viewer.
    void openOriginal();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString _label;
    std::optional<QString> _url;
    std::optional<QString> _overlay;
    foundation::RetryingNetworkImage *_image = nullptr;
};

//! The five previews of an analysis in a row: the original, both marked
//! pictures and the original under both overlays.
QWidget *aiAvatarPreviews(const OrvikAiAvatarDetail &detail);

//! Shows `url` full size, 800 wide, panned and zoomed up to 6 times.
QCoro::Task<> showAiImageViewer(QWidget *context, QString label, QString url);

} // namespace quorvine::analytics
