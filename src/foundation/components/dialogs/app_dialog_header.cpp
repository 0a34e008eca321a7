/*
 * Builds a dialog's title row and routes presses of its close button to a replaceable callback.
 * Both constructors end in the same setup: the text one wraps its string in a themed label and
 * delegates. The callback is installed last, through the same setter that callers can use
 * afterwards.
 */
#include "foundation/components/dialogs/app_dialog_header.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvine::foundation {

AppDialogHeader::AppDialogHeader(QWidget *title, std::function<void()> onClose, QWidget *leading, QWidget *parent)
    : QWidget(parent)
    , _title(title)
    , _leading(leading)
    , _close(AppButton::iconButton(glyphs::close, QStringLiteral("default"), this))
{
    setObjectName(QStringLiteral("app-dialog-header"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    // Whichever branch runs, one item with stretch 1 takes the free width and keeps the close
    // button at the end of the row.
    if (title)
        row->addWidget(title, 1, Qt::AlignVCenter);
    else
        row->addStretch(1);
    row->addSpacing(12);
    _close->setObjectName(QStringLiteral("app-dialog-close"));
    _close->setToolTip(QStringLiteral("关闭"));
    _close->setAccessibleName(QStringLiteral("关闭"));
    // The icon of 20 plus 6 on both sides gives 20 + 12 = 32, the size fixed below.
    _close->setPadding(QMargins(6, 6, 6, 6));
    _close->setIconSize(20);
    _close->setConstraints(ButtonConstraints{QSize(32, 32), QSize(32, 32)});
    _close->setFixedSize(32, 32);
    row->addWidget(_close, 0, Qt::AlignVCenter);
    setOnClose(std::move(onClose));
}

AppDialogHeader::AppDialogHeader(const QString &title, std::function<void()> onClose, QWidget *leading,
                                 QWidget *parent)
    : AppDialogHeader(titleText(title), std::move(onClose), leading, parent)
{
}

// Replaces the earlier action. `confirmAction` relies on this, since its callback needs a pointer
// to the finished header.
void AppDialogHeader::setOnClose(std::function<void()> onClose)
{
    _close->setOnPressed(std::move(onClose));
}

QWidget *AppDialogHeader::titleText(const QString &text, QWidget *parent)
{
    // Dialogs live outside the workspace and read the application's brightness.
    return new ThemedLabel(text, QStringLiteral("app-dialog-title"),
                           [](const Theme &theme) { return theme.dialog.titleText; }, parent);
}

} // namespace quorvine::foundation
