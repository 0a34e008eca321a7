/*
 * Runs the dropdown that picks one of a user's analyses. The constructor builds the field from the
 * view model's state, and sync() later brings the entries and the change handler up to date. A
 * request to open goes through requestMenu, which opens at once in history mode and otherwise has
 * openAfterHistory load the list first. The view model is held weakly, since it may go before the
 * widget does. `_avatars` is a copy of the list the entries were last built from and decides
 * whether they are built again.
 */
#include "analytics/ui/ai/ai_avatar_selector.h"

#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_user_ai_view_model.h"
#include "foundation/async/task.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/ui_metrics.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quorvine::analytics {

using foundation::DomainId;
using foundation::DropdownEntry;

namespace {

const QString fallbackAvatar = QStringLiteral(":/assets/images/kit/avatar-placeholder.svg");
const QColor missingTint(0x1A, 0xFF, 0x61, 0x61);

QString labelOf(const OrvikAiAvatar &avatar)
{
    return avatar.avatarName.value_or(QStringLiteral("未命名头像"));
}

foundation::UserAvatar *avatarImage(const OrvikAiAvatar &avatar, const QString &key)
{
    auto *image = new foundation::UserAvatar;
    image->setAvatarSize(32);
    image->setRadius(2.5);
    image->setFallbackAsset(fallbackAvatar);
    image->setUrls(avatar.avatarUrl.value_or(QString()), avatar.thumbnailUrl.value_or(QString()));
    image->setKey(key);
    return image;
}

QWidget *optionRow(const OrvikAiAvatar &avatar)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("ai-avatar-option-") + avatar.id.value());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 26, 0);
    layout->setSpacing(12);
    auto *name = new QLabel(labelOf(avatar));
    name->setTextFormat(Qt::PlainText);
    // On screen the missing content shows only as the tint that syncItems sets, so the accessible
    // name says it in words.
    name->setAccessibleName(avatar.hasMissingAiContent ? labelOf(avatar) + QStringLiteral("，AI 分析有异常")
                                                       : labelOf(avatar));
    name->setMinimumWidth(0);
    // The name's own width is ignored, so a long name gives way and the time beside it keeps its
    // room.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name, 1);
    layout->addWidget(aiAvatarTime(avatar.createdAt, QStringLiteral("ai-avatar-option-time-") + avatar.id.value()));
    return row;
}

QWidget *optionLeading(const OrvikAiAvatar &avatar)
{
    // 40 px hold the 32 px picture and the 8 px margin to its right.
    auto *slot = new QWidget;
    slot->setFixedWidth(40);
    auto *layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(avatarImage(avatar, QStringLiteral("ai-avatar-option-image-") + avatar.id.value()));
    return slot;
}

} // namespace

QLabel *aiAvatarTime(const std::optional<QDateTime> &instant, const QString &key)
{
    auto *label = new QLabel(analysisTime(instant));
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size follows the text scale but stays within 11 to 16 px: a scale of 1.2 gives 13.2,
    // rounded to 13, while a scale of 2 gives 22 and is held at 16.
    const int size = std::clamp(int(std::lround(11 * foundation::UiMetrics::scale())), 11, 16);
    font.setPixelSize(size);
    label->setFont(font);
    // The minimum width grows with the font, 156 px at size 13, so that times of different length
    // still take up a like column.
    label->setMinimumWidth(12 * size);
    return label;
}

// `viewModel` must not be null, as it is read at once. The selected picture, the time and the
// object name are taken here only; sync() does not renew them.
AiAvatarSelector::AiAvatarSelector(OrvikUserAiViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setFixedHeight(36);
    const QList<OrvikAiAvatar> &avatars = viewModel->avatars();
    foundation::AppDropdownFieldOptions<DomainId> options;
    options.initialValue = viewModel->selectedAvatarId();
    // The selected id may be missing from the list. The field then gets no picture, and _time
    // stays null.
    const auto selected = std::find_if(avatars.begin(), avatars.end(), [&](const OrvikAiAvatar &avatar) {
        return avatar.id == viewModel->selectedAvatarId();
    });
    options.decoration.filled = true;
    options.decoration.bordered = false;
    if (selected != avatars.end())
        options.decoration.prefixIcon = avatarImage(*selected, QStringLiteral("ai-avatar-selected-image"));
    options.decoration.prefixIconBox = QSize(44, 36);
    options.decoration.contentPadding = QMargins(8, 0, 8, 0);
    _field = new foundation::AppDropdownField<DomainId>(std::move(options));
    _field->setObjectName(keyOf(*viewModel));
    // The field asks here when its menu is wanted, and requestMenu calls openMenu itself once the
    // entries are ready.
    _field->setMenuOpenHook([this] { requestMenu(); });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_field);
    if (selected != avatars.end()) {
        _time = aiAvatarTime(selected->createdAt, QStringLiteral("ai-avatar-selected-time"));
        // The time lies over the field, outside the layout: placeTime positions it, and clicks
        // pass through it to the field.
        _time->setParent(this);
        _time->setAttribute(Qt::WA_TransparentForMouseEvents);
        _time->raise();
    }
    // Comes last because it needs _field. `_avatars` is still empty, so the entries are built here
    // as soon as the view model has an analysis.
    sync();
}

void AiAvatarSelector::syncItems()
{
    _avatars = _viewModel->avatars();
    QList<DropdownEntry<DomainId>> items;
    QList<QPair<DomainId, QColor>> tints;
    for (const OrvikAiAvatar &avatar : std::as_const(_avatars)) {
        DropdownEntry<DomainId> entry{avatar.id, labelOf(avatar), {}, {}, {}};
        // Both builders capture a copy of the avatar, so they stay valid after the list they came
        // from has been replaced.
        entry.labelWidget = [avatar] { return optionRow(avatar); };
        entry.leading = [avatar] { return optionLeading(avatar); };
        items.append(std::move(entry));
        if (avatar.hasMissingAiContent)
            tints.append({avatar.id, missingTint});
    }
    _field->setItemTints(std::move(tints));
    _field->setItems(std::move(items));
    // Set after the items, so that the entry it names is already in the field.
    _field->setValue(_viewModel->selectedAvatarId());
}

QString AiAvatarSelector::keyOf(const OrvikUserAiViewModel &model)
{
    // Without a selection the id part is empty: revision 3 gives "ai-avatar-selector--3".
    return QStringLiteral("ai-avatar-selector-") +
           (model.selectedAvatarId() ? model.selectedAvatarId()->value() : QString()) + QLatin1Char('-') +
           QString::number(model.selectionRevision());
}

void AiAvatarSelector::sync()
{
    if (!_viewModel)
        return;
    // An unchanged list leaves the entries alone; the handler below is renewed on every call.
    if (_viewModel->avatars() != _avatars)
        syncItems();
    // The handler stays set while the history loads, but it checks idle() again at the moment of
    // choice, so a choice made while the view model is busy is dropped.
    const bool handles = _viewModel->idle() || _viewModel->loadingHistory();
    if (!handles) {
        _field->setOnChanged({});
        return;
    }
    // The field keeps the handler, which may outlast the view model, so it captures a weak
    // pointer.
    const QPointer<OrvikUserAiViewModel> model(_viewModel);
    _field->setOnChanged([model](std::optional<DomainId> chosen) {
        if (model && chosen && model->idle())
            foundation::detach(model->selectAvatar(*chosen), "ai avatar select");
    });
}

void AiAvatarSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTime();
}

void AiAvatarSelector::placeTime()
{
    if (!_time)
        return;
    // Before the arrow's box (16 + the 24 px icon).
    const int width = _time->sizeHint().width();
    // The right edge stays 48 px clear of the selector's: 40 for the arrow and 8 as a gap. In a
    // selector 300 wide a time 130 wide starts at 300 - 48 - 130 = 122.
    _time->setGeometry(this->width() - 40 - 8 - width, 0, width, height());
}

void AiAvatarSelector::requestMenu()
{
    if (!_viewModel || _viewModel->disposed())
        return;
    if (_viewModel->historyMode()) {
        _field->openMenu();
        return;
    }
    // In latest mode a request made while the view model is busy is dropped, not kept for later.
    if (_viewModel->idle())
        foundation::detach(openAfterHistory(), "ai avatar history");
}

QCoro::Task<> AiAvatarSelector::openAfterHistory()
{
    const QPointer<AiAvatarSelector> self(this);
    const QPointer<OrvikUserAiViewModel> model(_viewModel);
    auto loading = model->loadHistory();
    co_await std::move(loading);
    // Checked before `this` is used again, here as the timer's context object.
    if (!self)
        co_return;
    // One turn of the event loop later: the dialog has rebuilt by then, and
    // the selector that asked may be gone.
    QTimer::singleShot(0, this, [self, model] {
        // Everything is checked anew, since the turn in between may have changed it. A load that
        // did not end in history mode stops here and opens no menu.
        if (!self || !model || model->disposed() || !model->historyMode() || !model->idle())
            return;
        auto *route = foundation::NavigatorRoute::enclosing(self);
        auto *navigator = foundation::RootNavigator::of(self);
        // If another route has come on top of the selector's dialog, the menu must not open over
        // it.
        if (!route || !navigator || !navigator->isCurrent(route))
            return;
        self->_field->openMenu();
    });
}

} // namespace quorvine::analytics
