#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace quorvine::office_engine {

//! A drop-down list on one column.
struct SheetChoices
{
    bool allowBlank = true;
    QList<QString> labels;
};

//! One sheet of text rows for the writer; the first row is the header.
struct SheetDescription
{
    QString name;
    QList<QList<QString>> rows;
    double columnWidth = 20;
    QMap<int, SheetChoices> choices; //!< by 0-based column
};

//! A minimal workbook in which every cell is text: a bold frozen header
//! row, one column width, text format on every used column and the
//! drop-down lists. Fails with an ArgumentFailure for a text holding a
//! character XML cannot carry, or for a width that is not a finite number,
//! and with the zip writer's StateFailure.
QByteArray writeXlsx(const QList<SheetDescription> &sheets);

//! The bijective base-26 letters of a 1-based column: 1 A, 26 Z, 27 AA.
QString columnLetters(qint64 column);

} // namespace quorvine::office_engine
