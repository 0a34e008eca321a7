#pragma once

#include "tenancy/data/created_account.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvine::tenancy {

//! The small dialog that hands the user name of a new account to the
//! operator: "账号已创建" / "用户名", or the company name with "管理员用户名"
//! for the first administrator of a new company. The user name is selectable
//! plain text ("created-account-username"); "已保存" closes it.
class CreatedAccountDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 420;

    CreatedAccountDialog(const CreatedAccount &account, std::optional<QString> companyName,
                         QWidget *parent = nullptr);

    QString title() const { return _title; }

private:
    QString _title;
};

//! Shows the dialog and completes once it has closed.
QCoro::Task<> showCreatedAccount(QWidget *context, CreatedAccount account,
                                 std::optional<QString> companyName = std::nullopt);

} // namespace quorvine::tenancy
