/*
 * Holds the operator's choice of permissions between loading and saving. A refresh loads the data
 * and resets the choice to the saved codes that are still offered; the toggles then edit that set,
 * and `saveSelection` sends it through `mutate`. Saved codes that are no longer offered are kept
 * apart by `removed` and block saving until they are acknowledged.
 */
#include "tenancy/models/selection_view_model.h"

#include "foundation/failure.h"
#include "tenancy/models/refused.h"

#include <QPointer>

namespace quorvine::tenancy {

namespace {

// Takes the callable by value so that the coroutine's frame keeps it alive during the await. An
// empty one makes the task fail, and the exception surfaces where the task is awaited.
QCoro::Task<SelectionData> loadWith(SelectionViewModel::Load load)
{
    if (!load)
        throw foundation::StateFailure(QStringLiteral("没有可选的权限"));
    auto loading = load();
    SelectionData data = co_await std::move(loading);
    co_return data;
}

QCoro::Task<> saveWith(SelectionViewModel::Save save, QStringList codes)
{
    if (!save)
        throw foundation::StateFailure(QStringLiteral("无法保存授权"));
    auto saving = save(std::move(codes));
    co_await std::move(saving);
}

} // namespace

SelectionViewModel::SelectionViewModel(Load load, Save save, QObject *parent)
    : ResourceViewModel(parent)
    , _load(std::move(load))
    , _save(std::move(save))
{
}

QCoro::Task<SelectionData> SelectionViewModel::fetch()
{
    return loadWith(_load);
}

QCoro::Task<> SelectionViewModel::refresh()
{
    return runRefresh();
}

QCoro::Task<> SelectionViewModel::runRefresh()
{
    const QPointer<SelectionViewModel> self(this);
    // Refreshes can overlap. If a second one raises the counter from 1 to 2 while the first waits,
    // the first finds that its 1 no longer matches and leaves the selection alone.
    const quint64 mine = ++_refreshes;
    auto load = ResourceViewModel::refresh();
    co_await std::move(load);
    if (!self || disposed() || mine != _refreshes)
        co_return;
    const std::optional<SelectionData> &data = loadedData();
    if (!data)
        co_return;
    // With A, B, C saved and A, C, D offered, A and C become selected and B is reported by
    // `removed`. An earlier acknowledgement is dropped because it may have concerned other codes.
    _selected.clear();
    for (const QString &code : data->saved()) {
        if (data->item(code))
            _selected.insert(code);
    }
    _acknowledged = false;
    notify();
}

QStringList SelectionViewModel::selected() const
{
    QStringList codes;
    const std::optional<SelectionData> &data = loadedData();
    if (!data)
        return QStringList(_selected.cbegin(), _selected.cend());
    // Walking the items gives the codes in item order, whatever order they were toggled in.
    for (const SelectionItem &item : data->items()) {
        if (_selected.contains(item.code))
            codes.append(item.code);
    }
    return codes;
}

QStringList SelectionViewModel::removed() const
{
    QStringList codes;
    const std::optional<SelectionData> &data = loadedData();
    if (!data)
        return codes;
    for (const QString &code : data->saved()) {
        if (!data->item(code))
            codes.append(code);
    }
    return codes;
}

bool SelectionViewModel::canSave() const
{
    // A save sends only `selected`, which leaves out the removed codes, so their loss has to be
    // acknowledged first.
    return loadedData().has_value() && !loading() && !saving() && (_acknowledged || removed().isEmpty());
}

bool SelectionViewModel::canToggle(const SelectionItem &) const
{
    return true;
}

void SelectionViewModel::toggle(const QString &code, bool value)
{
    const std::optional<SelectionData> &data = loadedData();
    if (!data)
        return;
    const SelectionItem *item = data->item(code);
    // Setting a code to the state it already has stops here, so listeners are notified of real
    // changes only.
    if (!item || !changeable() || _selected.contains(code) == value || !canToggle(*item))
        return;
    if (value)
        _selected.insert(code);
    else
        _selected.remove(code);
    notify();
}

// Gives true when all items are chosen, false when none are, and no value for a mixture such as 2
// of 3. A group without items counts as unselected.
std::optional<bool> SelectionViewModel::groupSelection(const QString &node) const
{
    const std::optional<SelectionData> &data = loadedData();
    if (!data)
        return false;
    const QList<SelectionItem> &group = data->itemsInGroup(node);
    qsizetype chosen = 0;
    for (const SelectionItem &item : group) {
        if (_selected.contains(item.code))
            ++chosen;
    }
    if (chosen == 0)
        return false;
    if (chosen == group.size())
        return true;
    return std::nullopt;
}

bool SelectionViewModel::canToggleGroup(const QString &node) const
{
    const std::optional<SelectionData> &data = loadedData();
    if (loading() || !changeable() || !data)
        return false;
    // A mixed group compares unequal to true, so it is filled up first; only a fully selected
    // group is cleared.
    const bool target = groupSelection(node) != std::optional<bool>(true);
    for (const SelectionItem &item : data->itemsInGroup(node)) {
        if (_selected.contains(item.code) != target && canToggle(item))
            return true;
    }
    return false;
}

void SelectionViewModel::toggleGroup(const QString &node)
{
    if (!canToggleGroup(node))
        return;
    // Fixed before the loop because the group's state changes as items are switched.
    const bool target = groupSelection(node) != std::optional<bool>(true);
    for (const SelectionItem &item : loadedData()->itemsInGroup(node)) {
        if (_selected.contains(item.code) == target || !canToggle(item))
            continue;
        if (target)
            _selected.insert(item.code);
        else
            _selected.remove(item.code);
    }
    notify();
}

void SelectionViewModel::acknowledge(bool value)
{
    if (!changeable())
        return;
    _acknowledged = value;
    notify();
}

QCoro::Task<bool> SelectionViewModel::saveSelection()
{
    if (!canSave())
        return refused();
    // The codes are collected now, so a toggle made after this point doesn't alter what is sent.
    Action action = [save = _save, codes = selected()]() { return saveWith(save, codes); };
    return mutate(std::move(action), false);
}

} // namespace quorvine::tenancy
