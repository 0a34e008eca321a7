#pragma once

#include "analytics/data/user_invitee.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace quorvine::foundation {
class AppDialogHeader;
}

namespace quorvine::analytics {

class OrvikUserInviteesViewModel;

//! The users one project user invited: a three-column table and a pager over
//! the view model, which it loads once when it is built. It only drives the
//! view model; the show function owns it.
class OrvikUserInviteesDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 1100;
    static constexpr int maximumHeight = 650;
    //! Kept free above and below the dialog in the window.
    static constexpr int windowMargin = 80;

    //! `windowHeight`: the height of the window it opens in.
    OrvikUserInviteesDialog(OrvikUserInviteesViewModel *viewModel, int windowHeight, QWidget *parent = nullptr);

    foundation::AppDialogHeader *header() const { return _header; }

    //! The texts of one row, in column order: the nickname as sent, the
    //! source in words ("暂无记录" for an unknown or missing one), the time
    //! of binding.
    static QStringList cellValues(const UserInvitee &invitee);
    //! min(window height − 80, 650).
    static int heightFor(int windowHeight);

private:
    QPointer<OrvikUserInviteesViewModel> _viewModel;
    foundation::AppDialogHeader *_header = nullptr;
};

//! Shows the invitees dialog on `viewModel`, which it takes over, and waits
//! until it closes. On every path, opening failed included, the view model is
//! then disposed and deleted later.
QCoro::Task<> showOrvikUserInvitees(QWidget *context, OrvikUserInviteesViewModel *viewModel);

} // namespace quorvine::analytics
