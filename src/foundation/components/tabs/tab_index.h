#pragma once

#include "foundation/change_notifier.h"

namespace quorvine::foundation {

//! The selected tab, shared by a tab strip and the pages it switches.
class TabIndex : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit TabIndex(int count, QObject *parent = nullptr);

    int index() const { return _index; }
    int count() const { return _count; }
    //! Clamped into the tabs; notifies only on a change.
    void setIndex(int index);
    //! Keeps the index inside the new number of tabs.
    void setCount(int count);

private:
    int _count;
    int _index = 0;
};

} // namespace quorvine::foundation
