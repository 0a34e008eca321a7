/*
 * Builds import sheets from plain text so that a test can state just the cells it cares about. A
 * row starts as a map from header to text, such as templateExpense or legacyIncome, and is varied
 * through `with`. tableOf then lays the maps out in header order and passes the texts to sheetOf,
 * the one place where the marks for absent and numeric cells are interpreted.
 */
#pragma once

#include "finance/models/import/finance_import_columns.h"
#include "finance/models/import/finance_import_sheet.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

namespace quorvine::testing {

//! A sheet of text rows numbered from 1: an empty text is an absent cell and
//! a text written "#…" a numeric cell holding the rest.
inline finance::FinanceImportSheet sheetOf(const QList<QStringList> &rows)
{
    finance::FinanceImportSheet sheet;
    qint64 number = 0;
    for (const QStringList &texts : rows) {
        office_engine::SpreadsheetRow row;
        // Incremented before use, so in a sheet from tableOf the header is row 1 and the first
        // data row is row 2.
        row.number = ++number;
        for (qsizetype column = 0; column < texts.size(); ++column) {
            const QString &text = texts.at(column);
            // "#12.50" becomes a numeric cell with the text 12.50. A text cell that itself starts
            // with "#" cannot be written this way.
            if (text.startsWith(QLatin1Char('#')))
                row.cells.set(column, office_engine::SheetCell{true, text.mid(1)});
            else if (!text.isEmpty())
                row.cells.set(column, office_engine::SheetCell{false, text});
        }
        // Columns keep their index when a cell is absent: the texts "a", "", "c" fill columns 0
        // and 2. A row of empty texts is still added, without cells.
        sheet.rows.append(row);
    }
    return sheet;
}

//! A header of the given columns and one data row per map (header → cell).
inline finance::FinanceImportSheet tableOf(const QStringList &headers, const QList<QMap<QString, QString>> &rows)
{
    QList<QStringList> texts{headers};
    for (const auto &values : rows) {
        QStringList row;
        // A header the map lacks yields an empty text and so an absent cell. A map key that is not
        // among the headers is dropped silently, so a misspelt header loses its value.
        for (const QString &header : headers)
            row.append(values.value(header));
        texts.append(row);
    }
    return sheetOf(texts);
}

//! The cells with some of them replaced or added.
inline QMap<QString, QString> with(QMap<QString, QString> cells, const QMap<QString, QString> &changes)
{
    // `cells` is a copy, so the caller's map stays as it was. Changing a cell to an empty text
    // makes it absent once tableOf has built the sheet.
    for (auto change = changes.cbegin(); change != changes.cend(); ++change)
        cells.insert(change.key(), change.value());
    return cells;
}

// Taken from the importer's own column table, so sheets follow its order and wording without a
// second list to maintain.
inline QStringList templateHeaders()
{
    QStringList headers;
    for (const finance::FinanceImportColumn &column : finance::financeImportTemplateColumns())
        headers.append(column.header);
    return headers;
}

inline QStringList legacyHeaders()
{
    QStringList headers;
    for (const finance::FinanceImportColumn &column : finance::financeImportLegacyColumns())
        headers.append(column.header);
    return headers;
}

//! A clean template Alipay expense paid with merchant M1.
inline QMap<QString, QString> templateExpense(const QString &tradeNo = QStringLiteral("T1"))
{
    // Rows made without an argument all carry the trade number T1; pass different numbers where
    // rows must differ.
    return {{QStringLiteral("支付时间"), QStringLiteral("2026-01-05 08:30:00")},
            {QStringLiteral("收支类型"), QStringLiteral("OUTCOME")},
            {QStringLiteral("支付渠道"), QStringLiteral("ALIPAY")},
            {QStringLiteral("渠道商户号"), QStringLiteral("M1")},
            {QStringLiteral("渠道交易号"), tradeNo},
            {QStringLiteral("记录金额"), QStringLiteral("12.50")},
            {QStringLiteral("标题"), QStringLiteral("房租")},
            {QStringLiteral("收款人姓名"), QStringLiteral("房东")}};
}

//! A clean legacy WeChat Pay income received by merchant M1.
inline QMap<QString, QString> legacyIncome(const QString &tradeNo = QStringLiteral("T1"))
{
    // The legacy layout has its own headers and holds words, 收入 and 微信, where the template row
    // holds codes such as OUTCOME and ALIPAY.
    return {{QStringLiteral("支付时间"), QStringLiteral("2026-01-05 08:30:00")},
            {QStringLiteral("类型"), QStringLiteral("收入")},
            {QStringLiteral("支付渠道"), QStringLiteral("微信")},
            {QStringLiteral("渠道交易号"), tradeNo},
            {QStringLiteral("金额(元)"), QStringLiteral("12.50")},
            {QStringLiteral("标题"), QStringLiteral("会费")},
            {QStringLiteral("付款方名称"), QStringLiteral("会员")},
            {QStringLiteral("收款方名称"), QStringLiteral("本公司")},
            {QStringLiteral("收款方商户号"), QStringLiteral("M1")}};
}

inline std::shared_ptr<const foundation::PickedFile> pictureFile(const QString &name, const QByteArray &bytes = "png")
{
    // The default bytes are just the three letters "png", not a decodable image.
    return std::make_shared<const foundation::PickedFile>(foundation::PickedFile{name, bytes});
}

} // namespace quorvine::testing
