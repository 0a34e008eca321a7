#pragma once

#include "finance/data/finance_icon.h"
#include "finance/finance_services_options.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/dispose_guard.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::finance {

//! The state of one icon chooser over the shared catalog: the chosen icon,
//! the busy flags of its actions (each refuses while another runs), the icon
//! marked for deletion and the last errors. Its control owns and ends it.
class FinanceIconSelection : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    using Check = std::function<bool()>;
    using InUse = std::function<bool(const foundation::DomainId &)>;
    using OnSelected = std::function<void(std::optional<foundation::DomainId>)>;

    static inline const QString inUseMessage = QStringLiteral("该图标正在被收支分类使用，不能删除");

    //! `catalog` must outlive the selection or be ended first; without a
    //! `picker` nothing can be uploaded.
    FinanceIconSelection(FinanceIconCatalog &catalog, Check canWrite, InUse inUse, OnSelected onSelected,
                         FinanceIconPicker picker, std::optional<foundation::DomainId> initial,
                         QObject *parent = nullptr);
    ~FinanceIconSelection() override;

    FinanceIconCatalog::Icons icons() const;
    const std::optional<foundation::DomainId> &selectedId() const { return _selectedId; }
    //! The catalog's record of the chosen id.
    std::optional<FinanceIcon> selected() const;
    QString selectedUrl() const;
    //! The picture just uploaded here, shown until the choice changes.
    const std::optional<QByteArray> &uploadedBytes() const { return _uploadedBytes; }
    const std::optional<QString> &loadError() const { return _loadError; }
    const std::optional<QString> &actionError() const { return _actionError; }
    bool loading() const { return _loading; }
    bool reordering() const { return _reordering; }
    bool uploading() const { return _uploading; }
    bool deleting() const { return _deleting; }
    bool busy() const { return _loading || _reordering || _uploading || _deleting; }
    const std::optional<foundation::DomainId> &deleteCandidate() const { return _deleteCandidate; }
    bool canUpload() const { return bool(_picker); }

    //! Loads the catalog unless it is ready (or `refresh`); a failure becomes
    //! `loadError`.
    QCoro::Task<> load(bool refresh = false);
    //! An id the catalog does not hold is ignored; none is always allowed.
    void select(std::optional<foundation::DomainId> id);
    //! Puts the choice back to `id` and forgets uploaded bytes without
    //! notifying or calling `onSelected`: an owner showing a stored icon
    //! takes a failed or superseded choice back this way.
    void restoreChoice(std::optional<foundation::DomainId> id);
    //! Picks, uploads and chooses a picture; `onSelected` is told even when
    //! the service answers the id already chosen.
    QCoro::Task<> upload();
    //! `dragged` takes the place of `target`.
    QCoro::Task<> reorder(foundation::DomainId dragged, foundation::DomainId target);
    void toggleDeleteCandidate(const foundation::DomainId &id);
    void cancelDelete();
    //! Deletes the marked icon.
    QCoro::Task<> deleteIcon(foundation::DomainId id);

    void dispose() override;

private:
    void notify();
    bool writable() const { return _canWrite && _canWrite(); }

    QPointer<FinanceIconCatalog> _catalog;
    Check _canWrite;
    FinanceIconPicker _picker;
    OnSelected _onSelected;
    InUse _inUse;
    std::optional<foundation::DomainId> _selectedId;
    std::optional<QByteArray> _uploadedBytes;
    std::optional<QString> _loadError;
    std::optional<QString> _actionError;
    bool _loading = false;
    bool _reordering = false;
    bool _uploading = false;
    std::optional<foundation::DomainId> _deleteCandidate;
    bool _deleting = false;
};

} // namespace quorvine::finance
