#pragma once

#include "foundation/network/image_source.h"
#include "foundation/picked_file.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! One page of an attachment as its load yields it.
struct FilePreviewPage
{
    ImageSource image = ImageSource::fromBytes({});
    int pages = 1; //!< the attachment's page count
};

//! Loads page `page` (from 1) of an attachment.
using FilePreviewLoad = std::function<QCoro::Task<FilePreviewPage>(int page, bool thumbnail, bool refresh)>;

//! One attachment of the file-preview viewer, built by the calling screen.
struct FilePreviewItem
{
    //! Shown name and the accessible name of its page.
    QString name;
    //! The stem a saved copy is named by; none keeps the downloaded name.
    std::optional<QString> stem;
    //! Fetches the complete file.
    std::function<QCoro::Task<PickedFile>()> download;
    //! Empty: the attachment cannot be previewed (it is still saved with
    //! "下载全部").
    FilePreviewLoad load;
};

} // namespace quorvine::foundation
