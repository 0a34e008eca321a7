#pragma once

#include "foundation/ui/anchored_popup.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace quorvine::analytics {

//! A table header cell that is a filter: the label of the chosen value and
//! an arrow, opening a menu of every option below the cell. Values travel as
//! their text form; `columnFilter` makes one for any value type.
class ColumnFilter final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Option
    {
        //! None: no filter.
        std::optional<QString> value;
        QString label;
    };

    struct Settings
    {
        QString name;
        std::optional<QString> selected;
        QList<Option> options;
        std::function<void(std::optional<QString>)> onChoose;
        int headerLines = 1;
        //! The no-filter item is highlighted only under the pointer.
        bool hoverOnlyForAll = false;
        bool showDividerAfterAll = true;
    };

    static constexpr int itemHeight = 30;
    static constexpr int textSize = 12;
    static constexpr int arrowSize = 16;
    //! The menu starts this far left of the cell and is twice as much wider.
    static constexpr int menuShift = 14;
    static constexpr int menuRadius = 8;

    explicit ColumnFilter(Settings settings, QWidget *parent = nullptr);
    ~ColumnFilter() override;

    const Settings &settings() const { return _settings; }
    //! The label of the chosen value, its text when it is not an option.
    QString label() const;
    //! "orvik-users-filter-" + name + "-" + the chosen value, or "all".
    static QString keyFor(const QString &name, const std::optional<QString> &selected);

    bool menuOpen() const;
    foundation::AnchoredPopup *popup() const { return _popup; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggleMenu();
    void openMenu();
    QFont labelFont() const;

    Settings _settings;
    QPointer<foundation::AnchoredPopup> _popup;
};

//! A filter over values of type `T`, shown and keyed by `text` of each value.
template<typename T>
ColumnFilter *columnFilter(QString name, const std::optional<T> &selected,
                           const QList<std::pair<std::optional<T>, QString>> &options,
                           std::function<void(std::optional<T>)> onChoose, std::function<QString(const T &)> text,
                           int headerLines = 1, bool hoverOnlyForAll = false, bool showDividerAfterAll = true)
{
    ColumnFilter::Settings settings;
    settings.name = std::move(name);
    if (selected)
        settings.selected = text(*selected);
    QList<std::optional<T>> values;
    for (const auto &[value, label] : options) {
        values.append(value);
        settings.options.append({value ? std::optional<QString>(text(*value)) : std::nullopt, label});
    }
    settings.onChoose = [values, text, onChoose = std::move(onChoose)](const std::optional<QString> &chosen) {
        for (const std::optional<T> &value : values) {
            if ((!value && !chosen) || (value && chosen && text(*value) == *chosen)) {
                onChoose(value);
                return;
            }
        }
    };
    settings.headerLines = headerLines;
    settings.hoverOnlyForAll = hoverOnlyForAll;
    settings.showDividerAfterAll = showDividerAfterAll;
    return new ColumnFilter(std::move(settings));
}

} // namespace quorvine::analytics
