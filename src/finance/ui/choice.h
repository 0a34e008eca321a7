#pragma once

#include "foundation/components/fields/app_dropdown_field.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::finance {

//! A labelled single choice over a fixed option map, 155 wide. The empty
//! key is an option like any other; without `onChanged` the choice cannot
//! change. The owner's value and options replace the shown ones in place.
class Choice : public QWidget
{
    Q_OBJECT

public:
    using Options = QList<QPair<QString, QString>>;
    //! A new icon control for an option key, or null.
    using IconOf = std::function<QWidget *(const QString &key)>;

    static constexpr int fieldWidth = 155;

    struct Settings
    {
        QString label{};
        QString hint{};
        std::optional<QString> value{};
        std::function<std::optional<QString>(const std::optional<QString> &)> validator{};
        //! Key to display label, in menu order.
        Options options{};
        std::function<void(QString)> onChanged{};
        IconOf iconOf{};
    };

    explicit Choice(Settings settings, QWidget *parent = nullptr);

    //! The field; its key is `key` when one is set.
    foundation::AppDropdownField<QString> *field() const { return _field; }
    const std::optional<QString> &value() const { return _settings.value; }
    void setValue(std::optional<QString> value);
    void setOptions(Options options);
    void setOnChanged(std::function<void(QString)> onChanged);

private:
    void applyEntries();
    void applyDecoration();

    Settings _settings;
    foundation::AppDropdownField<QString> *_field;
};

} // namespace quorvine::finance
