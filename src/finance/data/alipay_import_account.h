#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QString>

namespace quorvine::finance {

//! An Alipay channel account found for a login name during an import.
struct AlipayImportAccount
{
    QString loginAccount{};
    //! The merchant PID.
    QString accountNo{};
    QDateTime updatedAt{};

    //! Throws FormatFailure.
    static AlipayImportAccount fromJson(const foundation::Json &map);

    friend bool operator==(const AlipayImportAccount &, const AlipayImportAccount &) = default;
};

} // namespace quorvine::finance
