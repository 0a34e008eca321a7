#include "finance/models/categories/finance_icon_selection.h"

#include "foundation/failure_message.h"

#include <exception>
#include <utility>

namespace quorvine::finance {

using namespace foundation;

FinanceIconSelection::FinanceIconSelection(FinanceIconCatalog &catalog, Check canWrite, InUse inUse,
                                           OnSelected onSelected, FinanceIconPicker picker,
                                           std::optional<DomainId> initial, QObject *parent)
    : DisposeGuard(parent)
    , _catalog(&catalog)
    , _canWrite(std::move(canWrite))
    , _picker(std::move(picker))
    , _onSelected(std::move(onSelected))
    , _inUse(std::move(inUse))
    , _selectedId(std::move(initial))
{
    connect(&catalog, &ChangeNotifier::changed, this, [this] { notify(); });
}

FinanceIconSelection::~FinanceIconSelection() = default;

FinanceIconCatalog::Icons FinanceIconSelection::icons() const
{
    if (!_catalog)
        return std::make_shared<const QList<FinanceIcon>>();
    return _catalog->icons();
}

std::optional<FinanceIcon> FinanceIconSelection::selected() const
{
    if (!_selectedId || !_catalog)
        return std::nullopt;
    // The index keeps the later of repeated records; so does this.
    const QList<FinanceIcon> &icons = *_catalog->icons();
    for (auto it = icons.crbegin(); it != icons.crend(); ++it) {
        if (it->id == *_selectedId)
            return *it;
    }
    return std::nullopt;
}

QString FinanceIconSelection::selectedUrl() const
{
    if (const std::optional<FinanceIcon> icon = selected())
        return icon->url;
    if (_selectedId && _catalog)
        return _catalog->url(*_selectedId).value_or(QString());
    return QString();
}

void FinanceIconSelection::notify()
{
    notifyListeners();
}

QCoro::Task<> FinanceIconSelection::load(bool refresh)
{
    if (_loading || !_catalog || (!refresh && _catalog->ready()))
        co_return;
    const QPointer<FinanceIconSelection> self(this);
    _loading = true;
    notify();
    if (!self || !_catalog)
        co_return;
    std::optional<QString> failure;
    try {
        auto loading = _catalog->load(refresh);
        co_await std::move(loading);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self || disposed())
        co_return;
    _loadError = std::move(failure);
    _loading = false;
    notify();
}

void FinanceIconSelection::select(std::optional<DomainId> id)
{
    if (id && !(_catalog && _catalog->url(*id)))
        return;
    _deleteCandidate.reset();
    const bool differs = id != _selectedId;
    if (differs)
        _uploadedBytes.reset();
    _selectedId = id;
    const QPointer<FinanceIconSelection> self(this);
    notify();
    if (self && differs && _onSelected && !disposed())
        _onSelected(std::move(id));
}

void FinanceIconSelection::restoreChoice(std::optional<DomainId> id)
{
    _selectedId = std::move(id);
    _uploadedBytes.reset();
}

QCoro::Task<> FinanceIconSelection::upload()
{
    if (!_picker || busy() || !writable() || !_catalog)
        co_return;
    const QPointer<FinanceIconSelection> self(this);
    _uploading = true;
    _actionError.reset();
    notify();
    if (!self)
        co_return;
    std::optional<QString> failure;
    try {
        auto picking = _picker();
        std::optional<PickedFile> file = co_await std::move(picking);
        if (!self || disposed())
            co_return;
        if (file && writable() && _catalog) {
            QByteArray bytes = file->bytes;
            auto uploading = _catalog->upload(std::move(*file));
            const FinanceIcon icon = co_await std::move(uploading);
            if (!self || disposed())
                co_return;
            _selectedId = icon.id;
            _uploadedBytes = std::move(bytes);
            if (_onSelected)
                _onSelected(icon.id);
            if (!self || disposed())
                co_return;
        }
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self || disposed())
        co_return;
    if (failure)
        _actionError = std::move(failure);
    _uploading = false;
    notify();
}

QCoro::Task<> FinanceIconSelection::reorder(DomainId dragged, DomainId target)
{
    if (!writable() || busy() || dragged == target || !_catalog)
        co_return;
    QList<FinanceIcon> icons = *_catalog->icons();
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype i = 0; i < icons.size(); ++i) {
        if (from < 0 && icons[i].id == dragged)
            from = i;
        if (to < 0 && icons[i].id == target)
            to = i;
    }
    if (from < 0 || to < 0)
        co_return;
    FinanceIcon moved = icons.takeAt(from);
    icons.insert(to, std::move(moved));

    const QPointer<FinanceIconSelection> self(this);
    _reordering = true;
    _actionError.reset();
    notify();
    if (!self || !_catalog)
        co_return;
    std::optional<QString> failure;
    try {
        auto saving = _catalog->reorder(std::move(icons));
        co_await std::move(saving);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self || disposed())
        co_return;
    if (failure)
        _actionError = std::move(failure);
    _reordering = false;
    notify();
}

void FinanceIconSelection::toggleDeleteCandidate(const DomainId &id)
{
    if (!writable() || busy())
        return;
    _actionError.reset();
    if (_inUse && _inUse(id)) {
        // Told cleared first, so a repeated refusal reads as a new error.
        _deleteCandidate.reset();
        notify();
        _actionError = inUseMessage;
    } else {
        _deleteCandidate = _deleteCandidate == id ? std::nullopt : std::optional<DomainId>(id);
    }
    notify();
}

void FinanceIconSelection::cancelDelete()
{
    if (!_deleteCandidate)
        return;
    _deleteCandidate.reset();
    notify();
}

QCoro::Task<> FinanceIconSelection::deleteIcon(DomainId id)
{
    if (!writable() || busy() || _deleteCandidate != id || !_catalog)
        co_return;
    const QPointer<FinanceIconSelection> self(this);
    _deleting = true;
    _actionError.reset();
    notify();
    if (!self || !_catalog)
        co_return;
    std::optional<QString> failure;
    try {
        auto deleting = _catalog->deleteIcon(id);
        co_await std::move(deleting);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (disposed()) {
        _deleteCandidate.reset();
        _deleting = false;
        co_return;
    }
    if (!failure && _selectedId == id) {
        // Gone from the service: the choice goes too, without telling the owner.
        _selectedId.reset();
        _uploadedBytes.reset();
    }
    if (failure)
        _actionError = std::move(failure);
    _deleteCandidate.reset();
    _deleting = false;
    notify();
}

void FinanceIconSelection::dispose()
{
    if (_catalog)
        disconnect(_catalog, nullptr, this, nullptr);
    DisposeGuard::dispose();
}

} // namespace quorvine::finance
