#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {

//! Tells every control below `host` whether the workspace is shown light
//! (true), dark (false) or following the theme (none). Owned by `host`;
//! controls find the nearest one by walking `parentWidget()`.
class WorkspaceAppearance : public QObject
{
    Q_OBJECT

public:
    explicit WorkspaceAppearance(QWidget *host, std::optional<bool> light = std::nullopt);

    QWidget *host() const;
    std::optional<bool> light() const { return _light; }
    //! Emits `lightChanged()` only when the flag differs, so a shell that
    //! re-applies an unchanged flag repaints nobody.
    void setLight(std::optional<bool> light);

    //! The nearest provider at `widget` or above it, or null.
    static WorkspaceAppearance *of(const QWidget *widget);
    //! The provider's flag when one is found and set; otherwise whether the
    //! theme in effect at `widget` is light.
    static bool isLight(const QWidget *widget);

    //! Calls `onChange` (with `widget` as context) whenever `isLight(widget)`
    //! may have changed: the nearest provider's flag, the application theme,
    //! or the widget being moved under another provider.
    static void watch(QWidget *widget, std::function<void()> onChange);

signals:
    void lightChanged();

private:
    std::optional<bool> _light;
};

} // namespace quorvine::foundation
