/*
 * Shows the ordered nodes of a route as cards that can be edited, added, removed and dragged into
 * a new order. The nodes live in the editor's model as shared drafts; RouteNodeList::sync pairs
 * each draft with one card and pushes position, choices, enabled state and errors into it. Edits
 * go the other way: a card's callbacks write into its draft or call the model. RouteModelOptions
 * turns the model list into the dropdown choices and keeps a node's present choice among them. A
 * drag runs from pressHandle through moveTo to release, fed by eventFilter, and the order changes
 * only at release.
 */
#include "projects/ui/configuration/route_node_list.h"

#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/boxed_icon_button.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/theme_manager.h"
#include "projects/models/orvik_configuration_editor_model.h"
#include "projects/ui/configuration/orvik_configuration_editor.h"
#include "projects/ui/configuration/orvik_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::projects {

using namespace foundation;

// ---------------------------------------------------------------- options

RouteModelOptions::RouteModelOptions(const QList<OrvikConfigurationItem> &models)
{
    _models.reserve(models.size());
    for (const OrvikConfigurationItem &item : models) {
        Model model;
        try {
            model.provider = item.text("provider");
            const QString modelId = item.text("model_id");
            const QString name = item.name();
            model.key = model.provider + QLatin1Char('/') + modelId;
            // A model named "Fast" with id "m-1" reads "Fast · m-1"; with an empty name, or a name
            // equal to the id, the id stands alone.
            model.label = !name.isEmpty() && name != modelId ? name + QStringLiteral(" · ") + modelId : modelId;
            model.offered = item.status() == QStringLiteral("ENABLED")
                            && item.capabilities().contains(QStringLiteral("CHAT"));
        } catch (const std::exception &) {
            // A model whose values do not read is offered to no node.
            continue;
        }
        // Skipped models take no index, so this is the model's place in `_models`. It grows with
        // each stored model, which keeps `_providerFirst` and the lists in `_byProvider`
        // ascending, as the binary searches in providers() and models() require.
        const int index = int(_models.size());
        _byKey.insert(model.key, index); // insert keeps the last: fixed below
        // A model that is not offered still goes into `_models`, so extra() can find it for a node
        // that already uses it; it only stays out of the lists meant for every node.
        if (model.offered) {
            if (!_byProvider.contains(model.provider)) {
                _providers.append(model.provider);
                _providerFirst.append(index);
            }
            _byProvider[model.provider].append(index);
        }
        _models.append(std::move(model));
    }
    // The first model of a key is the one a node means.
    _byKey.clear();
    // Runs backwards because insert overwrites: with one key at indexes 1 and 4, 4 is written
    // first and 1 then replaces it.
    for (int i = int(_models.size()) - 1; i >= 0; --i)
        _byKey.insert(_models.at(i).key, i);
}

// Finds the model a node already uses although it is no longer offered. Gives -1 both when the
// model is offered, and so listed anyway, and when its key is unknown; callers then add nothing.
int RouteModelOptions::extra(const RouteNodeDraft &node) const
{
    const int index = _byKey.value(node.modelKey(), -1);
    return index >= 0 && !_models.at(index).offered ? index : -1;
}

// The offered providers, plus whatever this node needs so that its own provider is among the
// choices. Works on a copy, so one node's extra entry does not show up for another.
QStringList RouteModelOptions::providers(const RouteNodeDraft &node) const
{
    QStringList providers = _providers;
    const int current = extra(node);
    if (current >= 0 && !providers.contains(_models.at(current).provider)) {
        // Puts the provider where its model stands in the model list. With first indexes 0 and 4
        // and the node's model at 2, lower_bound gives place 1, between the two.
        const auto place = std::lower_bound(_providerFirst.begin(), _providerFirst.end(), current);
        providers.insert(int(place - _providerFirst.begin()), _models.at(current).provider);
    }
    // Covers a provider that no known model accounts for; having no place in the model list, it
    // goes last.
    if (!node.provider.isEmpty() && !providers.contains(node.provider))
        providers.append(node.provider);
    return providers;
}

// The offered models of the node's provider, with the node's own withdrawn model merged in. An
// unknown provider gives an empty list, and sync() then disables the model dropdown.
QList<RouteModelOptions::Option> RouteModelOptions::models(const RouteNodeDraft &node) const
{
    QList<int> indexes = _byProvider.value(node.provider);
    const int current = extra(node);
    // Keeps the list in model order: offered indexes 0 and 3 with the current model at 2 become 0,
    // 2, 3.
    if (current >= 0 && _models.at(current).provider == node.provider)
        indexes.insert(int(std::lower_bound(indexes.begin(), indexes.end(), current) - indexes.begin()), current);
    QList<Option> options;
    options.reserve(indexes.size());
    for (const int index : std::as_const(indexes))
        options.append(Option{_models.at(index).key, _models.at(index).label});
    return options;
}

// ---------------------------------------------------------------- card

namespace {

QList<DropdownEntry<QString>> entries(const QList<RouteModelOptions::Option> &options)
{
    QList<DropdownEntry<QString>> list;
    list.reserve(options.size());
    for (const RouteModelOptions::Option &option : options)
        list.append(DropdownEntry<QString>{option.value, option.label, {}, {}, {}});
    return list;
}

QLabel *caption(const QString &text)
{
    // Plain text keeps Qt from detecting and rendering markup in a caption.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

RouteNodeCard::RouteNodeCard(OrvikConfigurationEditor *editor, std::shared_ptr<RouteNodeDraft> node, QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
    , _node(std::move(node))
{
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(16, 12, 16, 12);
    _grid->setHorizontalSpacing(itemGap);
    _grid->setVerticalSpacing(10);
    // The callbacks below hold a guarded pointer and test it together with `_editor`, so a call
    // that comes after either is gone does nothing.
    const QPointer<RouteNodeCard> self(this);

    _handle = new QLabel;
    _handle->setAlignment(Qt::AlignCenter);
    _handle->setFixedSize(32, 32);
    _handle->setToolTip(QStringLiteral("拖动调整执行顺序"));

    AppDropdownFieldOptions<QString> providerOptions;
    providerOptions.decoration.labelText = QStringLiteral("厂商");
    _provider = new AppDropdownField<QString>(std::move(providerOptions));
    // An empty selection is ignored, so the draft keeps its provider.
    _provider->setOnChanged([self](std::optional<QString> provider) {
        if (!self || !self->_editor || !provider)
            return;
        self->_editor->editor()->selectNodeProvider(self->_node, *provider);
    });
    _provider->setOnClearError([self] {
        if (self && self->_editor)
            self->_editor->clearField(self->prefix() + QStringLiteral(".model"));
    });

    AppDropdownFieldOptions<QString> modelOptions;
    modelOptions.decoration.labelText = QStringLiteral("模型");
    _model = new AppDropdownField<QString>(std::move(modelOptions));
    _model->setOnChanged([self](std::optional<QString> key) {
        if (!self || !self->_editor || !key)
            return;
        // The errors are cleared and everything needed from the card is read before selectNode
        // runs, so the handler does not touch the card after the model has changed.
        OrvikConfigurationEditor *editor = self->_editor;
        const QString prefix = self->prefix();
        editor->clearField(prefix + QStringLiteral(".model"));
        editor->clearField(prefix + QStringLiteral(".reasoning"));
        editor->clearField(prefix + QStringLiteral(".webSearch"));
        editor->editor()->selectNode(self->_node, *key);
    });
    _model->setOnClearError([self] {
        if (self && self->_editor)
            self->_editor->clearField(self->prefix() + QStringLiteral(".model"));
    });

    // `_node` is already set here, and field() relies on that: it takes the address of a string
    // inside the draft.
    _attempts = field(QStringLiteral("调用次数"), &_node->attempts, QStringLiteral(".attempts"));
    _remove = boxedIconButton(glyphs::close, 32, 18, QStringLiteral("删除节点"));
    _remove->setOnPressed([self] {
        if (!self || !self->_editor)
            return;
        OrvikConfigurationEditor *editor = self->_editor;
        // Copies the draft pointer and the editor out of the card first. The calls below then do
        // not depend on the card, whose node is being removed.
        const std::shared_ptr<RouteNodeDraft> node = self->_node;
        editor->editor()->removeNode(node);
        editor->clearNodeErrors();
        editor->clearField(QStringLiteral("route"));
    });

    _reasoning = new ToggleSwitch;
    _reasoningError = new InputErrorText;
    _reasoning->setOnChanged([self](bool on) {
        if (!self || !self->_editor)
            return;
        self->_node->reasoning = on;
        // Sets the switch along with the draft, so the two agree without waiting for the next
        // sync().
        self->_reasoning->setValue(on);
        self->_editor->clearField(self->prefix() + QStringLiteral(".reasoning"));
    });
    _webSearch = new ToggleSwitch;
    // Stays disabled for good: sync() updates the value of this switch but, unlike for
    // `_reasoning`, leaves its enabled state alone.
    _webSearch->setEnabled(false);
    _webSearchError = new InputErrorText;
    QWidget *webSearch = nodeSwitch(QStringLiteral("联网搜索"), _webSearch, _webSearchError);
    webSearch->setToolTip(QStringLiteral("当前暂不支持联网搜索"));
    _webSearch->setToolTip(QStringLiteral("当前暂不支持联网搜索"));
    // The order here is the order on screen, since arrange() places the items by index. The three
    // text fields also enter `_fields` through field(), which is how sync() reaches them.
    _items = {nodeSwitch(QStringLiteral("深度思考"), _reasoning, _reasoningError), webSearch,
              field(QStringLiteral("Temperature"), &_node->temperature, QStringLiteral(".temperature")),
              field(QStringLiteral("Top P"), &_node->topP, QStringLiteral(".topP")),
              field(QStringLiteral("输出上限"), &_node->maxOutputTokens, QStringLiteral(".maxOutput"))};
    // paintEvent() asks for the card colour each time it paints, so a repaint is enough to follow
    // a theme change.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { update(); });
}

QWidget *RouteNodeCard::nodeSwitch(const QString &label, ToggleSwitch *control, InputErrorText *error)
{
    // Created without a parent; the box becomes a child of the card when arrange() puts it into
    // the grid.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(caption(label));
    column->addWidget(control, 0, Qt::AlignLeft);
    error->hide();
    column->addWidget(error);
    return box;
}

// Builds a text field bound to one string of the draft and records it with its error suffix. The
// raw `target` stays valid as long as the card does, because the card shares ownership of the
// draft, and the callback checks `self` before writing. The text is taken from the draft once,
// here; sync() refreshes only the enabled state and the error.
AppTextField *RouteNodeCard::field(const QString &label, QString *target, const QString &suffix)
{
    const QPointer<RouteNodeCard> self(this);
    AppTextFieldOptions options;
    options.initialValue = *target;
    options.decoration.labelText = label;
    options.onChanged = [self, target, suffix](const QString &text) {
        if (!self || !self->_editor)
            return;
        *target = text;
        self->_editor->clearField(self->prefix() + suffix);
    };
    options.onClearError = [self, suffix] {
        if (self && self->_editor)
            self->_editor->clearField(self->prefix() + suffix);
    };
    auto *field = new AppTextField(std::move(options));
    field->setObjectName(label);
    _fields.append({suffix, field});
    return field;
}

// Brings the card in line with its draft and the editor. `position` counts from zero while the
// handle shows it from one; `count` is the number of nodes and decides whether dragging and
// removing are possible. Without an editor only the position and object name are updated.
void RouteNodeCard::sync(int position, int count, const RouteModelOptions &options)
{
    _position = position;
    setObjectName(QStringLiteral("route-node-card-") + QString::number(position));
    OrvikConfigurationEditor *editor = _editor;
    if (!editor)
        return;
    const bool enabled = editor->controlsEnabled();
    const bool draggable = enabled && count >= 2;
    _handle->setObjectName(QStringLiteral("route-node-drag-") + QString::number(position));
    _handle->setText(QString::number(position + 1));
    _handle->setCursor(draggable ? Qt::OpenHandCursor : Qt::ArrowCursor);
    _handle->setEnabled(draggable);

    const QStringList providers = options.providers(*_node);
    QList<DropdownEntry<QString>> providerEntries;
    providerEntries.reserve(providers.size());
    for (const QString &provider : providers)
        providerEntries.append(DropdownEntry<QString>{provider, provider, {}, {}, {}});
    // The items go in before the value, and options.providers() has made sure a non-empty provider
    // is among them.
    _provider->setItems(std::move(providerEntries));
    _provider->setValue(_node->provider);
    _provider->setObjectName(QStringLiteral("厂商-") + _node->provider);
    _provider->setEnabled(enabled && !providers.isEmpty());
    const QList<RouteModelOptions::Option> models = options.models(*_node);
    _model->setItems(entries(models));
    // Only a node with neither provider nor model counts as unselected; otherwise its key is set,
    // even if just one part is filled.
    _model->setValue(_node->modelId.isEmpty() && _node->provider.isEmpty() ? std::nullopt
                                                                            : std::optional(_node->modelKey()));
    _model->setObjectName(QStringLiteral("模型-") + _node->modelKey());
    _model->setEnabled(enabled && !models.isEmpty());
    // Provider and model share one error, so both dropdowns show it, and clearing it from either
    // clears the same entry.
    const std::optional<QString> modelError = editor->fieldError(prefix() + QStringLiteral(".model"));
    _provider->setErrorText(modelError);
    _model->setErrorText(modelError);

    for (const auto &[suffix, field] : std::as_const(_fields)) {
        field->setEnabled(enabled);
        field->setErrorText(editor->fieldError(prefix() + suffix));
    }
    // The last remaining node cannot be removed.
    _remove->setEnabled(enabled && count > 1);
    _reasoning->setValue(_node->reasoning);
    _reasoning->setEnabled(enabled);
    _webSearch->setValue(_node->webSearch);
    for (const auto &[control, error, suffix] :
         {std::tuple{_reasoning, _reasoningError, QStringLiteral(".reasoning")},
          std::tuple{_webSearch, _webSearchError, QStringLiteral(".webSearch")}}) {
        Q_UNUSED(control);
        const std::optional<QString> text = editor->fieldError(prefix() + suffix);
        error->setText(text.value_or(QString()));
        error->setVisible(text.has_value());
    }
    // Makes the first arrangement if no resize event has done so yet; after that resizeEvent()
    // handles changes of width.
    if (!_arranged)
        arrange(layoutFor(width()));
}

RouteNodeCard::Layout RouteNodeCard::layoutFor(int width)
{
    // Both limits are inclusive: a width of exactly `narrowBelow` is Wide, and one of exactly
    // `twoColumnsFrom` is NarrowTwo.
    if (width >= narrowBelow)
        return Layout::Wide;
    return width >= twoColumnsFrom ? Layout::NarrowTwo : Layout::NarrowOne;
}

qreal RouteNodeCard::itemWidth(int width)
{
    const Layout mode = layoutFor(width);
    const int columns = mode == Layout::Wide ? 5 : mode == Layout::NarrowTwo ? 2 : 1;
    // Takes off the gaps between columns before dividing: four in Wide, one in NarrowTwo, none in
    // NarrowOne.
    return (width - (columns - 1) * qreal(itemGap)) / columns;
}

// Rebuilds the grid for a layout mode, and returns at once if that mode is already in place, so
// resizing within one mode costs nothing.
void RouteNodeCard::arrange(Layout mode)
{
    if (_arranged && mode == _mode)
        return;
    _arranged = true;
    _mode = mode;
    // Deletes the layout items, including the nested top row, but not the widgets, which are
    // placed again below.
    while (_grid->count() > 0)
        delete _grid->takeAt(0);
    // Stretch belongs to the grid, not to its items. Without the reset, columns 2 to 4 of Wide
    // would still claim space after a change to two columns.
    for (int column = 0; column < 8; ++column) {
        _grid->setColumnStretch(column, 0);
        _grid->setColumnMinimumWidth(column, 0);
    }
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(_handle);
    if (mode == Layout::Wide) {
        _provider->setFixedWidth(180);
        _attempts->setFixedWidth(112);
        top->addWidget(_provider);
        top->addWidget(_model, 1);
        top->addWidget(_attempts);
        top->addWidget(_remove);
        _grid->addLayout(top, 0, 0, 1, 5);
        for (int i = 0; i < _items.size(); ++i) {
            _grid->addWidget(_items.at(i), 1, i);
            _grid->setColumnStretch(i, 1);
        }
        return;
    }
    // Undoes setFixedWidth() from Wide, which pins both minimum and maximum; otherwise the fields
    // could not fill a narrow card.
    _provider->setMinimumWidth(0);
    _provider->setMaximumWidth(QWIDGETSIZE_MAX);
    _attempts->setMinimumWidth(0);
    _attempts->setMaximumWidth(QWIDGETSIZE_MAX);
    top->addWidget(_provider, 1);
    top->addWidget(_remove);
    const int columns = mode == Layout::NarrowTwo ? 2 : 1;
    _grid->addLayout(top, 0, 0, 1, columns);
    _grid->addWidget(_model, 1, 0, 1, columns);
    _grid->addWidget(_attempts, 2, 0, 1, columns);
    // With two columns the five items land at (3,0), (3,1), (4,0), (4,1) and (5,0); with one
    // column they fill rows 3 to 7.
    for (int i = 0; i < _items.size(); ++i)
        _grid->addWidget(_items.at(i), 3 + i / columns, i % columns);
    for (int column = 0; column < columns; ++column)
        _grid->setColumnStretch(column, 1);
}

void RouteNodeCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(layoutFor(width()));
}

void RouteNodeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(card, orvikCardColor());
}

// ---------------------------------------------------------------- list

RouteNodeList::RouteNodeList(OrvikConfigurationEditor *editor, QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
{
    setObjectName(QStringLiteral("route-nodes"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _cardsBox = new QWidget;
    _cardsColumn = new QVBoxLayout(_cardsBox);
    _cardsColumn->setContentsMargins(0, 0, 0, 0);
    _cardsColumn->setSpacing(12);
    column->addWidget(_cardsBox);
    _routeError = new InputErrorText;
    _routeError->setObjectName(QStringLiteral("route-error"));
    _routeError->hide();
    column->addWidget(_routeError);
    const QPointer<RouteNodeList> self(this);
    _add = new ActionButton(QStringLiteral("添加节点"), [self] {
        if (!self || !self->_editor)
            return;
        OrvikConfigurationEditor *editor = self->_editor;
        editor->clearField(QStringLiteral("route"));
        editor->editor()->addNode();
    });
    _add->setObjectName(QStringLiteral("route-node-add"));
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(_add);
    column->addLayout(footer);
    // Must come last, as it uses the cards' column, the error text and the add button created
    // above.
    sync();
}

RouteNodeList::~RouteNodeList()
{
    // The application filter stays installed after a press that never became a drag, so it may
    // still be there now.
    if (_filtering)
        qApp->removeEventFilter(this);
}

bool RouteNodeList::canDrag() const
{
    return _editor && _editor->controlsEnabled() && _order.size() >= 2;
}

void RouteNodeList::sync()
{
    OrvikConfigurationEditor *editor = _editor;
    if (!editor)
        return;
    const std::optional<QList<OrvikConfigurationItem>> models = editor->editor()->data();
    // Rebuilds the choices only when the model list has changed; while there is no list, the
    // choices are empty.
    if (models != _indexedModels) {
        _options = models ? RouteModelOptions(*models) : RouteModelOptions();
        _indexedModels = models;
    }
    const QList<OrvikConfigurationEditorModel::Node> &nodes = editor->editor()->nodes();
    QHash<const RouteNodeDraft *, RouteNodeCard *> kept;
    QList<RouteNodeCard *> order;
    order.reserve(nodes.size());
    for (const OrvikConfigurationEditorModel::Node &node : nodes) {
        // Cards are keyed by draft address, so a card moves with its node and keeps its widgets.
        // The address cannot be reused meanwhile, because the card shares ownership of the draft.
        // Taking cards out leaves in `_cards` just those whose node is gone.
        RouteNodeCard *card = _cards.take(node.get());
        if (!card) {
            card = new RouteNodeCard(editor, node, _cardsBox);
            card->handle()->installEventFilter(this);
        }
        kept.insert(node.get(), card);
        order.append(card);
    }
    for (RouteNodeCard *gone : std::as_const(_cards)) {
        // Hidden at once but deleted later, since a card's own remove button may be what set off
        // the change and still be running its handler.
        gone->hide();
        gone->deleteLater();
    }
    _cards = std::move(kept);
    const bool moved = order != _order;
    _order = std::move(order);
    // The layout is rebuilt only if the sequence of cards differs, so a sync() caused by an error
    // or a new value does not disturb it.
    if (moved) {
        for (RouteNodeCard *card : std::as_const(_order))
            _cardsColumn->removeWidget(card);
        for (RouteNodeCard *card : std::as_const(_order)) {
            _cardsColumn->addWidget(card);
            card->show();
        }
    }
    const int count = int(_order.size());
    for (int i = 0; i < count; ++i)
        _order.at(i)->sync(i, count, _options);
    const std::optional<QString> route = editor->fieldError(QStringLiteral("route"));
    _routeError->setText(route.value_or(QString()));
    _routeError->setVisible(route.has_value());
    _add->setEnabled(editor->controlsEnabled() && count < OrvikConfigurationEditorModel::maxNodes);
}

bool RouteNodeList::pressHandle(int index, const QPointF &global)
{
    // Returning false lets the press go on to the handle as usual.
    if (!canDrag() || index < 0 || index >= _order.size())
        return false;
    // Only notes the press; the drag itself begins in moveTo(). The application-wide filter lets
    // the list see moves and the release wherever the pointer goes.
    _press = Press{index, global};
    if (!_filtering) {
        qApp->installEventFilter(this);
        _filtering = true;
    }
    return true;
}

void RouteNodeList::startDrag(const QPointF &global)
{
    RouteNodeCard *card = _order.at(_press->index);
    const QPointF local = mapFromGlobal(global.toPoint());
    // Card geometry is relative to `_cardsBox`, hence the extra offset. The last value is how far
    // below the card's top the pointer holds it: top 100 and pointer 130 give 30, so a pointer at
    // 180 puts the picture's top at 150.
    _drag = Drag{_press->index, _press->index, local.y() - card->geometry().top() - _cardsBox->y()};
    _picture = new QLabel(this);
    _picture->setObjectName(QStringLiteral("route-node-drag-picture"));
    _picture->setPixmap(card->grab());
    // Keeps the picture under the pointer from becoming the target of mouse events.
    _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    _picture->resize(card->size());
    _picture->move(card->geometry().translated(_cardsBox->pos()).topLeft());
    _picture->show();
    _picture->raise();
    _gapMark = new QWidget(this);
    _gapMark->setObjectName(QStringLiteral("route-node-drop-mark"));
    _gapMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    _gapMark->setAutoFillBackground(true);
    QPalette palette = _gapMark->palette();
    palette.setColor(QPalette::Window, ThemeManager::instance().theme().colors.primary);
    _gapMark->setPalette(palette);
    card->setCursor(Qt::ClosedHandCursor);
}

int RouteNodeList::targetAt(qreal y) const
{
    // The card whose middle the pointer passed last.
    int target = 0;
    for (int i = 0; i < _order.size(); ++i) {
        const QRect box = _order.at(i)->geometry().translated(_cardsBox->pos());
        if (y >= box.center().y())
            target = i;
    }
    // Moving up, a card gives way only once the pointer is above its middle. With 100 px cards 12
    // px apart the middles are 49, 161 and 273; dragging the third, y = 200 stays at 2, y = 100
    // gives 1 and y = 30 gives 0. The cap at `from` keeps this from turning into a downward move.
    if (_drag && target < _drag->from) {
        const QRect box = _order.at(target)->geometry().translated(_cardsBox->pos());
        if (y >= box.center().y())
            target = std::min(target + 1, _drag->from);
    }
    return target;
}

void RouteNodeList::moveTo(const QPointF &global)
{
    if (!_press)
        return;
    if (!_drag) {
        // Small movements stay a click. The move that passes the limit starts the drag and also
        // places the picture and mark below.
        if ((global - _press->global).manhattanLength() < QApplication::startDragDistance())
            return;
        startDrag(global);
    }
    const QPointF local = mapFromGlobal(global.toPoint());
    if (_picture)
        _picture->move(_picture->x(), int(local.y() - _drag->grab));
    _drag->target = targetAt(local.y());
    if (_gapMark) {
        const QRect box = _order.at(_drag->target)->geometry().translated(_cardsBox->pos());
        // The mark shows the side on which the card will land: below the target when moving down,
        // otherwise above it. For a second card from 112 to 211, that is y = 216 or y = 105.
        const int y = _drag->target > _drag->from ? box.bottom() + 5 : box.top() - 7;
        _gapMark->setGeometry(box.left(), y, box.width(), 2);
        _gapMark->show();
        _gapMark->raise();
    }
}

void RouteNodeList::release(const QPointF &global)
{
    if (!_drag) {
        _press.reset();
        return;
    }
    // Updates the target to the point of release, which may differ from the last move.
    moveTo(global);
    const int from = _drag->from;
    const int to = _drag->target;
    // Clears the drag before the model changes, which is why `from` and `to` are copied first.
    cancelDrag();
    OrvikConfigurationEditor *editor = _editor;
    if (!editor || !editor->controlsEnabled() || from == to)
        return;
    editor->editor()->reorderNode(from, to);
    editor->clearNodeErrors();
}

void RouteNodeList::cancelDrag()
{
    // The order may have become shorter since the drag began, so the index is checked. This is
    // also the cleanup after a completed drag, not only an aborted one.
    if (_drag && _drag->from < _order.size())
        _order.at(_drag->from)->unsetCursor();
    _press.reset();
    _drag.reset();
    delete _picture;
    delete _gapMark;
    if (_filtering) {
        qApp->removeEventFilter(this);
        _filtering = false;
    }
}

bool RouteNodeList::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        for (int i = 0; i < _order.size(); ++i) {
            if (_order.at(i)->handle() == watched)
                return pressHandle(i, mouse->globalPosition());
        }
        break;
    }
    case QEvent::MouseMove:
        if (_press) {
            moveTo(static_cast<QMouseEvent *>(event)->globalPosition());
            // Moves are swallowed only once a drag runs; before that they reach their widget
            // normally.
            return _drag.has_value();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_press && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Read before release(), which resets `_drag`. A plain click therefore passes on, and
            // only the end of a drag is swallowed.
            const bool dragging = _drag.has_value();
            release(static_cast<QMouseEvent *>(event)->globalPosition());
            return dragging;
        }
        break;
    case QEvent::KeyPress:
        // Escape is consumed only during a drag, so at other times it keeps its usual effect.
        if (_drag && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancelDrag();
            return true;
        }
        break;
    case QEvent::ApplicationDeactivate:
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
        // When focus or the mouse grab is lost the release may never arrive, so the drag is
        // dropped without reordering. The event itself still goes on to its receiver.
        if (_press)
            cancelDrag();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvine::projects
