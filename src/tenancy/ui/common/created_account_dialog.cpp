/*
 * Builds and shows the dialog that presents the username of a newly created account. The
 * constructor assembles a header, a scrollable body and one button into an alert surface; the
 * coroutine shows that widget and ends when the dialog's own task does. The header's close action
 * and the button both close through the same guarded pointer.
 */
#include "tenancy/ui/common/created_account_dialog.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// Plain text format keeps Qt from reading markup in the text: a username such as "<b>x</b>"
// appears with its tags as typed.
QLabel *plainText(const QString &text, const QString &key)
{
    auto *label = new QLabel(text);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The company name is copied into the title, not moved, because its presence is tested again below
// to choose the label. With a name the title is that name and the label speaks of the
// administrator; without one both use the general wording.
CreatedAccountDialog::CreatedAccountDialog(const CreatedAccount &account, std::optional<QString> companyName,
                                           QWidget *parent)
    : QWidget(parent)
    , _title(companyName ? *companyName : QStringLiteral("账号已创建"))
{
    setObjectName(QStringLiteral("created-account-dialog"));
    // Both callbacks hold this guarded pointer, which turns null once the dialog is destroyed, so
    // a late press does nothing.
    const QPointer<CreatedAccountDialog> self(this);
    auto *header = new AppDialogHeader(_title, [self] {
        if (self)
            closeAppDialog(self);
    });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("created-account-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QGridLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setHorizontalSpacing(0);
    line->addWidget(plainText(companyName ? QStringLiteral("管理员用户名") : QStringLiteral("用户名"),
                              QStringLiteral("created-account-label")),
                    0, 0, Qt::AlignTop);
    line->addWidget(plainText(QStringLiteral("："), QStringLiteral("created-account-colon")), 0, 1, Qt::AlignTop);
    QLabel *username = plainText(account.user.username, QStringLiteral("created-account-username"));
    // Lets the operator select and copy the username by mouse or keyboard.
    username->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    username->setWordWrap(true);
    username->setContextMenuPolicy(Qt::DefaultContextMenu);
    line->addWidget(username, 0, 2, Qt::AlignTop);
    // Only the username column stretches, so label and colon keep their natural width and a long
    // name wraps in the space that is left.
    line->setColumnStretch(2, 1);
    column->addLayout(line);
    column->addSpacing(16);
    QLabel *hint = plainText(QStringLiteral("请将用户名交给账号使用者，并提醒其及时登录。"),
                             QStringLiteral("created-account-hint"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("created-account-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the body show the dialog's surface, not the palette's base.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport, "
                                         "QWidget#created-account-body { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the body here, after its labels are in place.
    scroll->setWidget(body);
    // setWidget turns the fill on; the body shows the dialog's surface.
    body->setAutoFillBackground(false);
    scroll->setFixedWidth(bodyWidth);
    // Read after the body is filled, since the size hint depends on its contents; the area asks
    // for at least that height.
    scroll->setMinimumHeight(body->sizeHint().height());

    auto *done = new AppButton(QStringLiteral("已保存"));
    done->setObjectName(QStringLiteral("created-account-done"));
    done->setOnPressed([self] {
        if (self)
            closeAppDialog(self);
    });

    auto *surface = new AppAlertDialog(header, scroll, {done});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
}

// Both values are taken by copy or move, so they live in the coroutine's own frame and do not
// depend on the caller's objects.
QCoro::Task<> showCreatedAccount(QWidget *context, CreatedAccount account, std::optional<QString> companyName)
{
    auto *dialog = new CreatedAccountDialog(account, std::move(companyName));
    AppDialogSettings settings;
    settings.key = QStringLiteral("created-account-route");
    // The dialog is created without a parent and handed over here together with the context
    // widget.
    auto waiting = showAppDialog(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace quorvine::tenancy
