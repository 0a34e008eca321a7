/*
 * Keeps the selected index within the tabs and notifies its listeners only when the index moves,
 * not when the count alone changes.
 */
#include "foundation/components/tabs/tab_index.h"

#include <algorithm>

namespace quorvine::foundation {

TabIndex::TabIndex(int count, QObject *parent)
    : ChangeNotifier(parent)
    , _count(std::max(0, count))
{
}

void TabIndex::setIndex(int index)
{
    // With no tabs the upper bound is 0, not -1, which std::clamp would not allow.
    const int clamped = std::clamp(index, 0, std::max(0, _count - 1));
    if (clamped == _index)
        return;
    _index = clamped;
    notifyListeners();
}

void TabIndex::setCount(int count)
{
    _count = std::max(0, count);
    if (_index > std::max(0, _count - 1)) {
        _index = std::max(0, _count - 1);
        notifyListeners();
    }
}

} // namespace quorvine::foundation
