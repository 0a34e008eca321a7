#pragma once

#include "finance/data/finance_channel_raw_data.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class QScrollArea;

namespace quorvine::finance {

class RawRecordSlot;
class RawRecordText;

//! "渠道原始明细": what the payment platform delivered for a flow. Each
//! record's entries are one selectable plain-text document (label and value
//! blocks), whatever the values hold; a double click on a value copies that
//! entry, "复制完整 JSON" the whole object, both silently. Only the records
//! in or near the view are laid out; the others keep a height guessed from
//! their text until they are scrolled to.
class RawDataDialog : public QWidget
{
    Q_OBJECT

public:
    explicit RawDataDialog(FinanceChannelRawData raw, QWidget *parent = nullptr);
    ~RawDataDialog() override;

    //! Opens the dialog; a click outside closes it.
    static QCoro::Task<> show(QWidget *context, FinanceChannelRawData raw);

    //! The shown text of a record entry's value: text as it is, "（空字符串）"
    //! for an empty text, anything else as JSON.
    static QString valueText(const foundation::Json &value);

    qsizetype recordCount() const { return _slots.size(); }
    //! Record `index`'s document, laid out now if it was not yet.
    RawRecordText *record(qsizetype index);
    //! Record `index`'s document if it is laid out, else null.
    RawRecordText *laidOutRecord(qsizetype index) const;
    //! The record's place in the scrolled body.
    QWidget *recordSlot(qsizetype index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    //! Lays out the records in or near the view; one that grows or shrinks
    //! above the view's top moves the view with it, so what is shown stays.
    void layOutRecordsInView();

    FinanceChannelRawData _raw;
    QScrollArea *_scroll = nullptr;
    QWidget *_body = nullptr;
    QList<RawRecordSlot *> _slots;
    bool _layingOut = false;
};

} // namespace quorvine::finance
