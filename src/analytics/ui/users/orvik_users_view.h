#pragma once

#include "analytics/data/orvik_user.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvine::foundation {
class AppButton;
class ManagementTable;
class ResourceBodyBase;
class TablePagination;
} // namespace quorvine::foundation

namespace quorvine::analytics {

class OrvikAiBalanceViewModel;
class OrvikUsersOverview;
class OrvikUsersViewModel;

//! The project users page: the header row with the AI balances, the users
//! overview strip, and the users table with the search and the column
//! filters in its header, the last-visit sort, the pager and the per-row
//! detail (from which a user can be deleted). It drives the view models the
//! page host owns and keeps nothing but the typed search text.
class OrvikUsersView final : public QWidget
{
    Q_OBJECT

public:
    enum Column { User, Source, Invites, Progress, Payments, Promotion, LastVisit, Actions };

    static constexpr int minimumRowHeight = 68;
    static constexpr int headerHeight = 44;
    static inline const QColor missingAiColor = QColor(0xFF, 0x61, 0x61, 26);

    OrvikUsersView(OrvikUsersViewModel *users, OrvikAiBalanceViewModel *balance, QWidget *header,
                   QWidget *parent = nullptr);
    ~OrvikUsersView() override;

    OrvikUsersViewModel *viewModel() const { return _users; }
    //! The table of the loaded page, or null.
    foundation::ManagementTable *table() const;
    //! How often the table was asked for cells; a test's measure of rebuilds.
    int cellBuilds() const { return _cellBuilds; }

    //! The colour of the progress bar at `percent`.
    static QColor progressColor(qint64 percent);
    //! The confirmation before deleting `user`.
    static QString deleteMessage(const OrvikUser &user);

private:
    void sync();
    void syncRetry();
    void syncOverview();
    void syncPaymentHeader();
    QWidget *buildTablePart();
    void applyTable();
    QWidget *header(int column);
    QWidget *paymentHeader() const;
    QWidget *cell(const OrvikUser &user, int column) const;
    void openDetail(const OrvikUser &user);

    static QCoro::Task<> showDetail(QPointer<OrvikUsersView> self, OrvikUser user);
    static QCoro::Task<bool> deleteUser(QPointer<OrvikUsersView> self, OrvikUser user);

    QPointer<OrvikUsersViewModel> _users;
    QString _searchText;
    OrvikUsersOverview *_overview = nullptr;
    foundation::ResourceBodyBase *_body = nullptr;
    QWidget *_retry = nullptr;
    QLabel *_retryText = nullptr;
    QPointer<QWidget> _paymentHolder;
    QPointer<foundation::ManagementTable> _table;
    QPointer<foundation::TablePagination> _pager;
    //! While the list body is set up in the constructor.
    bool _buildingBody = false;
    int _cellBuilds = 0;
};

} // namespace quorvine::analytics
