/*
 * Builds the profile form once and then brings it in line with the view model on each change
 * notification. Typing goes from a field's callback into the model's draft, the model notifies,
 * and the sync pass pushes count, texts, errors and enabled states back to the widgets. The text
 * fields are not made in the constructor body itself but by its closing sync, which fills the
 * empty boxes laid out before. Saving and changing the avatar run as detached coroutines that hold
 * the view weakly, because it may be destroyed while they wait.
 */
#include "tenancy/ui/profile/profile_view.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

//! The material icon font's closed padlock.
constexpr char32_t lockGlyph = 0xe897;

// These serve both as object names of the fields and as the selector in buildField and syncField.
// Both compare against the nickname and phone keys and treat any other key as the e-mail, so a
// fourth field needs its own branch in each.
const QString nicknameKey = QStringLiteral("profile-nickname");
const QString phoneKey = QStringLiteral("profile-phone");
const QString emailKey = QStringLiteral("profile-email");

// QString::size counts UTF-16 code units, so an emoji outside the basic plane adds 2. A draft of
// "abc" gives "(3/" followed by the limit and ")".
QString countText(const QString &draft)
{
    return QStringLiteral("(") + QString::number(draft.size()) + QStringLiteral("/")
        + QString::number(ProfileViewModel::nicknameLimit) + QStringLiteral(")");
}

void toast(QWidget *context, const QString &message)
{
    // The message is a courtesy after work that already succeeded, so a failure to show it must
    // not escape into the coroutine that calls this.
    try {
        AppToast::success(context, message);
    } catch (const std::exception &) {
        // No toast host above a screen shown on its own.
    }
}

//! The small grey text after a field's label; follows the workspace's brightness.
class DetailLabel final : public QLabel
{
public:
    explicit DetailLabel(const QString &text, QWidget *parent = nullptr)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        QFont small = font();
        small.setPixelSize(12);
        setFont(small);
        // The watch covers later brightness changes; the direct call after it sets the first
        // colour.
        WorkspaceAppearance::watch(this, [this] { restyle(); });
        restyle();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // fieldLabel creates the label without a parent, so the constructor's pass ran before it
        // sat in its window. The colour is worked out again here, ahead of the base handler, now
        // that the surroundings are known.
        restyle();
        QLabel::showEvent(event);
    }

private:
    void restyle()
    {
        QPalette colours = palette();
        // Starts from the current palette and replaces the text role alone, so the other roles
        // stay as they were.
        colours.setColor(QPalette::WindowText, ProfileView::detailColor(WorkspaceAppearance::isLight(this)));
        setPalette(colours);
    }
};

} // namespace

QColor ProfileView::detailColor(bool light)
{
    // fromRgba keeps the alpha byte, here 0x80 or about half opaque; the QColor constructor taking
    // a QRgb would drop it and give a solid grey.
    if (light)
        return QColor::fromRgba(0x80222222);
    QColor white(Qt::white);
    white.setAlphaF(0.6f);
    return white;
}

ProfileView::ProfileView(ProfileViewModel *viewModel, std::function<void()> changePassword, QString fallbackAvatar,
                         QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _changePassword(std::move(changePassword))
    , _fallbackAvatar(std::move(fallbackAvatar))
{
    setObjectName(QStringLiteral("profile-view"));
    // The button callbacks capture this weak pointer instead of `this`, and the static coroutines
    // take it over, so each can test whether the view still exists.
    const QPointer<ProfileView> self(this);

    _form = new QWidget;
    _form->setObjectName(QStringLiteral("profile-form"));
    _form->setMaximumWidth(formWidth);
    auto *form = new QVBoxLayout(_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);

    _avatarButton = AppButton::iconButton(glyphs::edit);
    // The edit glyph is needed just to create the button; it is removed because the avatar added
    // below fills the whole face.
    _avatarButton->setGlyph(std::nullopt);
    _avatarButton->setObjectName(QStringLiteral("profile-avatar"));
    _avatarButton->setToolTip(QStringLiteral("更换头像"));
    _avatarButton->setPadding(QMargins());
    _avatarButton->setFixedSize(avatarSize, avatarSize);
    _avatarButton->setOnPressed([self] {
        if (self)
            detach(changeAvatar(self), "profile avatar");
    });
    auto *avatarBox = new QVBoxLayout(_avatarButton);
    avatarBox->setContentsMargins(0, 0, 0, 0);
    _avatar = new UserAvatar;
    _avatar->setAvatarSize(avatarSize);
    _avatar->setFallbackAsset(_fallbackAvatar);
    // The avatar lies on top of the button, so it must let mouse events through or clicks would
    // never reach the button.
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatarBox->addWidget(_avatar);
    form->addWidget(_avatarButton, 0, Qt::AlignLeft);

    // Adds the label row and an empty box to the form. The box keeps the field's place in the
    // column, so syncField can swap the control later without touching the rest of the layout.
    const auto addField = [&](Field &field, const QString &label, const QString &detail, const QString &detailKey) {
        form->addSpacing(20);
        form->addWidget(fieldLabel(label, detail, detailKey));
        form->addSpacing(12);
        field.box = new QVBoxLayout;
        field.box->setContentsMargins(0, 0, 0, 0);
        form->addLayout(field.box);
    };
    // A null view model is tolerated here and gives a count of 0. In that case sync returns at
    // once and the three boxes stay empty.
    addField(_nickname, QStringLiteral("昵称"), countText(_viewModel ? _viewModel->nickname() : QString()),
             QStringLiteral("profile-nickname-count"));
    addField(_phone, QStringLiteral("手机号"), QStringLiteral("（可选）"), {});
    addField(_email, QStringLiteral("邮箱"), QStringLiteral("（可选）"), {});
    form->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("profile-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    scrolled->setAutoFillBackground(false);
    auto *scrolledRow = new QHBoxLayout(scrolled);
    scrolledRow->setContentsMargins(0, 0, 0, 0);
    scrolledRow->addWidget(_form, 1, Qt::AlignTop);
    scrolledRow->addStretch(0);
    scroll->setWidget(scrolled);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    _password = new ActionButton(
        QStringLiteral("修改密码"),
        [self] {
            // The callback may be an empty std::function, and calling one would throw, so it is
            // tested as well as the view.
            if (self && self->_changePassword)
                self->_changePassword();
        },
        QStringLiteral("default"), false, false, lockGlyph);
    _password->setObjectName(QStringLiteral("profile-change-password"));
    _password->setFixedHeight(40);
    _save = new ActionButton(
        QStringLiteral("保存"),
        [self] {
            if (self)
                detach(save(self), "profile save");
        },
        QStringLiteral("primary"), true);
    _save->setObjectName(QStringLiteral("profile-save"));
    _save->setFixedHeight(40);
    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addWidget(_password);
    actionRow->addStretch(1);
    actionRow->addWidget(_save);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll, 1);
    column->addSpacing(20);
    column->addWidget(actions);

    auto *panel = new WorkPanel(body, nullptr, {}, QMargins(20, 20, 20, 20));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    if (_viewModel) {
        // The getter reports no error once the view or the model is gone, so the listener never
        // reads through a dangling pointer.
        new ErrorToastListener(this, _viewModel.data(), [self]() -> std::optional<QString> {
            return self && self->_viewModel ? self->_viewModel->error() : std::nullopt;
        });
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    }
    // Creates the three text fields and sets the first state; without this call the form would
    // show labels alone until the first notification.
    sync();
}

QWidget *ProfileView::fieldLabel(const QString &label, const QString &detail, const QString &detailKey)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto *detailLabel = new DetailLabel(detail);
    if (!detailKey.isEmpty())
        detailLabel->setObjectName(detailKey);
    // Keeps the nickname's count label for sync, which writes to it without a null check. The
    // nickname row must therefore be built before the first sync.
    if (detailKey == QStringLiteral("profile-nickname-count"))
        _nicknameCount = detailLabel;
    layout->addWidget(detailLabel);
    layout->addStretch(1);
    return row;
}

// Makes a parentless field for `key`; syncField puts it in its box, which gives it a parent. The
// view model must be non-null, since its draft is read directly.
AppTextField *ProfileView::buildField(const QString &key) const
{
    AppTextFieldOptions options;
    options.maxLines = 1;
    const QPointer<ProfileViewModel> model = _viewModel;
    // The method is const, but the submit callbacks start save, which takes a pointer to a
    // non-const view.
    const QPointer<ProfileView> self(const_cast<ProfileView *>(this));
    if (key == nicknameKey) {
        // Starts from the draft, not from the accepted value, so a rebuilt field shows what the
        // view model currently holds.
        options.initialValue = model->nickname();
        options.decoration.hintText = QStringLiteral("请输入昵称");
        options.maxLength = ProfileViewModel::nicknameLimit;
        options.decoration.counterText = QString();
        options.textInputAction = TextInputAction::Done;
        options.onChanged = [model](const QString &text) {
            if (model)
                model->setNickname(text);
        };
        options.onClearError = [model] {
            if (model)
                model->clearNicknameError();
        };
        options.onSubmitted = [self](const QString &) {
            if (self)
                detach(save(self), "profile save");
        };
    } else if (key == phoneKey) {
        options.initialValue = model->phone();
        options.decoration.hintText = QStringLiteral("请输入手机号");
        options.keyboardType = InputKind::Phone;
        // Next has no submit handler: the phone field passes focus on, while Done in the nickname
        // and e-mail fields starts a save.
        options.textInputAction = TextInputAction::Next;
        options.onChanged = [model](const QString &text) {
            if (model)
                model->setPhone(text);
        };
        options.onClearError = [model] {
            if (model)
                model->clearPhoneError();
        };
    } else {
        options.initialValue = model->email();
        options.decoration.hintText = QStringLiteral("请输入邮箱");
        options.keyboardType = InputKind::Email;
        options.autocorrect = false;
        options.textInputAction = TextInputAction::Done;
        options.onChanged = [model](const QString &text) {
            if (model)
                model->setEmail(text);
        };
        options.onClearError = [model] {
            if (model)
                model->clearEmailError();
        };
        options.onSubmitted = [self](const QString &) {
            if (self)
                detach(save(self), "profile save");
        };
    }
    auto *field = new AppTextField(std::move(options));
    field->setObjectName(key);
    return field;
}

// Makes the field if it is missing or its accepted value changed, then applies draft, enabled
// state and error. For example, with "Ann" accepted, typing "Anna" changes just the draft and
// keeps the control; once "Anna" is accepted, builtFor still says "Ann" and the control is
// replaced.
void ProfileView::syncField(Field &field, const QString &accepted, const QString &key)
{
    if (!field.control || field.builtFor != accepted) {
        if (field.control) {
            // Deletion is deferred because this may run inside a callback of the old control,
            // which must survive until that returns. Hiding it first avoids showing both fields
            // meanwhile.
            field.control->hide();
            field.control->deleteLater();
        }
        field.control = buildField(key);
        field.box->addWidget(field.control);
        // Shown now rather than on the layout's next turn, so it is there as
        // soon as the notification that made it returns.
        field.control->show();
        field.builtFor = accepted;
    }
    // An accepted value equal to the last one keeps the field, but its text
    // still follows the draft the view model took over (a save answered with
    // what was there before).
    const QString &draft = key == nicknameKey ? _viewModel->nickname()
        : key == phoneKey                     ? _viewModel->phone()
                                              : _viewModel->email();
    // While the user types, the draft normally equals the text already. Writing only on a
    // difference leaves the field being typed in alone.
    if (field.control->text() != draft)
        field.control->setText(draft);
    const bool busy = _viewModel->busy();
    // Phone and e-mail stay locked until the profile has loaded, whereas the nickname can be
    // edited before that. A busy view model locks all three.
    const bool enabled = key == nicknameKey ? !busy : !busy && _viewModel->loaded();
    field.control->setFieldEnabled(enabled);
    const std::optional<QString> &error = key == nicknameKey ? _viewModel->nicknameError()
        : key == phoneKey                                     ? _viewModel->phoneError()
                                                              : _viewModel->emailError();
    field.control->setErrorText(error);
}

void ProfileView::sync()
{
    if (!_viewModel)
        return;
    const SelfProfile &profile = _viewModel->profile();
    const bool busy = _viewModel->busy();
    _avatar->setUrls(profile.avatarUrl.value_or(QString()));
    _avatarButton->setEnabled(!busy);
    _nicknameCount->setText(countText(_viewModel->nickname()));
    syncField(_nickname, profile.nickname, nicknameKey);
    // An absent phone or e-mail counts as an empty string, so a change between absent and empty
    // does not rebuild the field.
    syncField(_phone, profile.phone.value_or(QString()), phoneKey);
    syncField(_email, profile.email.value_or(QString()), emailKey);
    _password->setEnabled(!busy);
    _save->setVisible(_viewModel->hasChanges());
    _save->setEnabled(!busy);
    // Must come after the syncField calls, since they may have replaced the editors that the order
    // refers to.
    keepTabOrder();
}

void ProfileView::keepTabOrder()
{
    // Qt puts a widget that joins the window at the end of its focus chain;
    // the buttons are made before the fields and a field may be made anew,
    // so the visual order is set again after every sync. Enter in the phone
    // field follows it to the e-mail field.
    const QList<QWidget *> order = {_avatarButton, _nickname.control ? _nickname.control->editor() : nullptr,
                                    _phone.control ? _phone.control->editor() : nullptr,
                                    _email.control ? _email.control->editor() : nullptr, _password, _save};
    QWidget *previous = nullptr;
    for (QWidget *widget : order) {
        // A missing editor is skipped without moving `previous`, so the chain closes over the gap:
        // with no nickname field, the avatar button links straight to the phone editor.
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// Also reached from Done in a field, without checking whether the save button is visible. It is
// static and takes the pointer by value, so nothing in its frame depends on the view outliving the
// wait.
QCoro::Task<> ProfileView::save(QPointer<ProfileView> self)
{
    if (!self || !self->_viewModel)
        co_return;
    // Focus loss is delivered synchronously, so whatever the field does on losing focus is
    // finished before the model's save starts. Focus outside the form is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && self->_form->isAncestorOf(focused))
        focused->clearFocus();
    auto saving = self->_viewModel->save();
    const bool saved = co_await std::move(saving);
    // The view may have gone during the wait, so it is tested again. A false result shows nothing
    // here; errors reach the user through the listener set up in the constructor.
    if (saved && self)
        toast(self, QStringLiteral("个人资料已保存"));
}

QCoro::Task<> ProfileView::changeAvatar(QPointer<ProfileView> self)
{
    if (!self || !self->_viewModel)
        co_return;
    auto changing = self->_viewModel->changeAvatar();
    // A false result ends quietly, without the success message.
    const bool changed = co_await std::move(changing);
    if (changed && self)
        toast(self, QStringLiteral("头像已更新"));
}

} // namespace quorvine::tenancy
