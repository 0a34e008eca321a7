/*
 * Shows a signed-in operator's nickname and tenant name above a logout button, centred on the
 * page. The session holds the state and the page mirrors it: its `changed()` signal runs `sync()`,
 * which copies the snapshot's names into the labels and rewires the button to match `busy()`. A
 * press starts the session's logout.
 */
#include "app/signed_in_home.h"

#include "app/session/session_view_model.h"
#include "foundation/async/task.h"
#include "foundation/components/app_button.h"
#include "foundation/components/error_toast_listener.h"
#include "foundation/ui/app_palette.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvine::app {

namespace {

// Plain text format keeps tags in a nickname or tenant name literal; QLabel's default would guess
// the format and could render them. A style without a colour leaves the palette's own.
QLabel *plainLabel(const QString &key, const foundation::AppTextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style.font(label->font()));
    QPalette palette = label->palette();
    if (style.color)
        palette.setColor(QPalette::WindowText, *style.color);
    label->setPalette(palette);
    return label;
}

} // namespace

SignedInHome::SignedInHome(SessionViewModel &session, QWidget *parent)
    : QWidget(parent)
    , _session(&session)
{
    setObjectName(QStringLiteral("signed-in-home"));
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    _nickname = plainLabel(QStringLiteral("signed-in-nickname"), theme.titleLarge, this);
    _tenant = plainLabel(QStringLiteral("signed-in-tenant"), theme.bodyMedium, this);
    _logout = new foundation::AppButton(QStringLiteral("退出登录"), QStringLiteral("default"), this);
    _logout->setObjectName(QStringLiteral("signed-in-logout"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(_nickname, 0, Qt::AlignHCenter);
    layout->addWidget(_tenant, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(_logout, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // A failed access refresh leaves its text in the session's message.
    new foundation::ErrorToastListener(this, &session, [this]() -> std::optional<QString> {
        return _session ? _session->message() : std::nullopt;
    });
    connect(&session, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    // The signal reports only later changes, so the first fill is done here.
    sync();
}

void SignedInHome::sync()
{
    if (!_session)
        return;
    // Without a snapshot the labels keep their last text.
    if (const auto &snapshot = _session->snapshot()) {
        _nickname->setText(snapshot->nickname());
        _tenant->setText(snapshot->tenantName());
    }
    // Logging out is offered only while nothing else runs.
    if (_session->busy()) {
        _logout->setOnPressed({});
    } else {
        // The press comes after this call has returned, so the handler checks the guarded pointer
        // again.
        _logout->setOnPressed([this] {
            if (_session)
                foundation::detach(_session->logout(), "logout");
        });
    }
}

void SignedInHome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is looked up at each paint, so a repaint uses the palette then in force.
    painter.fillRect(rect(), foundation::AppPalette::of(this).pageBackground);
}

} // namespace quorvine::app
