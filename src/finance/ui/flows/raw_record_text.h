#pragma once

#include "foundation/json.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTextEdit>

namespace quorvine::finance {

//! One raw record as a read-only plain-text document: each entry a label
//! block over a value block, inserted as text (never read as markup). Its
//! owner fixes its size from `heightForWidth`; a double click on a value
//! copies that value.
class RawRecordText : public QTextEdit
{
    Q_OBJECT

public:
    explicit RawRecordText(const foundation::Json &record, QWidget *parent = nullptr);

    //! (label, shown value) of each entry, in the record's key order.
    const QList<QPair<QString, QString>> &entries() const { return _entries; }
    //! The entry whose value block is block `block` of the document, or -1.
    int entryOfBlock(int block) const;
    //! The block of entry `entry`'s value.
    int valueBlock(int entry) const { return entry * 2 + 1; }

    //! The height of `record`'s document at `width`, guessed from its
    //! text's lines without laying it out.
    static int estimatedHeight(const foundation::Json &record, int width, const QFont &font);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QList<QPair<QString, QString>> _entries;
    //! What a double click copies: the text itself, or the JSON shown.
    QStringList _copies;
    mutable int _measuredWidth = -1;
    mutable int _measuredHeight = 0;
};

} // namespace quorvine::finance
