/*
 * Tells from the label's extension, not from the content, whether a proof with held bytes is a
 * picture.
 */
#include "finance/models/flows/finance_proof_file.h"

#include <QStringList>

namespace quorvine::finance {

bool FinanceProofFile::isImage() const
{
    if (!bytes)
        return false;
    const qsizetype dot = label.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    static const QStringList pictures{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("bmp")};
    // Only the last extension counts, in any case: "a.pdf.PNG" passes.
    return pictures.contains(label.mid(dot + 1).toLower());
}

} // namespace quorvine::finance
