#pragma once

#include "foundation/view_models/resource_view_model.h"
#include "tenancy/models/selection_data.h"

#include <QCoroTask>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvine::tenancy {

//! The working state of the permission picker over one loaded
//! `SelectionData`: the selection the operator edits, whether the removal of
//! saved codes that are no longer offered was accepted, and the save.
class SelectionViewModel : public foundation::ResourceViewModel<SelectionData>
{
    Q_OBJECT

public:
    using Load = std::function<QCoro::Task<SelectionData>()>;
    //! Receives the selected codes in item order.
    using Save = std::function<QCoro::Task<>(QStringList)>;

    SelectionViewModel(Load load, Save save, QObject *parent = nullptr);

    //! Loads; the latest load that brings data resets the selection to the
    //! saved codes still offered and withdraws the acknowledgement.
    QCoro::Task<> refresh() override;

    //! The selected codes in item order.
    QStringList selected() const;
    bool isSelected(const QString &code) const { return _selected.contains(code); }
    //! Saved codes no item offers, in saved order; empty without data.
    QStringList removed() const;
    bool acknowledged() const { return _acknowledged; }
    bool canSave() const;

    bool canToggle(const SelectionItem &item) const;
    void toggle(const QString &code, bool value);
    //! True when every item of the group is selected, false when none is
    //! (also for a group without items), none when mixed.
    std::optional<bool> groupSelection(const QString &node) const;
    bool canToggleGroup(const QString &node) const;
    //! Completes a mixed or empty group, clears a full one; notifies once.
    void toggleGroup(const QString &node);
    void acknowledge(bool value);
    //! False without sending while `canSave` is false; the selection and the
    //! acknowledgement stay whatever the outcome.
    QCoro::Task<bool> saveSelection();

protected:
    QCoro::Task<SelectionData> fetch() override;

private:
    QCoro::Task<> runRefresh();
    bool changeable() const { return !saving() && !disposed(); }

    Load _load;
    Save _save;
    QSet<QString> _selected;
    bool _acknowledged = false;
    quint64 _refreshes = 0;
};

} // namespace quorvine::tenancy
