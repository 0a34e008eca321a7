#pragma once

#include "finance/data/finance_channel_raw_data.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

namespace quorvine::finance {

class RawRecordText;

//! "渠道原始明细": what the payment platform delivered for a flow. Each
//! record's entries are one selectable plain-text document (label and value
//! blocks), whatever the values hold; a double click on a value copies that
//! entry, "复制完整 JSON" the whole object, both silently.
class RawDataDialog : public QWidget
{
    Q_OBJECT

public:
    explicit RawDataDialog(FinanceChannelRawData raw, QWidget *parent = nullptr);

    //! Opens the dialog; a click outside closes it.
    static QCoro::Task<> show(QWidget *context, FinanceChannelRawData raw);

    //! The shown text of a record entry's value: text as it is, "（空字符串）"
    //! for an empty text, anything else as JSON.
    static QString valueText(const foundation::Json &value);

    const QList<RawRecordText *> &records() const { return _records; }

private:
    FinanceChannelRawData _raw;
    QList<RawRecordText *> _records;
};

} // namespace quorvine::finance
