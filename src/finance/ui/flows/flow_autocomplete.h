#pragma once

#include "finance/ui/flows/flow_autocomplete_base.h"

#include <QCoroTask>

#include <functional>
#include <utility>

namespace quorvine::finance {

//! What a `FlowAutocomplete<T>` is made with.
template<typename T>
struct FlowAutocompleteOptions
{
    //! The panel is keyed prefix + "-options", its rows prefix + "-" + id.
    QString keyPrefix;
    //! The options for a trimmed keyword.
    std::function<QCoro::Task<QList<T>>(QString keyword)> search;
    std::function<void(const T &)> onSelected;
    std::function<FlowSuggestion(const T &)> describe;
    //! None: rows cannot be deleted.
    std::function<QCoro::Task<>(T)> onDelete;
    bool manualEntry = false;
    foundation::Scheduler *scheduler = nullptr;
};

namespace detail {

template<typename T>
QCoro::Task<FlowOptions> describedOptions(std::function<QCoro::Task<QList<T>>(QString)> search,
                                         std::function<FlowSuggestion(const T &)> describe, QString keyword)
{
    auto pending = search(std::move(keyword));
    QList<T> found = co_await std::move(pending);
    FlowOptions options;
    options.rows.reserve(found.size());
    for (qsizetype index = 0; index < found.size(); ++index)
        options.rows.append(FlowOption{describe(std::as_const(found).at(index)), index});
    // The values are kept once, as found; the rows point into them.
    options.values = std::move(found);
    co_return options;
}

template<typename T>
const T &valueAt(const std::any &values, qsizetype index)
{
    return std::any_cast<const QList<T> &>(values).at(index);
}

} // namespace detail

//! The suggestion field over options of type T: a thin typed face of
//! `FlowAutocompleteBase`.
template<typename T>
class FlowAutocomplete final : public FlowAutocompleteBase
{
public:
    FlowAutocomplete(FlowAutocompleteOptions<T> options, foundation::AppTextField *field, QWidget *parent = nullptr)
        : FlowAutocompleteBase(settings(std::move(options)), field, parent)
    {
    }

private:
    static Settings settings(FlowAutocompleteOptions<T> options)
    {
        Settings settings;
        settings.keyPrefix = options.keyPrefix;
        settings.manualEntry = options.manualEntry;
        settings.scheduler = options.scheduler;
        settings.search = [search = options.search, describe = options.describe](QString keyword) {
            return detail::describedOptions<T>(search, describe, std::move(keyword));
        };
        settings.onSelected = [onSelected = options.onSelected](const std::any &values, qsizetype index) {
            onSelected(detail::valueAt<T>(values, index));
        };
        if (options.onDelete) {
            // The value is copied before the deletion starts: the search's
            // values may be replaced while it runs.
            settings.onDelete = [onDelete = options.onDelete](const std::any &values, qsizetype index) {
                return onDelete(detail::valueAt<T>(values, index));
            };
        }
        return settings;
    }
};

} // namespace quorvine::finance
