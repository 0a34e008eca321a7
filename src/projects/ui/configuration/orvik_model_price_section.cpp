/*
 * Shows the prices of one model as versions (current, scheduled, past) and lets a writer submit a
 * revision or cancel a scheduled one. The model holds the data and the texts being typed; its
 * `changed` signal leads to `rebuild`, which picks one of three contents: placeholder, overview or
 * revision form. `sync` then carries the busy state and the error messages to the widgets that
 * exist. Both changes go through `withPassword`, which holds the section busy from the password
 * dialog until the owner's reload callback has finished. Coroutines and button callbacks work with
 * guarded pointers, as the section may be destroyed while they wait.
 */
#include "projects/ui/configuration/orvik_model_price_section.h"

#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/panels/collapsible_section.h"
#include "foundation/failure.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/theme_manager.h"
#include "projects/ui/configuration/orvik_configuration_cells.h"
#include "projects/ui/configuration/orvik_form.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace quorvine::projects {

using namespace foundation;

namespace {

// Plain text format keeps stored names and JSON from being read as rich text, so a value such as
// "<b>" appears as typed.
QLabel *plain(const QString &text, bool secondary = false, bool bold = false, bool selectable = false)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, orvikSecondaryText());
        label->setPalette(palette);
    }
    if (bold) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
    }
    return label;
}

//! A closed tile titled `title` whose content `make` builds on the first
//! opening.
CollapsibleSection *expandable(const QString &title, std::function<QWidget *()> make)
{
    CollapsibleSection::Options options;
    options.title = plain(title, false, true);
    options.content = std::move(make);
    options.minimumHeaderHeight = 36;
    options.headerStartInset = 0;
    options.headerEndInset = 0;
    return new CollapsibleSection(std::move(options));
}

QLabel *errorLine(const QString &text)
{
    QLabel *label = plain(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ThemeManager::instance().theme().colors.error);
    label->setPalette(palette);
    return label;
}

// A type without an entry is shown as stored: "INPUT" gives "输入", while "OTHER" stays "OTHER".
QString costTypeLabel(const QString &type)
{
    static const QHash<QString, QString> labels{{QStringLiteral("INPUT"), QStringLiteral("输入")},
                                                {QStringLiteral("CACHE_READ"), QStringLiteral("缓存读取")},
                                                {QStringLiteral("CACHE_WRITE"), QStringLiteral("缓存写入")},
                                                {QStringLiteral("OUTPUT"), QStringLiteral("输出")},
                                                {QStringLiteral("REASONING"), QStringLiteral("推理")}};
    return labels.value(type, type);
}

// An absent key and an explicit null read the same, as the one shared null value. A non-object
// throws instead. The result is a reference into `object`, so the object must outlive its use.
const Json &member(const Json &object, const char *key)
{
    static const Json none;
    if (!object.is_object())
        throw FormatFailure(QStringLiteral("接口对象格式不正确"));
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

QString compact(const Json &value)
{
    return QString::fromStdString(value.dump());
}

//! The rounded tile of one rule, on the grouped background.
class RuleCard final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(tile, orvikGroupedBackground());
    }
};

// The parameters are taken by value so that the coroutine's frame owns them while it waits. A
// model already gone counts as not done, and `withPassword` then neither reloads nor toasts.
QCoro::Task<bool> runRevise(QPointer<OrvikModelPriceModel> model, Json request, AdminPassword password)
{
    if (!model)
        co_return false;
    auto revising = model->revise(std::move(request), std::move(password));
    co_return co_await std::move(revising);
}

QCoro::Task<bool> runCancel(QPointer<OrvikModelPriceModel> model, AdminPassword password)
{
    if (!model)
        co_return false;
    auto cancelling = model->cancelSchedule(std::move(password));
    co_return co_await std::move(cancelling);
}

} // namespace

// Null stands for no limit. Together with `member`, a version without "effective_to" therefore
// reads as "持续生效". Any other type than a string throws, so callers must be ready for
// `FormatFailure`.
QString orvikInstantLabel(const Json &value)
{
    if (value.is_null())
        return QStringLiteral("持续生效");
    if (!value.is_string())
        throw FormatFailure(QStringLiteral("接口时间格式不正确"));
    const QDateTime shown = AppTime::toDisplay(AppTime::parseInstant(QString::fromStdString(value.get<std::string>())));
    return shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

OrvikModelPriceSection::OrvikModelPriceSection(OrvikConfigurationRepository &repository, OrvikConfigurationItem item,
                                               bool writable, Changed onChanged, BusyChanged onBusyChanged,
                                               const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , _model(std::make_unique<OrvikModelPriceModel>(repository, std::move(item), writable, clock))
    , _writable(writable)
    , _onChanged(std::move(onChanged))
    , _onBusyChanged(std::move(onBusyChanged))
{
    setObjectName(QStringLiteral("model-price-section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const bool deprecated = _model->deprecated();
    _frame = new OrvikFormSection(QStringLiteral("计价规则"),
                                  deprecated ? QStringLiteral("已废弃模型的价格只读。")
                                             : QStringLiteral("人民币计价。调价会新增一版并单独提交，已结算的调用不受影响。"));
    // The holder is the single row of the frame and stays for the section's life; `rebuild` swaps
    // the content inside it.
    _holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(_holder);
    holderColumn->setContentsMargins(16, 12, 16, 12);
    _frame->addRow(_holder);
    column->addWidget(_frame);
    // Connected before the refresh starts, so that no change it announces is missed. The direct
    // `rebuild` gives the section its first content without waiting for a signal.
    connect(_model.get(), &ChangeNotifier::changed, this, [this] { rebuild(); });
    rebuild();
    detach(_model->refresh(), "model prices");
}

// The content is deleted here, while the members still exist. Left to the base class, its widgets
// would outlive the model and the fields that their callbacks use.
OrvikModelPriceSection::~OrvikModelPriceSection()
{
    delete _content;
    _model->dispose();
}

void OrvikModelPriceSection::rebuild()
{
    // 0 is the placeholder while there is no data, 1 the overview, 2 the revision form. Having no
    // data wins over an open revision.
    const int shown = !_model->data() ? 0 : _model->revising() ? 2 : 1;
    // The revision form keeps its widgets while it stays open, so the texts
    // being typed and the caret survive a reload of the versions.
    if (_content && shown == _shown && shown == 2) {
        // Going from 2 to 2 updates the present form. All other cases build anew, including 1 to
        // 1, because the overview copies the versions into its labels; a history tile that was
        // open is closed again by this.
        sync();
        return;
    }
    delete _content;
    _controls.clear();
    _shown = shown;
    QWidget *content = shown == 0 ? placeholder() : shown == 1 ? overview() : revision();
    _content = content;
    _holder->layout()->addWidget(content);
    // New widgets start enabled and without messages. If the model changes while an action is
    // still running, this call disables the new buttons too.
    sync();
}

// Brings the widgets in line with the fields and can be called at any time. The tests for null are
// needed because the two inputs, the submit button and the refusal line are made by the revision
// form alone.
void OrvikModelPriceSection::sync()
{
    for (const QPointer<QWidget> &control : std::as_const(_controls)) {
        if (control)
            control->setEnabled(!_busy);
    }
    // The key must be the one `validate` reports for this input; it is also the one `clearInput`
    // removes when the text is edited. The same holds for "price" below.
    if (_effective)
        _effective->setErrorText(_fieldErrors.contains(QStringLiteral("effectiveAt"))
                                     ? std::optional(_fieldErrors.value(QStringLiteral("effectiveAt")))
                                     : std::nullopt);
    if (_price)
        _price->setErrorText(_fieldErrors.contains(QStringLiteral("price"))
                                 ? std::optional(_fieldErrors.value(QStringLiteral("price")))
                                 : std::nullopt);
    // Separate from `_busy`: while the password is being asked for, the button is merely disabled,
    // and it shows progress once the request runs.
    if (_submit)
        _submit->setBusy(_submitting);
    if (_revisionError) {
        const std::optional<QString> &refusal = _model->revisionError();
        // The pointer is kept as a plain widget; the cast holds because `revision` stores a label
        // made by `errorLine` in it.
        static_cast<QLabel *>(_revisionError.data())->setText(refusal.value_or(QString()));
        _revisionError->setVisible(refusal.has_value());
    }
}

// Shown as long as there is no data: the load error with a retry button, or a spinner when there
// is no error. The retry refreshes the same model, whose change signal then replaces this content.
QWidget *OrvikModelPriceSection::placeholder()
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    if (const std::optional<QString> error = _model->error()) {
        QLabel *text = errorLine(*error);
        text->setObjectName(QStringLiteral("price-load-error"));
        line->addWidget(text, 1);
        const QPointer<OrvikModelPriceModel> model(_model.get());
        auto *retry = new ActionButton(QStringLiteral("重试"), [model] {
            if (model)
                detach(model->refresh(), "model prices retry");
        });
        retry->setObjectName(QStringLiteral("price-retry"));
        line->addWidget(retry);
    } else {
        auto *spinner = new AppSpinner;
        spinner->setObjectName(QStringLiteral("price-loading"));
        line->addWidget(spinner, 0, Qt::AlignCenter);
    }
    return box;
}

QWidget *OrvikModelPriceSection::overview()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("price-overview"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QPointer<OrvikModelPriceSection> self(this);
    // Data and an error can both be present, for example after a failed reload. The message then
    // stands above the versions already loaded.
    if (const std::optional<QString> error = _model->error()) {
        QLabel *text = errorLine(*error);
        text->setObjectName(QStringLiteral("price-error"));
        column->addWidget(text);
    }
    column->addWidget(version(QStringLiteral("当前价格"), _model->current(), nullptr));
    const std::optional<OrvikConfigurationItem> scheduled = _model->scheduled();
    if (scheduled) {
        QWidget *cancel = nullptr;
        // The button is handed to `version` as its action, which places it beside the heading.
        // Without it the scheduled version is still shown.
        if (_model->canCancelSchedule()) {
            auto *button = new ActionButton(QStringLiteral("取消预约"), [self] {
                if (self)
                    detach(self->cancelSchedule(), "price cancel");
            }, QStringLiteral("danger"), false, true);
            button->setObjectName(QStringLiteral("price-cancel-schedule"));
            _controls.append(button);
            cancel = button;
        }
        column->addWidget(version(QStringLiteral("预约中"), scheduled, cancel));
    }
    // A read-only section or a deprecated model gets neither button nor note. Otherwise a
    // scheduled price decides: without one a revision can start, with one the note says it must be
    // cancelled first.
    if (_writable && !_model->deprecated()) {
        if (!scheduled) {
            auto *revise = new ActionButton(QStringLiteral("调价"), [self] {
                if (self)
                    self->startRevision();
            }, QStringLiteral("default"), true);
            revise->setObjectName(QStringLiteral("price-revise"));
            _controls.append(revise);
            auto *line = new QHBoxLayout;
            line->addStretch(1);
            line->addWidget(revise);
            column->addLayout(line);
        } else {
            QLabel *note = plain(QStringLiteral("已有预约中的价格，取消预约后才能再次调价。"), true);
            note->setObjectName(QStringLiteral("price-scheduled-note"));
            column->addWidget(note);
        }
    }
    const QList<OrvikConfigurationItem> history = _model->history();
    if (!history.isEmpty()) {
        // The list is captured by value, so the tile can be opened long after this method has
        // returned. Capturing `this` unguarded works because the tile is part of the content,
        // which the destructor deletes first.
        auto *expansion = expandable(
            QStringLiteral("历史版本（") + QString::number(history.size()) + QStringLiteral("）"),
            [this, history] {
                auto *versions = new QWidget;
                auto *list = new QVBoxLayout(versions);
                list->setContentsMargins(0, 0, 0, 0);
                list->setSpacing(12);
                for (const OrvikConfigurationItem &old : history)
                    list->addWidget(version(QString(), old, nullptr));
                return versions;
            });
        expansion->setObjectName(QStringLiteral("price-history"));
        column->addWidget(expansion);
    }
    return box;
}

// Lays out one version: heading and period, one card per rule, then the whole JSON in a closed
// tile. With no version there is a note instead of the period, and the method returns before the
// price is read. An empty `title`, as used for past versions, leaves the heading out.
QWidget *OrvikModelPriceSection::version(const QString &title, const std::optional<OrvikConfigurationItem> &version,
                                         QWidget *action)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    if (!title.isEmpty())
        left->addWidget(plain(title, false, true));
    if (!version) {
        QLabel *note = plain(QStringLiteral("未配置价格，新请求将无法计价。"), true);
        note->setObjectName(QStringLiteral("price-none"));
        left->addWidget(note);
    } else {
        // Both `member` and `orvikInstantLabel` can throw, so they run inside the function given
        // to `cellText`, outside the `try` further down. An open-ended version ends in "→
        // 持续生效（北京时间）".
        const QString period = cellText([&] {
            return version->name() + QLatin1Char('\n') + orvikInstantLabel(member(version->raw(), "effective_from"))
                   + QStringLiteral(" → ") + orvikInstantLabel(member(version->raw(), "effective_to"))
                   + QStringLiteral("（北京时间）");
        });
        QLabel *text = plain(period, true, false, true);
        text->setObjectName(QStringLiteral("price-version-") + version->id().value());
        left->addWidget(text);
    }
    head->addLayout(left, 1);
    if (action)
        head->addWidget(action, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(head);
    if (!version)
        return box;
    // One branch is a temporary, so the expression yields a copy, and the reference keeps it alive
    // to the end of the method. A missing price becomes null, on which `member` throws inside the
    // `try`.
    const Json &config = version->raw().contains("price_config") ? version->raw().at("price_config") : Json();
    try {
        const Json &rules = member(config, "rules");
        if (!rules.is_array())
            throw FormatFailure(QStringLiteral("接口字段 rules 必须为列表"));
        // The loop stops at the first rule that does not read. With three rules and a bad second
        // one, the first card stays, the error line follows and the third is not shown.
        for (const Json &one : rules)
            column->addWidget(rule(one));
    } catch (const std::exception &) {
        QLabel *broken = errorLine(malformedText());
        broken->setObjectName(QStringLiteral("price-malformed"));
        column->addWidget(broken);
    }
    // Added after the `try`, so the raw JSON can still be looked up when the rules do not read.
    // The text is made now and captured by value; the label waits for the first opening.
    auto *whole = expandable(QStringLiteral("完整计价 JSON"), [text = QString::fromStdString(config.dump(2))] {
        QLabel *json = plain(text, false, false, true);
        json->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // Without wrapping each line keeps its indentation, so the nesting stays readable.
        json->setWordWrap(false);
        return json;
    });
    whole->setObjectName(QStringLiteral("price-json-") + version->id().value());
    column->addWidget(whole);
    return box;
}

QWidget *OrvikModelPriceSection::rule(const Json &rule)
{
    // Everything is read before a widget is made: a rule that does not read
    // throws to the version, which shows one line in its place.
    const Json &key = member(rule, "key");
    if (!key.is_string())
        throw FormatFailure(QStringLiteral("接口字段 key 必须为字符串"));
    // A missing or null schedule reads "全天", whereas a missing "when" goes through `compact` and
    // shows as "null".
    const Json &schedule = member(rule, "schedule");
    const QString when = QStringLiteral("适用条件：") + compact(member(rule, "when")) + QStringLiteral("\n适用时段：")
                         + (schedule.is_null() ? QStringLiteral("全天") : compact(schedule));
    const Json &rates = member(rule, "rates");
    if (!rates.is_array())
        throw FormatFailure(QStringLiteral("接口字段 rates 必须为列表"));
    QList<std::pair<QString, QString>> lines;
    for (const Json &rate : rates) {
        const QString type = costTypeLabel(storedText(rate, "cost_type"));
        // The tool code fills the place of an empty modality. A rate with type "INPUT", modality
        // "text", price "2", size "1000" and unit "token" gives "输入 · text" on the left and "2 元 /
        // 1000 token" on the right.
        QString detail = storedText(rate, "modality");
        if (detail.isEmpty())
            detail = storedText(rate, "tool_code");
        lines.append({type + QStringLiteral(" · ") + detail, storedText(rate, "unit_price") + QStringLiteral(" 元 / ")
                                                                 + storedText(rate, "unit_size") + QLatin1Char(' ')
                                                                 + storedText(rate, "unit")});
    }
    auto *card = new RuleCard;
    card->setObjectName(QStringLiteral("price-rule-") + QString::fromStdString(key.get<std::string>()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(plain(QString::fromStdString(key.get<std::string>()), false, true));
    column->addWidget(plain(when, true, false, true));
    for (const auto &[left, right] : std::as_const(lines)) {
        auto *line = new QHBoxLayout;
        line->addWidget(plain(left), 1);
        QLabel *price = plain(right, false, false, true);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(price);
        column->addLayout(line);
    }
    return card;
}

// The inputs start from the texts held by the model and write each edit back to it, so `validate`
// can read them there and a form built later starts from what the model holds. The pointers stored
// on the way are what `sync` works on.
QWidget *OrvikModelPriceSection::revision()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("price-revision"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(plain(QStringLiteral("调价"), false, true));
    column->addWidget(plain(QStringLiteral("单价和计量单位使用字符串；免费必须显式填写 \"0\"。"), true));
    const QPointer<OrvikModelPriceSection> self(this);

    AppTextFieldOptions effective;
    effective.initialValue = _model->effectiveText();
    effective.decoration.labelText = QStringLiteral("生效时间（北京时间，如 2026-11-05 00:00；留空立即生效）");
    // An edit also drops the message under this input, as it was about the earlier text. The other
    // input keeps its own.
    effective.onChanged = [self](const QString &text) {
        if (!self)
            return;
        self->_model->setEffectiveText(text);
        self->clearInput(QStringLiteral("effectiveAt"));
    };
    effective.onClearError = [self] {
        if (self)
            self->clearInput(QStringLiteral("effectiveAt"));
    };
    auto *effectiveField = new AppTextField(std::move(effective));
    effectiveField->setObjectName(QStringLiteral("price-effective-at"));
    _effective = effectiveField;
    _controls.append(effectiveField);
    column->addWidget(effectiveField);

    AppTextFieldOptions price;
    price.initialValue = _model->priceText();
    price.decoration.labelText = QStringLiteral("price_config");
    price.keyboardType = InputKind::Multiline;
    price.minLines = 12;
    price.maxLines = 20;
    AppTextStyle fixedWidth;
    fixedWidth.family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    price.style = fixedWidth;
    price.onChanged = [self](const QString &text) {
        if (!self)
            return;
        self->_model->setPriceText(text);
        self->clearInput(QStringLiteral("price"));
    };
    price.onClearError = [self] {
        if (self)
            self->clearInput(QStringLiteral("price"));
    };
    auto *priceField = new AppTextField(std::move(price));
    priceField->setObjectName(QStringLiteral("price-config-json"));
    _price = priceField;
    _controls.append(priceField);
    column->addWidget(priceField);

    QLabel *refusal = errorLine(QString());
    refusal->setObjectName(QStringLiteral("price-revision-error"));
    // Starts empty and hidden; `sync` fills it from the model's `revisionError`.
    refusal->hide();
    _revisionError = refusal;
    column->addWidget(refusal);

    auto *back = new DialogActionButton(QStringLiteral("返回"), [self] {
        if (!self)
            return;
        // Cleared before the model is told, so that a rebuild set off by `stopRevision` finds no
        // old messages.
        self->_fieldErrors.clear();
        self->_model->stopRevision();
    }, QStringLiteral("default"), false);
    back->setObjectName(QStringLiteral("price-back"));
    _controls.append(back);
    auto *submit = new DialogActionButton(QStringLiteral("提交"), [self] {
        if (self)
            detach(self->submitRevision(), "price revision");
    });
    submit->setObjectName(QStringLiteral("price-submit"));
    _submit = submit;
    // The button is in `_controls` as well as in `_submit`: the list disables it while busy, the
    // pointer gives it the progress state.
    _controls.append(submit);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(back);
    footer->addWidget(submit);
    column->addLayout(footer);
    return box;
}

void OrvikModelPriceSection::startRevision()
{
    _fieldErrors.clear();
    _model->startRevision();
}

// An ordinary function that returns a task, so the texts are checked at once, before a password is
// asked for. Field failures end here as messages under the inputs; any other exception goes on to
// the caller.
QCoro::Task<> OrvikModelPriceSection::submitRevision()
{
    if (_busy)
        return nothingToDo();
    Json request;
    try {
        request = _model->validate();
    } catch (const FieldFailures &failure) {
        // The old messages go first, so an input corrected since the last attempt does not keep
        // its own.
        _fieldErrors.clear();
        for (const auto &[key, message] : failure.fields())
            _fieldErrors.insert(key, message);
        sync();
        return nothingToDo();
    }
    _fieldErrors.clear();
    sync();
    // This only chooses the wording of the toast: a request with a non-null "effective_from"
    // reports a scheduled change, one without it an immediate update.
    const bool scheduled = request.is_object() && request.contains("effective_from")
                           && !request.at("effective_from").is_null();
    const QPointer<OrvikModelPriceModel> model(_model.get());
    // The action owns a copy of the request and a guarded model pointer, since it runs after the
    // dialog, when this function has long returned.
    Action action = [model, request](AdminPassword password) { return runRevise(model, request, std::move(password)); };
    return withPassword(QPointer<OrvikModelPriceSection>(this), std::move(action),
                        scheduled ? QStringLiteral("调价已预约") : QStringLiteral("价格已更新"));
}

QCoro::Task<> OrvikModelPriceSection::cancelSchedule()
{
    const QPointer<OrvikModelPriceModel> model(_model.get());
    Action action = [model](AdminPassword password) { return runCancel(model, std::move(password)); };
    return withPassword(QPointer<OrvikModelPriceSection>(this), std::move(action), QStringLiteral("预约已取消"));
}

// Runs `action` once the password is given. `self` is checked again after each wait, because the
// section can be destroyed while the dialog is open or the request is under way. An action that
// returns false ends without a reload or toast, and the last `setBusy` lets `sync` show the
// model's refusal.
QCoro::Task<> OrvikModelPriceSection::withPassword(QPointer<OrvikModelPriceSection> self, Action action,
                                                   QString success)
{
    if (!self || self->_busy)
        co_return;
    // Set before the dialog opens, so a second click while it is open ends at the check above.
    self->setBusy(true);
    try {
        auto asking = showAdminPasswordDialog(self.data());
        std::optional<QString> digits = co_await std::move(asking);
        if (!self)
            co_return;
        // A dismissed dialog and an empty password both end the action without a request.
        if (!digits || digits->isEmpty()) {
            self->setBusy(false);
            co_return;
        }
        self->_submitting = true;
        self->sync();
        auto running = action(AdminPassword(*digits));
        const bool done = co_await std::move(running);
        // Awaited while still busy, so the controls stay disabled until the owner's callback has
        // finished; the toast comes after it.
        if (done && self && self->_onChanged) {
            auto changing = self->_onChanged();
            co_await std::move(changing);
        }
        if (!self)
            co_return;
        if (done)
            AppToast::success(self.data(), success);
        self->setBusy(false);
    } catch (...) {
        // Frees the controls before passing the exception on; otherwise the section would stay
        // busy and refuse further actions.
        if (self)
            self->setBusy(false);
        throw;
    }
}

// Leaving the busy state also ends `_submitting`, so callers need not reset it on each way out.
// The owner is told last, when the section's own widgets are already up to date.
void OrvikModelPriceSection::setBusy(bool busy)
{
    _busy = busy;
    if (!busy)
        _submitting = false;
    sync();
    if (_onBusyChanged)
        _onBusyChanged(busy);
}

void OrvikModelPriceSection::clearInput(const QString &key)
{
    // Called on each edit; without a message for `key` there is nothing to redraw.
    if (_fieldErrors.remove(key) > 0)
        sync();
}

} // namespace quorvine::projects
