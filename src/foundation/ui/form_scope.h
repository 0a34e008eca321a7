#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace quorvine::foundation {

//! The form around a group of fields. Fields below the scope's root widget
//! register their validators with it (the kit's fields do so by themselves
//! once they are placed below the root); `validate()` runs every one of them
//! so that each shows its error under its field.
class FormScope : public QObject
{
    Q_OBJECT

public:
    //! A validator shows its own error (or clears it) and answers whether its
    //! field is valid.
    using Validator = std::function<bool()>;

    //! Owned by `root`; every field below `root` belongs to this form.
    explicit FormScope(QWidget *root);

    QWidget *root() const;

    //! The nearest form at `widget` or above it, or null.
    static FormScope *of(const QWidget *widget);

    //! Registers `validator` for `field`, replacing an earlier one of the same
    //! field; dropped when `field` is destroyed.
    void add(QObject *field, Validator validator);
    void remove(QObject *field);
    bool contains(const QObject *field) const;
    int fieldCount() const;

    //! Runs every validator, in registration order; true when all passed.
    bool validate();

private:
    struct Entry
    {
        QPointer<QObject> field;
        Validator validator;
    };
    QList<Entry> _entries;
};

} // namespace quorvine::foundation
