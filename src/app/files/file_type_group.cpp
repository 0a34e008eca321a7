/*
 * Builds the file type groups the dialogs offer and turns a group into the filter text
 * `QFileDialog` reads. The ready-made groups go through `fileTypes`, which derives the label from
 * the extensions, and `nameFilter` later combines label and extensions. The order of the
 * extensions matters: it shows in the label and the filter, and the save dialog takes the first
 * one as its default suffix.
 */
#include "app/files/file_type_group.h"

namespace quorvine::app {

QString FileTypeGroup::nameFilter() const
{
    QStringList patterns;
    for (const QString &extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension.toLower());
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    // An extension without letters, such as "001", gives the same pattern in both cases, and one
    // of the two is dropped here.
    patterns.removeDuplicates();
    // Both places are filled in one call, so a "%2" inside the label would stay plain text.
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

FileTypeGroup fileTypes(QStringList extensions, QStringList uniformTypeIdentifiers,
                        std::optional<QStringList> mimeTypes)
{
    // Must come before the return, which moves `extensions` away; {"jpg", "png"} gives "JPG, PNG".
    const QString label = extensions.join(QStringLiteral(", ")).toUpper();
    return FileTypeGroup{label, std::move(extensions), std::move(uniformTypeIdentifiers), std::move(mimeTypes)};
}

const FileTypeGroup &imageFileTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const FileTypeGroup group = fileTypes({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")},
                                                 {QStringLiteral("public.jpeg"), QStringLiteral("public.png")});
    return group;
}

const FileTypeGroup &spreadsheetFileTypes()
{
    static const FileTypeGroup group = fileTypes(
        {QStringLiteral("xlsx"), QStringLiteral("csv")},
        {QStringLiteral("org.openxmlformats.spreadsheetml.sheet"), QStringLiteral("public.comma-separated-values-text")});
    return group;
}

FileTypeGroup proofAttachmentFileTypes()
{
    return fileTypes({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("pdf"),
                      QStringLiteral("ofd")},
                     {QStringLiteral("com.adobe.pdf"), QStringLiteral("public.jpeg"), QStringLiteral("public.png")},
                     QStringList{QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                 QStringLiteral("application/pdf"), QStringLiteral("application/ofd")});
}

FileTypeGroup paymentCredentialFileTypes()
{
    return fileTypes({QStringLiteral("pem"), QStringLiteral("crt"), QStringLiteral("cer"), QStringLiteral("txt"),
                      QStringLiteral("key")},
                     {QStringLiteral("public.data")});
}

} // namespace quorvine::app
