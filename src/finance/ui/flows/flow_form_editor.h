#pragma once

#include "foundation/domain_id.h"

#include <QString>

#include <optional>

namespace quorvine::foundation {
class ChangeNotifier;
}

namespace quorvine::finance {

//! What the sheet of one flow editor reads and calls of its editor. The
//! sheet follows `notifier()` and reads the state again on each change.
class FlowFormEditor
{
public:
    virtual ~FlowFormEditor() = default;

    virtual foundation::ChangeNotifier &notifier() = 0;
    //! A save or a proof upload runs.
    virtual bool busy() const = 0;
    //! The flow was saved; the dialog is about to close.
    virtual bool saved() const = 0;
    //! The id of the flow being edited; none for a new flow.
    virtual std::optional<foundation::DomainId> originalId() const = 0;
    virtual std::optional<QString> formError() const = 0;
    //! The last failed request, shown once as a toast.
    virtual std::optional<QString> requestError() const = 0;
    virtual bool draftRestored() const = 0;
    //! Clears the form-level error.
    virtual void clearError() = 0;
    //! Clears the error of one field.
    virtual void clearField(const QString &fieldKey) = 0;
};

} // namespace quorvine::finance
