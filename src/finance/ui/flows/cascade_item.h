#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quorvine::finance {

//! One entry of a cascade picker's tree.
struct CascadeItem
{
    //! Handed to the select callback (an id's decimal text, a channel code).
    QString value;
    QString label;
    QList<CascadeItem> children{};
    //! Makes the control shown before the label; none: nothing.
    std::function<QWidget *(QWidget *parent)> leading{};
};

} // namespace quorvine::finance
