#pragma once

#include <QObject>

#include <utility>

namespace quorvine::foundation {

//! The signal half of `ObservableValue<T>`: templates cannot declare signals.
class ObservableValueBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    //! After the value changed; not emitted when it was set to an equal value.
    void changed();
};

//! One value that listeners follow through `changed()`.
template<typename T>
class ObservableValue final : public ObservableValueBase
{
public:
    explicit ObservableValue(T initial = T{}, QObject *parent = nullptr)
        : ObservableValueBase(parent)
        , _value(std::move(initial))
    {
    }

    const T &value() const { return _value; }
    void set(T value)
    {
        if (value == _value)
            return;
        _value = std::move(value);
        emit changed();
    }

private:
    T _value;
};

} // namespace quorvine::foundation
