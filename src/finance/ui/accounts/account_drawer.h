#pragma once

#include "finance/models/accounts/finance_channel_accounts_view_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {
class AppDialogHeader;
class EndDrawerHost;
} // namespace quorvine::foundation

namespace quorvine::finance {


//! The frame of the channel-account drawer: the title with a close button
//! that is off while the view model saves, a divider, then the content.
//! Placed in an `EndDrawerHost` `width` wide; while the view model saves,
//! the host's Escape and dim do not close it either.
class AccountDrawer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 460;
    static inline const QString titleKey = QStringLiteral("channel-account-drawer-title");

    //! Takes ownership of `content`.
    AccountDrawer(const QString &title, FinanceChannelAccountsViewModel *viewModel, std::function<void()> close,
                  QWidget *content, QWidget *parent = nullptr);

    foundation::AppDialogHeader *header() const { return _header; }
    QWidget *content() const { return _content; }

    //! Opens a drawer with `title` over `host` on `key`, its content made
    //! by `build` with the close action (only when the drawer is not open on
    //! that key already).
    static void open(foundation::EndDrawerHost *host, const QString &key, const QString &title,
                     FinanceChannelAccountsViewModel *viewModel, const std::function<QWidget *(std::function<void()> close)> &build);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    QPointer<FinanceChannelAccountsViewModel> _viewModel;
    foundation::AppDialogHeader *_header;
    QWidget *_content;
};

} // namespace quorvine::finance
