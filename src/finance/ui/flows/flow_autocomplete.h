#pragma once

#include "finance/ui/flows/flow_autocomplete_base.h"

#include <QCoroTask>

#include <functional>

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
QCoro::Task<QList<FlowOption>> describedOptions(std::function<QCoro::Task<QList<T>>(QString)> search,
                                                std::function<FlowSuggestion(const T &)> describe, QString keyword)
{
    auto pending = search(std::move(keyword));
    const QList<T> found = co_await std::move(pending);
    QList<FlowOption> options;
    options.reserve(found.size());
    for (const T &value : found)
        options.append(FlowOption{describe(value), std::any(value)});
    co_return options;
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
        settings.onSelected = [onSelected = options.onSelected](const std::any &value) {
            onSelected(std::any_cast<const T &>(value));
        };
        if (options.onDelete) {
            settings.onDelete = [onDelete = options.onDelete](std::any value) {
                return onDelete(std::any_cast<T>(std::move(value)));
            };
        }
        return settings;
    }
};

} // namespace quorvine::finance
