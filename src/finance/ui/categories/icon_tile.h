#pragma once

#include "finance/ui/flow_icon.h"
#include "foundation/domain_id.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class ImageCache;
}

namespace quorvine::finance {

class DeleteIconMask;
class IconSelector;

//! The button of an icon selector: its picture fills it without margins.
class IconAnchor final : public QAbstractButton
{
    Q_OBJECT

public:
    IconAnchor(int size, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

//! One icon of the selector's menu, drawn as the finance icon it is. Its
//! mouse goes to the selector, which tells a click from a drag; a right
//! click marks it for deletion.
class IconTile final : public FlowIcon
{
    Q_OBJECT

public:
    IconTile(IconSelector *selector, foundation::DomainId id, const QString &url, foundation::ImageCache *images,
             QWidget *parent);

    const foundation::DomainId &id() const { return _id; }
    DeleteIconMask *mask() const;
    void setPicture(const QString &url, const std::optional<QByteArray> &bytes);
    //! Its place in the menu from 1, read out as "图标 " and the number.
    void setPosition(int position);
    void showMask(bool busy, std::function<void()> onDelete);
    void hideMask();
    //! Lifted by a drag: its place shows empty.
    void setLifted(bool lifted);
    bool lifted() const { return _lifted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<IconSelector> _selector;
    foundation::DomainId _id;
    QPointer<DeleteIconMask> _mask;
    bool _pictureBytes = false; //!< the picture shown came from bytes
    bool _lifted = false;
    int _position = 0;
};

//! The "重试" and "上传" tiles: a glyph over a label; the upload tile is outlined.
class TextTile final : public QAbstractButton
{
    Q_OBJECT

public:
    TextTile(char32_t glyph, const QString &label, bool outlined, QWidget *parent);

    bool outlined() const { return _outlined; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    char32_t _glyph;
    bool _outlined;
    bool _hovered = false;
};

} // namespace quorvine::finance
