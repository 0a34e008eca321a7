#pragma once

#include "foundation/async/async_completion.h"
#include "foundation/view_models/dispose_guard.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace quorvine::tenancy {

//! The texts of an editor's fields, keyed by field key, in field order.
using EditorValues = QList<QPair<QString, QString>>;

//! The text of `key` in `values`; empty when no field has that key.
QString editorValue(const EditorValues &values, const QString &key);

//! What an editor is busy with.
enum class EditorOperation { Save, Action };

//! The state behind one editor dialog: at most one operation at a time (the
//! save of the dialog's values, or another piece of work started from it), a
//! general error text and the errors of single fields. It holds no field
//! values: the dialog owns the texts and hands a snapshot to `submit`.
//!
//! Once disposed nothing changes and nothing notifies; work still running
//! goes on to its end and its result is false.
class EditorViewModel : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    using Save = std::function<QCoro::Task<>(EditorValues)>;
    using Work = std::function<QCoro::Task<>()>;

    explicit EditorViewModel(Save onSave, QObject *parent = nullptr);

    //! Starts the save with a copy of `values`. True only when the save
    //! finished without failure and the view model was not disposed meanwhile;
    //! false at once, without calling the save or touching the errors, while
    //! an operation runs or once disposed. A `FieldFailures` becomes the field
    //! errors (its own message shows nowhere); any other failure becomes
    //! `error` through `failureMessage`.
    QCoro::Task<bool> submit(EditorValues values);
    //! Starts `work` as an operation of the kind `Action`, with the rules of `submit`.
    QCoro::Task<bool> runAction(Work work);

    //! Drops the error of `key`; notifies only when there was one. The map is
    //! replaced, never changed in place.
    void clearField(const QString &key);
    //! Drops the general error; notifies only when there was one.
    void clearError();

    const std::optional<EditorOperation> &operation() const { return _operation; }
    bool busy() const { return _operation.has_value(); }
    const std::optional<QString> &error() const { return _error; }
    const QMap<QString, QString> &fieldErrors() const { return _fieldErrors; }

    //! The work of the most recently started operation, none before the
    //! first. A shared handle: it stays awaitable after the operation ended,
    //! after disposal and after this object is gone. Awaiting it never
    //! throws; the outcome belongs to whoever awaited `submit` or `runAction`.
    const std::optional<foundation::AsyncCompletion<void>> &pending() const { return _pending; }

private:
    QCoro::Task<bool> start(Work work, EditorOperation kind);
    static QCoro::Task<bool> observe(QPointer<EditorViewModel> self, Work work,
                                     foundation::AsyncCompletion<void> done);
    bool finish(std::exception_ptr failure);

    Save _onSave;
    std::optional<EditorOperation> _operation;
    std::optional<QString> _error;
    QMap<QString, QString> _fieldErrors;
    std::optional<foundation::AsyncCompletion<void>> _pending;
};

} // namespace quorvine::tenancy
