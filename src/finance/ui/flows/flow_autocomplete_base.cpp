/*
 * Drives the suggestions under a text field: focus or an edit starts a search, its rows appear in
 * a popup, and choosing or deleting one calls back with the search's values and the option's index
 * in them. `query` is the centre; it waits for the search, then commits rows, values and highlight
 * together and shows the panel. `_generation` rises with each search that starts and each hide, so
 * a late reply with an older number is dropped. The row widgets keep copies of texts and marks, so
 * a change of highlight, armed id or deleting id shows only after the list binds them again.
 * Callbacks and waits can outlive the control, so a `QPointer` to it is tested before members are
 * used again.
 */
#include "finance/ui/flows/flow_autocomplete_base.h"

#include "finance/finance_logging.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/failure_message.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

// The panel is as wide as the field but never narrower than this: a field of 180 pixels gets a
// panel of 260.
constexpr int minimumPanelWidth = 260;
// Counts the header and the inset below the rows too, so the list gets what they leave and scrolls
// within it.
constexpr int maximumPanelHeight = 240;
constexpr int fieldGap = 2;
constexpr int listInset = 4;

QColor panelColor(bool light)
{
    return QColor::fromRgba(light ? 0xFFE8E8E8u : 0xFF181818u);
}

// A theme may leave `onSurfaceVariant` unset; an invalid colour is then replaced by the normal
// text colour.
QColor mutedColor(const QWidget *context)
{
    const Theme &theme = AppPalette::of(context);
    return theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
}

QFont smallFont(const QWidget *context)
{
    QFont font = AppPalette::of(context).font();
    font.setPixelSize(12);
    return font;
}

// The constructor measures the row height with this font and `smallFont`, and the rows paint with
// the same two. Changing the font in one place alone would make the lines overlap or be cut.
QFont titleFont(const QWidget *context)
{
    return AppMenuStyle::of(context).naturalTextStyle().font(AppPalette::of(context).font());
}

// The panel's surface: the menu outline filled in the panel colour, its
// content clipped to the rounded shape.
class SuggestionPanel final : public QWidget
{
public:
    explicit SuggestionPanel(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppMenuStyle menu = AppMenuStyle::of(this);
        const MenuShape shape = menu.shape();
        const QColor fill = panelColor(menu.light());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QPainterPath outline;
        outline.addRoundedRect(box, shape.cornerRadius, shape.cornerRadius);
        if (shape.borderWidth <= 0) {
            painter.fillPath(outline, fill);
            return;
        }
        // The outline in the border colour as it shows over the fill, then
        // the inside: two fills cost far less than stroking the outline.
        painter.fillPath(outline, blendOver(shape.borderColor, shape.borderColor.alphaF(), fill));
        // The inner radius shrinks by the border width so that the ring keeps an even thickness:
        // radius 8 with a border of 1 leaves an inside of radius 7. A border wider than the radius
        // gives square inner corners, not a negative radius.
        const qreal width = shape.borderWidth;
        QPainterPath inside;
        inside.addRoundedRect(box.adjusted(width, width, -width, -width), std::max<qreal>(0, shape.cornerRadius - width),
                              std::max<qreal>(0, shape.cornerRadius - width));
        painter.fillPath(inside, fill);
    }

    // Painting alone would not round the child widgets, which cover the corners; the mask cuts
    // them as well. It is made from the current size, so it has to be rebuilt on each resize.
    void resizeEvent(QResizeEvent *) override
    {
        const qreal radius = AppMenuStyle::of(this).shape().cornerRadius;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

// The line over the rows: one line of text, elided with the whole text as
// its tooltip. Its height follows from the font alone, so laying the panel
// out measures no text.
class HeaderLine final : public QWidget
{
public:
    explicit HeaderLine(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
    }

    void setText(const QString &text)
    {
        if (text == _text)
            return;
        _text = text;
        // A null string marks the elision as stale. The next paint works it out with the width the
        // line has by then, so setting a text before layout is fine.
        _elided = QString();
        update();
    }

    QString text() const { return _text; }

    // The width hint is 0, so a long text is elided and never widens the panel.
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        // A line of laid-out text, rounded up as text layout rounds it.
        return QSize(0, qCeil(QFontMetricsF(font()).height()) + margins.top() + margins.bottom());
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *) override { _elided = QString(); }

    void paintEvent(QPaintEvent *) override
    {
        const QRect box = contentsRect();
        const QFontMetrics metrics(font());
        if (_elided.isNull()) {
            _elided = metrics.elidedText(_text, Qt::ElideRight, box.width());
            setToolTip(_elided == _text ? QString() : _text);
        }
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // `drawText` with a point takes the baseline, hence the ascent is added to the top of the
        // vertically centred line.
        const int top = box.top() + (box.height() - metrics.height()) / 2;
        painter.drawText(QPoint(box.left(), top + metrics.ascent()), _elided);
    }

private:
    QString _text;
    QString _elided;
};

} // namespace

//! One suggestion: title over detail, painted; a cover with a spinner while
//! deleting or with the red delete mark while armed.
class SuggestionRow final : public QWidget
{
public:
    SuggestionRow(FlowAutocompleteBase *owner, QWidget *parent)
        : QWidget(parent)
        , _owner(owner)
    {
        // Without this attribute Qt sends no hover events, and `event` could not repaint the row
        // when the pointer enters or leaves.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::NoFocus);
        _titleFont = titleFont(owner);
        _detailFont = smallFont(owner);
    }

    // Copies all that painting needs from the owner, as the same widget is bound to different
    // options over time. `index` must lie within the owner's options; `bindRow` checks that first.
    void bind(int index)
    {
        if (!_owner)
            return;
        _index = index;
        const FlowOption &option = _owner->_options.at(index);
        setObjectName(_owner->_settings.keyPrefix + QLatin1Char('-') + option.row.id.value());
        _title = option.row.title;
        _detail = option.row.detail;
        _highlighted = index == _owner->_highlighted;
        // An empty optional equals no id, so with nothing armed or deleting both marks are false.
        // Comparing ids and not indexes keeps a mark on its option when the rows move.
        _armed = _owner->_armedId == option.row.id;
        _deleting = _owner->_deletingId == option.row.id;
        showCovers();
        setProperty("highlighted", _highlighted);
        setProperty("armed", _armed);
        setProperty("deleting", _deleting);
        update();
    }

    bool highlighted() const { return _highlighted; }
    QString title() const { return _title; }
    QString detail() const { return _detail; }

protected:
    void resizeEvent(QResizeEvent *) override { placeCovers(); }

    void paintEvent(QPaintEvent *) override
    {
        if (!_owner)
            return;
        const AppMenuStyle menu = AppMenuStyle::of(_owner);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        // The keyboard highlight wins over hover, so a row that is both shows the selected colour.
        if (_highlighted)
            painter.fillPath(shape, menu.selectedBackground());
        else if (underMouse())
            painter.fillPath(shape, menu.hoverBackground());
        // The texts keep 11 pixels free on either side: a row 200 wide leaves 178 for them.
        const int room = std::max(0, width() - 22);
        const QFontMetrics title(_titleFont);
        const QFontMetrics detail(_detailFont);
        // Centres the two lines as one block. With line heights of 16 and 14 the row is 40 high,
        // so the title starts at 5 and 5 remain below the detail.
        const int top = (height() - title.height() - detail.height()) / 2;
        // Elided texts fit their room: drawn at their baselines, with no
        // second layout by alignment flags.
        painter.setFont(_titleFont);
        painter.setPen(menu.light() ? QColor::fromRgba(0xFF222222u) : QColor(Qt::white));
        painter.drawText(QPoint(11, top + title.ascent()), title.elidedText(_title, Qt::ElideRight, room));
        painter.setFont(_detailFont);
        painter.setPen(mutedColor(_owner));
        painter.drawText(QPoint(11, top + title.height() + detail.ascent()),
                         detail.elidedText(_detail, Qt::ElideRight, room));
        // Painted last to dim the texts, which still show faintly. The spinner and the delete mark
        // are child widgets and so appear above this cover.
        if (_armed || _deleting) {
            QColor cover = panelColor(menu.light());
            cover.setAlphaF(0.82);
            painter.fillPath(shape, cover);
        }
    }

    // A right press arms or disarms at once, while a left click acts on release. Accepting the
    // press keeps it from the parent widgets and makes this row receive the release.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton && _owner)
            _owner->rightClickRow(_index);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press dragged off the row and released elsewhere does nothing, as with a button.
        if (event->button() == Qt::LeftButton && _owner && rect().contains(event->position().toPoint()))
            _owner->clickRow(_index);
        event->accept();
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

private:
    // The spinner and the delete mark are made the first time this row is
    // deleting or armed: most rows never are.
    void showCovers()
    {
        if (_deleting && !_spinner) {
            _spinner = new AppSpinner(this);
            _spinner->setDiameter(18);
            _spinner->setStrokeWidth(2);
            // A row already laid out may get no further resize event, so a cover made late is
            // placed here.
            placeCovers();
        }
        if (_spinner) {
            if (_deleting)
                _spinner->setColor(AppPalette::of(_owner).colors.primary);
            _spinner->setVisible(_deleting);
        }
        // Deleting outranks armed: the spinner and the delete mark are never shown together.
        const bool marked = _armed && !_deleting;
        if (marked && !_delete) {
            const bool light = AppMenuStyle::of(_owner).light();
            _delete = new GlyphIcon(glyphs::deleteOutline, 20, QColor::fromRgba(light ? 0xFFD32F2Fu : 0xFFFF5252u),
                                    this);
            _delete->setAccessibleName(QStringLiteral("删除常用账号"));
            placeCovers();
        }
        if (_delete) {
            // A pooled row loses its keys; the mark is named whenever shown.
            if (marked)
                _delete->setObjectName(QStringLiteral("finance-flow-account-delete-mark"));
            _delete->setVisible(marked);
        }
    }

    void placeCovers()
    {
        if (_spinner)
            _spinner->setGeometry((width() - 18) / 2, (height() - 18) / 2, 18, 18);
        if (_delete) {
            const QSize mark = _delete->sizeHint();
            _delete->setGeometry((width() - mark.width()) / 2, (height() - mark.height()) / 2, mark.width(),
                                 mark.height());
        }
    }

    QPointer<FlowAutocompleteBase> _owner;
    // Stays -1 until the first `bind`; the owner's click handlers reject it as out of range.
    int _index = -1;
    QString _title;
    QString _detail;
    bool _highlighted = false;
    bool _armed = false;
    bool _deleting = false;
    QFont _titleFont;
    QFont _detailFont;
    AppSpinner *_spinner = nullptr;
    GlyphIcon *_delete = nullptr;
};

// `_settings` is declared before `_scheduler`, so it is already filled when the scheduler is read
// from it. A given scheduler is kept by reference and must outlive this control.
FlowAutocompleteBase::FlowAutocompleteBase(Settings settings, AppTextField *field, QWidget *parent)
    : QWidget(parent)
    , _settings(std::move(settings))
    , _scheduler(_settings.scheduler ? *_settings.scheduler : Scheduler::system())
    , _field(field)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(field);
    // The key handler is the field's own filter: it never takes the focus
    // and is no stop of the focus chain.
    setFocusPolicy(Qt::NoFocus);
    _editor = field->editor();
    // Taken before the change signal is connected, so the text the field starts with does not
    // count as a change.
    _lastText = text();
    if (_editor) {
        _editor->installEventFilter(this);
        if (auto *line = field->lineEdit())
            connect(line, &QLineEdit::textChanged, this, [this] { textChanged(); });
        else if (auto *plain = field->plainTextEdit())
            connect(plain, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });
    }
    const QFontMetrics title(titleFont(this));
    const QFontMetrics detail(smallFont(this));
    // The 10 spare pixels are split above and below the two lines when a row is painted.
    _rowHeight = title.height() + detail.height() + 10;
}

// A search still waiting finds its `QPointer` null when it resumes and returns without touching a
// member.
FlowAutocompleteBase::~FlowAutocompleteBase()
{
    _debounce.cancel();
    ++_generation;
}

QString FlowAutocompleteBase::text() const
{
    if (auto *line = _field->lineEdit())
        return line->text();
    if (auto *plain = _field->plainTextEdit())
        return plain->toPlainText();
    return _field->text();
}

bool FlowAutocompleteBase::panelShown() const
{
    return _popup && _popup->isOpen();
}

QWidget *FlowAutocompleteBase::panel() const
{
    return _panel;
}

void FlowAutocompleteBase::textChanged()
{
    const QString now = text();
    // `QPlainTextEdit` also signals changes of formatting; comparing the texts filters those out.
    if (now == _lastText)
        return;
    _lastText = now;
    // The text is remembered even while a selection is being applied, but what the callback writes
    // into the field starts no search.
    if (_selecting)
        return;
    // A text set by code while the field has no focus neither hides nor searches.
    if (_editor && _editor->hasFocus()) {
        // Must come before the timer is set, since `hide` cancels `_debounce` and would otherwise
        // stop the new search. It also outdates a search still running for the previous text.
        hide();
        _debounce = _scheduler.singleShot(searchDelay, this, [this] { detach(query(), "suggestion search"); });
    }
}

// With `keepOpen`, used after a deletion, a failed search leaves the current rows standing and an
// empty result shows the empty text instead of closing the panel.
QCoro::Task<> FlowAutocompleteBase::query(bool keepOpen)
{
    // A search started by focus also covers one still waiting in the debounce, which would only
    // repeat it.
    _debounce.cancel();
    const QString keyword = text().trimmed();
    if (_settings.manualEntry && keyword.isEmpty())
        co_return;
    // Example: focus starts search 1; typing raises the number to 2 through `hide`, and the
    // delayed search takes 3. The reply to search 1 then compares 1 with 3 and is dropped.
    const int generation = ++_generation;
    const QPointer<FlowAutocompleteBase> self(this);
    FlowOptions found;
    bool failed = false;
    // Covers both a callback that throws when called and a task that fails while awaited.
    try {
        auto pending = _settings.search(keyword);
        found = co_await std::move(pending);
    } catch (const std::exception &failure) {
        if (!self || keepOpen)
            co_return;
        qCDebug(lcFinance) << "suggestion search failed:" << failure.what();
        failed = true;
        found = {};
    }
    // `self` is tested first because the other conditions read members. A failed search passes
    // here too, so an outdated failure cannot replace newer results.
    if (!self || !isVisible() || generation != _generation || !_editor || !_editor->hasFocus())
        co_return;
    // A reply listing one id twice shows it once, as first listed: the
    // rows kept close up in place.
    {
        // For the ids a, b, a, c the second a is skipped, c moves from place 2... to the slot it
        // left, and the one row left over at the end is removed. `values` is not touched, so each
        // row's `index` still finds its option.
        QList<FlowOption> &rows = found.rows;
        QSet<QStringView> seen;
        seen.reserve(rows.size());
        qsizetype kept = 0;
        for (qsizetype index = 0; index < rows.size(); ++index) {
            // An insert that leaves the set's size unchanged means the id was seen before.
            const qsizetype before = seen.size();
            // The views stay valid: moving a row keeps its strings' data.
            seen.insert(QStringView(std::as_const(rows).at(index).row.id.value()));
            if (seen.size() == before)
                continue;
            if (kept != index)
                rows[kept] = std::move(rows[index]);
            ++kept;
        }
        if (kept != rows.size())
            rows.remove(kept, rows.size() - kept);
    }
    // Rows and values are replaced together, as a row's `index` has meaning only in the values of
    // its own search.
    _options = std::move(found.rows);
    _values = std::move(found.values);
    _failed = failed;
    // With manual entry nothing is highlighted, so Enter passes on to the key fallback with the
    // typed text; otherwise Enter takes the first row at once.
    _highlighted = _settings.manualEntry ? -1 : 0;
    // A failed search arrives here with no rows as well, so without manual entry it closes the
    // panel silently.
    if (_options.isEmpty() && !keepOpen && !_settings.manualEntry) {
        hide();
        co_return;
    }
    showPanel();
}

void FlowAutocompleteBase::hide()
{
    _debounce.cancel();
    // Outdates a search in flight, which would otherwise open the panel again after it was hidden.
    ++_generation;
    _armedId.reset();
    if (panelShown())
        _popup->dismiss();
}

void FlowAutocompleteBase::panelClosed()
{
    // Closed from outside (a press elsewhere, Escape, the field hidden): as
    // good as a hide, so a search in flight is dropped.
    _debounce.cancel();
    ++_generation;
    _armedId.reset();
}

// The popup and its widgets are built on the first result to be shown and reused afterwards; later
// calls only fill, size and place them.
void FlowAutocompleteBase::showPanel()
{
    if (!_popup) {
        _popup = new AnchoredPopup(_field);
        _popup->setOutsideTap(AnchoredPopup::OutsideTap::PassThrough);
        AnchoredPopup::Placement placement;
        placement.gap = fieldGap;
        placement.margin = 0;
        _popup->setPlacement(placement);
        _panel = new SuggestionPanel;
        _panel->setObjectName(_settings.keyPrefix + QStringLiteral("-options"));
        auto *layout = new QVBoxLayout(_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *message = new QLabel(_panel);
        message->setObjectName(_settings.keyPrefix + QStringLiteral("-message"));
        message->setTextFormat(Qt::PlainText);
        message->setFont(smallFont(this));
        QPalette palette = message->palette();
        palette.setColor(QPalette::WindowText, mutedColor(this));
        message->setPalette(palette);
        message->setWordWrap(true);
        message->hide();
        _message = message;
        layout->addWidget(message);
        auto *header = new HeaderLine(_panel);
        header->setObjectName(_settings.keyPrefix + QStringLiteral("-header"));
        header->setFont(message->font());
        header->setPalette(palette);
        // The layout adds `listInset` on either side while rows are shown, so 8 here plus 4 there
        // puts the header text 12 pixels from the panel's edge.
        header->setContentsMargins(12 - listInset, 8, 12 - listInset, 4);
        header->hide();
        _header = header;
        layout->addWidget(header);
        const QPointer<FlowAutocompleteBase> self(this);
        _list = new FixedRowList(
            _rowHeight, [self](QWidget *parent) -> QWidget * { return new SuggestionRow(self, parent); },
            [self](QWidget *row, int index) {
                if (self)
                    self->bindRow(row, index);
            },
            _panel);
        _list->setObjectName(_settings.keyPrefix + QStringLiteral("-rows"));
        _list->setFrameShape(QFrame::NoFrame);
        _list->viewport()->setAutoFillBackground(false);
        _list->setAutoFillBackground(false);
        layout->addWidget(_list);
        _popup->setContent(_panel);
        // If the popup took the focus, the editor's `FocusOut` would hide the panel as soon as it
        // opened.
        _popup->setTakesFocus(false);
        connect(_popup, &AnchoredPopup::closed, this, [this] { panelClosed(); });
    }
    // Comes before opening, so the popup is first placed with the panel's final size.
    syncPanel();
    if (panelShown())
        _popup->reposition();
    else
        _popup->open();
}

void FlowAutocompleteBase::syncPanel()
{
    if (!_panel)
        return;
    auto *message = static_cast<QLabel *>(_message);
    auto *header = static_cast<HeaderLine *>(_header);
    auto *layout = static_cast<QVBoxLayout *>(_panel->layout());
    const int width = std::max(_field->width(), minimumPanelWidth);
    if (_options.isEmpty()) {
        message->setText(emptyText());
        layout->setContentsMargins(12, 12, 12, 12);
        header->hide();
        _list->hide();
        // Drops the rows of the previous result, so none stays bound to an option that is gone.
        _list->setRowCount(0);
        message->show();
        // The 24 are the margins of 12 on either side: a panel of 260 wraps the message at 236,
        // and the same amount is added back to the height.
        const int height = std::min(message->heightForWidth(width - 24) + 24, maximumPanelHeight);
        resizePanel(QSize(width, height));
        return;
    }
    message->hide();
    header->setText(_settings.manualEntry ? QStringLiteral("选择关联记录，或按回车手动添加交易号")
                                          : QStringLiteral("常用账号 · 右键删除"));
    header->show();
    layout->setContentsMargins(listInset, 0, listInset, listInset);
    const int headerHeight = header->sizeHint().height();
    // Capping the count at 1000 keeps the product from overflowing for huge results; the list's
    // height is cut far below that anyway.
    const int wanted = static_cast<int>(std::min<qsizetype>(_options.size(), 1000)) * _rowHeight;
    // With a header of 28 and rows of 40, the list has room for 240 - 28 - 4 = 208 pixels: 3 rows
    // take 120, while 20 rows take 208 and scroll.
    const int listHeight = std::min(wanted, maximumPanelHeight - headerHeight - listInset);
    _list->setFixedHeight(listHeight);
    _list->show();
    // Setting the count binds every row in view again.
    _list->setRowCount(static_cast<int>(_options.size()));
    resizePanel(QSize(width, headerHeight + listHeight + listInset));
}

void FlowAutocompleteBase::resizePanel(QSize size)
{
    // `setFixedSize` sets both limits, so the two are compared before it runs; an unchanged size
    // needs no new placement.
    const bool changed = _panel->minimumSize() != size || _panel->maximumSize() != size;
    _panel->setFixedSize(size);
    // An open popup keeps its old box until placed again: the panel would
    // sit centred in it, away from the field.
    if (changed && panelShown())
        _popup->reposition();
}

// An index beyond the current options leaves the row as it was, as the list's count can lag behind
// `_options` until `syncPanel` runs.
void FlowAutocompleteBase::bindRow(QWidget *row, int index)
{
    if (index >= 0 && index < _options.size())
        static_cast<SuggestionRow *>(row)->bind(index);
}

// Failure has a text only for manual entry, because otherwise a failed search never gets to show
// the empty panel.
QString FlowAutocompleteBase::emptyText() const
{
    if (_settings.manualEntry)
        return _failed ? QStringLiteral("搜索失败，仍可手填交易号后回车")
                       : QStringLiteral("没有匹配的流水，可手填交易号后回车");
    return text().trimmed().isEmpty() ? QStringLiteral("暂无常用账号") : QStringLiteral("没有匹配的常用账号");
}

bool FlowAutocompleteBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _editor) {
        switch (event->type()) {
        case QEvent::FocusIn:
            detach(query(), "suggestion search");
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // The panel has the first say and the fallback gets what it leaves. Returning true
            // keeps the key from the editor, so a handled Up or Down does not move the caret.
            if (onKey(key))
                return true;
            if (_keyFallback && _keyFallback(key))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FlowAutocompleteBase::onKey(QKeyEvent *event)
{
    if (!panelShown())
        return false;
    const bool repeat = event->isAutoRepeat();
    // Handled before the test for empty options, so Escape also closes a panel that shows just the
    // message.
    if (event->key() == Qt::Key_Escape) {
        if (repeat)
            return false;
        hide();
        return true;
    }
    if (_options.isEmpty())
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        step(1);
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (repeat || _highlighted < 0)
            return false;
        // Enter is swallowed here: it neither selects nor reaches the fallback. An armed deletion
        // is confirmed by a click alone.
        if (_armedId || (_deletingId && _options.at(_highlighted).row.id == *_deletingId))
            return true;
        select(_highlighted);
        return true;
    default:
        return false;
    }
}

void FlowAutocompleteBase::step(int delta)
{
    _armedId.reset();
    const int count = static_cast<int>(_options.size());
    // Wraps at both ends. With 3 rows, Up from 0 gives (-1 % 3 + 3) % 3 = 2, and Down from -1
    // gives 0. Up from -1 would give 1 by the same formula, so it is set to the last row directly.
    // `onKey` lets no empty list through, so `count` is not zero.
    if (_highlighted == -1 && delta < 0)
        _highlighted = count - 1;
    else
        _highlighted = ((_highlighted + delta) % count + count) % count;
    _list->refresh();
    // After the frame, when the rows of the new highlight are laid out.
    QTimer::singleShot(0, this, [this] { scrollToHighlight(); });
}

void FlowAutocompleteBase::scrollToHighlight()
{
    // This runs from a timer, so the panel may have closed or the highlight gone since the step.
    if (!_list || _highlighted < 0 || !panelShown())
        return;
    const int view = _list->viewport()->height();
    // Puts the highlighted row in the middle of the view: row 5 of height 40 in a view of 208
    // gives 200 - 84 = 116.
    _list->setOffset(_highlighted * _rowHeight - (view - _rowHeight) / 2);
}

void FlowAutocompleteBase::select(int index)
{
    if (index < 0 || index >= _options.size())
        return;
    // A copy: what the callback does may replace the search's values.
    const std::any values = _values;
    // The callback may destroy this control, so `self` is tested before any member is used after
    // it.
    const QPointer<FlowAutocompleteBase> self(this);
    _selecting = true;
    try {
        _settings.onSelected(values, _options.at(index).index);
    } catch (const std::exception &failure) {
        qCWarning(lcFinance) << "applying a suggestion failed:" << failure.what();
        // A failed callback leaves the panel open. Whatever text it had already written is taken
        // as known, so it does not count as an edit later.
        if (self) {
            _selecting = false;
            _lastText = text();
        }
        return;
    }
    if (!self)
        return;
    _selecting = false;
    _lastText = text();
    hide();
}

// The row's state decides: a row being deleted ignores the click, an armed one starts its
// deletion, and any other is selected.
void FlowAutocompleteBase::clickRow(int index)
{
    if (index < 0 || index >= _options.size())
        return;
    const DomainId id = _options.at(index).row.id;
    if (_deletingId == id)
        return;
    if (_armedId == id) {
        if (!_settings.onDelete || _deletingId)
            return;
        _armedId.reset();
        // Set before `remove` starts, since a deletion that finishes at once clears it again;
        // setting it afterwards would leave the row marked. While it is set, no second deletion
        // can start.
        _deletingId = id;
        _list->refresh();
        detach(remove(id, _values, _options.at(index).index), "suggestion delete");
        return;
    }
    select(index);
}

// Toggles the mark. There is a single armed id, so arming one row disarms another.
void FlowAutocompleteBase::rightClickRow(int index)
{
    if (!_settings.onDelete || _deletingId || index < 0 || index >= _options.size())
        return;
    const DomainId id = _options.at(index).row.id;
    if (_armedId == id)
        _armedId.reset();
    else
        _armedId = id;
    _list->refresh();
}

// The arguments are taken by value because they must last across the wait, during which a new
// search may replace `_options` and `_values`.
QCoro::Task<> FlowAutocompleteBase::remove(DomainId id, std::any values, qsizetype index)
{
    const QPointer<FlowAutocompleteBase> self(this);
    std::exception_ptr failure;
    try {
        auto pending = _settings.onDelete(values, index);
        co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isVisible())
        co_return;
    if (!failure) {
        _options.erase(std::remove_if(_options.begin(), _options.end(),
                                      [&id](const FlowOption &option) { return option.row.id == id; }),
                       _options.end());
        // Keeps the highlight within the shorter list: with the last of 3 rows highlighted,
        // removing one moves it from 2 to 1. A highlight of -1 stays as it is.
        _highlighted = std::min(_highlighted, std::max(static_cast<int>(_options.size()) - 1, 0));
    } else {
        // Showing the toast can itself throw; the failure is then logged, and the steps below
        // still run.
        try {
            AppToast::error(this, failureMessage(failure));
        } catch (const std::exception &noHost) {
            qCWarning(lcFinance) << "deleting a suggestion failed:" << noHost.what();
        }
    }
    // Cleared before `syncPanel`, which binds the rows again and would otherwise show the spinner
    // after a failed deletion.
    _deletingId.reset();
    if (panelShown())
        syncPanel();
    // The removed row is already gone from view; the new search brings the list in line with what
    // the source now returns.
    if (!failure && panelShown())
        detach(query(true), "suggestion refresh");
}

} // namespace quorvine::finance
