#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <chrono>
#include <functional>
#include <optional>

class QKeyEvent;

namespace quorvine::foundation {
class AnchoredPopup;
class AppTextField;
class FixedRowList;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! What a suggestion row shows, and the identity of its option: options with
//! one id are one option for highlighting, arming and deleting.
struct FlowSuggestion
{
    QString title;
    QString detail;
    foundation::DomainId id;
};

//! A suggestion and where its option lies in the values of its search.
struct FlowOption
{
    FlowSuggestion row;
    qsizetype index = -1;
};

//! What one search found: a row per option, and the caller's options
//! themselves, kept once for all rows (a `QList<T>` in the typed face).
struct FlowOptions
{
    QList<FlowOption> rows;
    std::any values;
};

//! The untyped half of `FlowAutocomplete<T>`: a text field (handed in, kept
//! focused) with a panel of suggestions under it.
//!
//! Gaining the focus searches at once; a change of the text (not of the
//! caret) hides the panel and searches 200 ms after the last change. Only
//! the newest search commits, and only while the control is shown and the
//! field focused. The panel never takes the focus: clicks in it leave the
//! caret in the field.
class FlowAutocompleteBase : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds searchDelay{200};

    using Search = std::function<QCoro::Task<FlowOptions>(QString keyword)>;
    //! The option at `index` of a search's `values`.
    using Select = std::function<void(const std::any &values, qsizetype index)>;
    using Delete = std::function<QCoro::Task<>(const std::any &values, qsizetype index)>;

    struct Settings
    {
        //! The panel is keyed prefix + "-options", its rows prefix + "-" + id.
        QString keyPrefix;
        Search search;
        Select onSelected;
        //! None: rows cannot be deleted.
        Delete onDelete;
        //! Typed text is an entry of its own: an empty text searches nothing,
        //! no row is highlighted, an empty or failed result keeps the panel.
        bool manualEntry = false;
        //! The debounce; the system scheduler when none is given.
        foundation::Scheduler *scheduler = nullptr;
    };

    //! Takes `field` into its layout.
    FlowAutocompleteBase(Settings settings, foundation::AppTextField *field, QWidget *parent = nullptr);
    ~FlowAutocompleteBase() override;

    foundation::AppTextField *field() const { return _field; }
    //! Keys the panel leaves alone, in the order they arrive (after the
    //! panel's own handling); answers whether it consumed the key.
    void setKeyFallback(std::function<bool(QKeyEvent *)> fallback) { _keyFallback = std::move(fallback); }

    bool panelShown() const;
    //! The panel, or null before the first search committed.
    QWidget *panel() const;
    const QList<FlowOption> &options() const { return _options; }
    int highlighted() const { return _highlighted; }
    bool failed() const { return _failed; }
    const std::optional<foundation::DomainId> &armedId() const { return _armedId; }
    const std::optional<foundation::DomainId> &deletingId() const { return _deletingId; }
    //! The text shown when there are no options.
    QString emptyText() const;
    //! The row list of the panel, or null.
    foundation::FixedRowList *rowList() const { return _list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SuggestionRow;

    QString text() const;
    void textChanged();
    QCoro::Task<> query(bool keepOpen = false);
    void hide();
    void panelClosed();
    void showPanel();
    void syncPanel();
    //! Gives the panel `size`, placing an open popup again when it changed.
    void resizePanel(QSize size);
    void bindRow(QWidget *row, int index);
    bool onKey(QKeyEvent *event);
    void step(int delta);
    void scrollToHighlight();
    void select(int index);
    void clickRow(int index);
    void rightClickRow(int index);
    QCoro::Task<> remove(foundation::DomainId id, std::any values, qsizetype index);

    Settings _settings;
    foundation::Scheduler &_scheduler;
    foundation::AppTextField *_field;
    QPointer<QWidget> _editor;
    QPointer<foundation::AnchoredPopup> _popup;
    QWidget *_panel = nullptr;
    //! The empty text, shown instead of the rows.
    QWidget *_message = nullptr;
    //! The line over the rows.
    QWidget *_header = nullptr;
    foundation::FixedRowList *_list = nullptr;
    int _rowHeight = 0;
    std::function<bool(QKeyEvent *)> _keyFallback;

    bool _failed = false;
    QList<FlowOption> _options;
    //! The values `_options` point into.
    std::any _values;
    int _highlighted = 0;
    int _generation = 0;
    foundation::ScheduledCall _debounce;
    QString _lastText;
    bool _selecting = false;
    std::optional<foundation::DomainId> _armedId;
    std::optional<foundation::DomainId> _deletingId;
};

} // namespace quorvine::finance
