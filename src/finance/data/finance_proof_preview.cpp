/*
 * Makes a proof preview either from a service reply or from picture bytes already at hand. Only
 * the reply path checks the page count and the choice between url and image.
 */
#include "finance/data/finance_proof_preview.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

[[noreturn]] void failPreview()
{
    throw FormatFailure(QStringLiteral("凭证预览数据无效"));
}

} // namespace

FinanceProofPreview FinanceProofPreview::fromJson(const Json &map)
{
    FinanceProofPreview preview;
    preview.pages = jsonInt(map, "pages");
    preview.url = jsonOptionalString(map, "url");
    if (const std::optional<QString> image = jsonOptionalString(map, "image")) {
        // Without the abort option Qt skips invalid characters and would return damaged picture
        // bytes instead of an error.
        const auto decoded = QByteArray::fromBase64Encoding(image->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // toLatin1 turns characters beyond Latin-1 into "?", which the strict
        // decoder refuses as well.
        if (!decoded)
            failPreview();
        preview.image = *decoded;
    }
    // Equal has_value() results mean both or neither is present, so this one comparison enforces
    // exactly one source.
    if (preview.pages <= 0 || preview.url.has_value() == preview.image.has_value())
        failPreview();
    return preview;
}

FinanceProofPreview FinanceProofPreview::ofImage(QByteArray bytes)
{
    return FinanceProofPreview{1, std::nullopt, std::move(bytes)};
}

} // namespace quorvine::finance
