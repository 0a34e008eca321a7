#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! The PNG ":/assets/images/analytics/" + stem + ".png" (its @3x form on
//! dense screens), `width` square, scaled to fit; null when missing.
QPixmap analyticsImage(const QString &stem, int width = 24, qreal devicePixelRatio = 1);

//! The SVG ":/assets/svg/analytics/" + file drawn `width` square, tinted
//! with `tint` when given; null when missing.
QPixmap analyticsSvg(const QString &file, int width, std::optional<QColor> tint = std::nullopt,
                     qreal devicePixelRatio = 1);

//! The PNG ":/assets/images/analytics/users_" + name + ".png" (its @3x form
//! on dense screens), `width` square, scaled to fit; a null pixmap when the
//! drawing is missing.
QPixmap userAsset(const QString &name, int width = 24, qreal devicePixelRatio = 1);

//! The SVG ":/assets/svg/analytics/users_" + name + ".svg" drawn `width`
//! square, tinted with `tint` when given.
QPixmap userSvgAsset(const QString &name, int width, std::optional<QColor> tint = std::nullopt,
                     qreal devicePixelRatio = 1);

//! The same drawing `size` large (not square).
QPixmap userSvgAsset(const QString &name, QSize size, std::optional<QColor> tint = std::nullopt,
                     qreal devicePixelRatio = 1);

//! `source` with every drawn pixel painted `tint`, keeping its alpha.
QPixmap tinted(const QPixmap &source, const QColor &tint);

} // namespace quorvine::analytics
