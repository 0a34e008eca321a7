#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::app {

//! The file types an open or save dialog offers.
struct FileTypeGroup
{
    QString label; //!< the extensions joined with ", " in upper case
    QStringList extensions;
    QStringList uniformTypeIdentifiers;
    std::optional<QStringList> mimeTypes;

    //! The dialog's name filter, "JPG, PNG (*.jpg *.JPG *.png *.PNG)": Linux
    //! matches names case-sensitively, so each extension comes in both cases.
    QString nameFilter() const;

    bool operator==(const FileTypeGroup &) const = default;
};

//! A group of `extensions` labelled by them.
FileTypeGroup fileTypes(QStringList extensions, QStringList uniformTypeIdentifiers,
                        std::optional<QStringList> mimeTypes = std::nullopt);

const FileTypeGroup &imageFileTypes();
const FileTypeGroup &spreadsheetFileTypes();
FileTypeGroup proofAttachmentFileTypes();
FileTypeGroup paymentCredentialFileTypes();

} // namespace quorvine::app
