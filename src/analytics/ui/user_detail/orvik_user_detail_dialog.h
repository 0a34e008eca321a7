#pragma once

#include "analytics/data/orvik_user_detail.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;

namespace quorvine::foundation {
class AppButton;
class ErrorToastListener;
} // namespace quorvine::foundation

namespace quorvine::analytics {

class OrderRefundFlow;
class OrvikUserDetailViewModel;

//! One project user in full: identity and origin, AI use, invitations,
//! income, every payment order with its refund action, coupons and the
//! twelve product milestones. It only reads and drives the view model; the
//! show function owns it.
class OrvikUserDetailDialog final : public QWidget
{
    Q_OBJECT

public:
    //! Completes with true when the user was deleted.
    using DeleteAction = std::function<QCoro::Task<bool>()>;

    static constexpr int boxWidth = 900;
    static constexpr int maximumPaymentRows = 5;

    struct Stage
    {
        int percent;
        QString label;
        //! The milestone of the detail that reaches it.
        QString milestone;
    };
    static const QList<Stage> &stages();
    static QColor stageColor(int percent);

    //! From the window's edge: 4 at 700 wide and more, else 12.
    static int insetFor(int windowWidth);
    //! Inside the surface: 30 at 700 wide and more, else 20.
    static int paddingFor(int windowWidth);
    //! The scaled size of a 14 font over 14, at least 1.
    static qreal textScale();
    //! Info and milestones side by side from 820 × scale.
    static bool twoColumns(int availableWidth, qreal scale);
    //! An order's item text without the " ×1" of single items.
    static QString itemText(const QString &items);
    //! max(1, min(5, count)).
    static int visiblePaymentRows(qint64 count);
    //! The time of each stage: the first milestone named exactly as it.
    static QList<std::optional<QDateTime>> stageTimes(const QList<UserMilestone> &milestones);
    //! Heights of the stage rows `width` wide: at least 48 but the last.
    static QList<int> milestoneHeights(const QList<std::optional<QDateTime>> &times, int width);

    OrvikUserDetailDialog(OrvikUserDetailViewModel *viewModel, DeleteAction onDelete, QWidget *parent = nullptr);
    ~OrvikUserDetailDialog() override;

    int inset() const { return _inset; }
    int padding() const { return _padding; }

    //! The whole box wide; as high as the content.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class BodyKind { None, Detail, Skeleton, Empty };

    void applyWindowWidth();
    void syncBody();
    void syncFooter();
    void runDelete();
    QCoro::Task<> openInviter(foundation::DomainId inviterId);
    QCoro::Task<> deleteUser();

    QPointer<OrvikUserDetailViewModel> _viewModel;
    DeleteAction _onDelete;
    OrderRefundFlow *_flow;
    QWidget *_surface;
    QBoxLayout *_bodyHolder;
    QWidget *_body = nullptr;
    BodyKind _bodyKind = BodyKind::None;
    std::optional<OrvikUserDetail> _shown;
    QLabel *_footerText;
    foundation::AppButton *_delete = nullptr;
    bool _deleting = false;
    int _inset = -1;
    int _padding = -1;
};

//! Shows the detail dialog on `viewModel`, which it takes over, and waits
//! until it closes. On every path, opening failed included, the view model is
//! then disposed and deleted later; a failure is passed on.
QCoro::Task<> showOrvikUserDetail(QWidget *context, OrvikUserDetailViewModel *viewModel,
                                  OrvikUserDetailDialog::DeleteAction onDelete = {});

} // namespace quorvine::analytics
