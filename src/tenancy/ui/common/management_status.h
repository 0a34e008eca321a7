#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quorvine::foundation {
class LabeledSwitch;
}

namespace quorvine::tenancy {

//! The status switch of an organisation table row.
struct ManagementStatus
{
    //! The record's status; "ENABLED" is on.
    QString status;
    //! The record's name, for the accessible name.
    QString name;
    //! A deleted account (users only): labelled "已注销".
    bool deleted = false;
    //! Starts the change; none makes the switch read-only. The switch never
    //! flips by itself: it shows `status` until the row is rebuilt.
    std::function<QCoro::Task<>()> onToggle;
    //! The switch's key; empty: the kit's default.
    QString key;

    //! "已注销", "启用" or "禁用".
    QString label() const;
    bool on() const { return status == QStringLiteral("ENABLED"); }
    //! name + "状态：" + label.
    QString accessibleName() const;

    //! The switch as a new widget.
    foundation::LabeledSwitch *build(QWidget *parent = nullptr) const;
    //! Brings an existing switch up to this description.
    void apply(foundation::LabeledSwitch *control) const;
};

} // namespace quorvine::tenancy
