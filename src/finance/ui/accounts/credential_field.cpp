/*
 * Shows one credential file as a row of widgets that are all created once and then shown, hidden
 * or enabled by setState(). The row decides nothing itself: buttons call the handlers given at
 * construction, and the owner passes a complete new State afterwards. Each call replaces the whole
 * picture, so a flag left out falls back to false.
 */
#include "finance/ui/accounts/credential_field.h"

#include "finance/ui/finance_glyphs.h"
#include "finance/ui/sheet_colors.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme_manager.h"

#include <QLabel>

namespace quorvine::finance {

using namespace foundation;

namespace {

constexpr QSize fileMark{48, 40};
constexpr int removeSide = 26;

} // namespace

CredentialField::CredentialField(const QString &key, const QString &label, Actions actions, QWidget *parent)
    : QWidget(parent)
    , _key(key)
    , _label(label)
{
    setMinimumHeight(40);
    auto *row = new FlowLayout(this, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);

    _file = new QWidget;
    _file->setObjectName(fileKey(key));
    _file->setFixedSize(fileMark);
    const Theme &theme = ThemeManager::instance().theme();
    auto *icon = new GlyphIcon(glyphs::description, 36, theme.colors.onSurfaceVariant, _file);
    icon->setGeometry(0, 2, 36, 36);
    _remove = AppButton::iconButton(foundation::glyphs::close, QStringLiteral("default"), _file);
    _remove->setObjectName(removeKey(key));
    _remove->setAccessibleName(QStringLiteral("移除") + label);
    _remove->setRound(true);
    _remove->setFixedSize(removeSide, removeSide);
    fileRemoveButtonStyle(_remove, 14);
    // Puts the button in the top right corner: 48 - 26 = 22, so it covers x 22 to 48 and overlaps
    // the icon, which ends at 36. Being the later child, it is drawn above the icon.
    _remove->move(fileMark.width() - removeSide, 0);
    _remove->setOnPressed(std::move(actions.remove));
    row->addWidget(_file);

    _upload = new AppButton(QStringLiteral("上传"));
    _upload->setObjectName(uploadKey(key));
    _upload->setOnPressed(std::move(actions.upload));
    row->addWidget(_upload);
    _presence = new QLabel;
    row->addWidget(_presence);
    _waiting = new QLabel(QStringLiteral("待保存"));
    row->addWidget(_waiting);
    _undo = AppButton::textButton(QStringLiteral("撤销"), QStringLiteral("primary"));
    _undo->setObjectName(undoKey(key));
    _undo->setOnPressed(std::move(actions.undo));
    row->addWidget(_undo);
    // Must come last, since setState() uses every widget created above.
    setState({});
}

void CredentialField::setState(State state)
{
    // A pending file counts even when the held one is marked for removal. With held and marked but
    // nothing pending, hasFile is false, so an editor sees upload and undo side by side.
    const bool hasFile = state.pending || (state.held && !state.marked);
    _file->setVisible(hasFile);
    _file->setAccessibleName(_label + (state.pending ? QStringLiteral("，待保存") : QStringLiteral("，已上传")));
    _remove->setVisible(hasFile && state.mayEdit);
    _remove->setEnabled(state.canRemove);
    _upload->setVisible(!hasFile && state.mayEdit);
    _upload->setEnabled(state.canUpload);
    _presence->setVisible(!state.mayEdit);
    _presence->setText(hasFile ? QStringLiteral("已上传") : QStringLiteral("未上传"));
    _waiting->setVisible(state.pending);
    _undo->setVisible(state.marked && state.mayEdit);
    _undo->setEnabled(state.canUndo);
}

} // namespace quorvine::finance
