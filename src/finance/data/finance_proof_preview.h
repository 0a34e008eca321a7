#pragma once

#include "foundation/json.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvine::finance {

//! One rendered page of a proof file: either where to fetch the page image or
//! the image itself.
struct FinanceProofPreview
{
    //! The page count of the file, above 0.
    qint64 pages = 1;
    std::optional<QString> url{};
    std::optional<QByteArray> image{};

    //! Throws FormatFailure; "凭证预览数据无效" for a page count below 1, for
    //! both or neither of url and image, and for an image that is not strict
    //! standard Base64.
    static FinanceProofPreview fromJson(const foundation::Json &map);
    //! The one-page preview of a local picture.
    static FinanceProofPreview ofImage(QByteArray bytes);

    friend bool operator==(const FinanceProofPreview &, const FinanceProofPreview &) = default;
};

} // namespace quorvine::finance
