#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {

//! The icon of the group a module belongs to: the group's own image in the
//! "selected", "light" or "dark" variant, or the generic module glyph for a
//! group outside the catalog.
class ModuleIcon : public QWidget
{
    Q_OBJECT

public:
    //! `name`: a module or group name; only its first path segment counts.
    explicit ModuleIcon(const QString &name, int size = 20, QWidget *parent = nullptr);

    QString name() const { return _name; }
    void setName(const QString &name);
    int iconSize() const { return _size; }
    void setIconSize(int size);
    bool selected() const { return _selected; }
    void setSelected(bool selected);
    //! None follows the workspace appearance.
    void setLight(std::optional<bool> light);
    //! The colour of the fallback glyph; none draws it in the text colour.
    void setColor(std::optional<QColor> color);

    //! The catalog key of the group, or none (the glyph is drawn).
    std::optional<QString> iconKey() const;
    //! "selected", "light" or "dark".
    QString variant() const;
    //! The resource drawn, or empty when the glyph is drawn.
    QString assetPath() const;
    //! ":/assets/images/sidebar/<key>-<variant>.svg".
    static QString assetPath(const QString &key, const QString &variant);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    int _size;
    bool _selected = false;
    std::optional<bool> _light;
    std::optional<QColor> _color;
};

} // namespace quorvine::foundation
