#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::finance {

//! A column of an import sheet: the template's header text, the key its value
//! is read under and whether the column must be present.
struct FinanceImportColumn
{
    QString header;
    QString key;
    bool required = false;
};

//! The columns of the older sheets, which write choices as labels.
const QList<FinanceImportColumn> &financeImportLegacyColumns();
//! The columns of the current template, in the order its header row lists them.
const QList<FinanceImportColumn> &financeImportTemplateColumns();

//! A header cell as columns are matched: white space, "*" and "＊" removed,
//! full-width brackets made half-width, letter case kept.
QString financeImportHeader(const QString &text);

//! A column holding proof files: the body field its files go to, the
//! normalised header it is keyed under and its number (0 when unnumbered).
struct FinanceProofColumn
{
    QString field;
    QString header;
    int number = 0;

    friend bool operator==(const FinanceProofColumn &, const FinanceProofColumn &) = default;
};

//! The proof column a normalised header names, if any: 发票凭证, 支付凭证,
//! 报销凭证, numbered forms such as 支付凭证2 and their older spellings.
std::optional<FinanceProofColumn> financeProofColumn(const QString &header);
//! Whether a raw header cell names a proof column; the xlsx reader and the
//! parser agree on proof columns through it.
bool isFinanceProofHeader(const QString &text);

} // namespace quorvine::finance
