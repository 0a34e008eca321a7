#pragma once

#include "foundation/change_notifier.h"

namespace quorvine::foundation {

//! The base of every view model: a change notifier that stays silent once
//! disposed. Template view models derive from it and declare no signals of
//! their own; listeners connect to `changed()` with a context object.
class DisposeGuard : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit DisposeGuard(QObject *parent = nullptr);

    //! Marks the view model disposed, then drops every listener. Late work
    //! still finishing afterwards changes and notifies nothing. Owners call
    //! `deleteLater()` afterwards.
    void dispose() override;
};

//! Ends `model` as its owner does: disposed now, deleted later (it may be in
//! the middle of an emission). Nothing for none.
void endViewModel(DisposeGuard *model);

} // namespace quorvine::foundation
