#pragma once

#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

namespace quorvine::app {

//! Whether the desktop prefers a dark appearance. Never read from the
//! application palette, which holds the console's own theme.
class SystemAppearance : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SystemAppearance() override;

    virtual bool prefersDark() const = 0;

    //! The desktop's own: its settings portal on Linux, light elsewhere.
    static std::unique_ptr<SystemAppearance> create(QObject *parent = nullptr);

    //! The portal's "color-scheme": 1 prefers dark, 0 (no preference) and 2
    //! light; none for a value that is not one of these.
    static std::optional<bool> darkFromColorScheme(const QVariant &value);

signals:
    //! After `prefersDark()` changed.
    void changed();
};

} // namespace quorvine::app
