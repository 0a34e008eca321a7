#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {
class CollapsibleSection;
class ExpansionMemory;
class ModelCheckBox;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! A branch of the flow filter: a three-state box over the whole branch, the
//! label that expands it, and the children, built on the first expansion.
//! Starts collapsed; the expanded state lives in the dialog's memory under
//! "finance-filter-" + stem + "-group".
class FilterGroup : public QWidget
{
    Q_OBJECT

public:
    FilterGroup(const QString &stem, const QString &label, std::function<void(bool)> onChange,
                std::function<QWidget *()> children, foundation::ExpansionMemory *memory, QWidget *parent = nullptr);

    //! Empty at 0, ticked at `total`, mixed otherwise.
    void setCounts(int selected, int total);
    foundation::ModelCheckBox *box() const { return _box; }
    foundation::CollapsibleSection *section() const { return _section; }

private:
    int _selected = 0;
    int _total = 0;
    std::function<void(bool)> _onChange;
    foundation::ModelCheckBox *_box;
    foundation::CollapsibleSection *_section;
};

} // namespace quorvine::finance
