#pragma once

#include "foundation/network/image_cache.h"
#include "foundation/picked_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class Clock;
class Scheduler;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! One picture for a finance icon (jpg, jpeg or png, at most 5 MB); none when
//! cancelled. A refused file fails with the picker's ApiFailure.
using FinanceIconPicker = std::function<QCoro::Task<std::optional<foundation::PickedFile>>()>;
//! Several files (proofs or spreadsheets); empty when cancelled.
using FinanceFilesPicker = std::function<QCoro::Task<QList<foundation::PickedFile>>()>;
//! Offers the save dialog for `name` and writes `bytes`; false when cancelled.
using FinanceFileSaver = std::function<QCoro::Task<bool>(QString name, QByteArray bytes)>;

//! What the finance screens get from the composition root besides the
//! repository. Tests pass their own.
struct FinanceServicesOptions
{
    FinanceFilesPicker pickFinanceAttachments;
    FinanceFilesPicker pickFinanceImportFiles;
    FinanceIconPicker pickFinanceIcon;
    FinanceFileSaver saveAppFile;
    //! The finance icons' own picture cache (iconImageOptions); must outlive
    //! every finance screen. None: the finance controls show placeholders.
    foundation::ImageCache *iconImages = nullptr;
    //! None: the system's.
    foundation::Scheduler *scheduler = nullptr;
    const foundation::Clock *clock = nullptr;

    //! Icons are uploaded at most 5 MB, so a download stops at 5 MiB.
    static foundation::ImageCacheOptions iconImageOptions(foundation::FileDownloaderOptions download = {});
};

} // namespace quorvine::finance
