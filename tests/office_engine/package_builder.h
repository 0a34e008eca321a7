#pragma once

// Writes workbook packages for tests, benchmarks and fuzz seeds: parts in the
// order they are added, zipped by the console's own zip writer, with a
// minimal workbook around a literal sheet when asked. Header-only, Qt Core
// only, so the benchmark and the fuzz seed writer can use it too.

#include "office_engine/opc/zip/zip_writer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvine::testing {

class PackageBuilder
{
public:
    //! Adds or replaces a part, keeping its first position.
    PackageBuilder &part(const QString &path, const QByteArray &bytes)
    {
        for (office_engine::ZipEntry &entry : _entries) {
            if (entry.name == path) {
                entry.bytes = bytes;
                return *this;
            }
        }
        _entries.append({path, bytes});
        return *this;
    }

    PackageBuilder &remove(const QString &path)
    {
        _entries.removeIf([&path](const office_engine::ZipEntry &entry) { return entry.name == path; });
        return *this;
    }

    //! A workbook whose first sheet is "xl/worksheets/sheet1.xml" holding
    //! `sheetData` (the content inside `worksheet`), and `extra` inside
    //! `worksheet` after it (drawings, objects).
    static PackageBuilder workbook(const QByteArray &sheetData, const QByteArray &extra = {})
    {
        PackageBuilder builder;
        builder.part(QStringLiteral("xl/workbook.xml"),
                     "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        builder.part(QStringLiteral("xl/_rels/workbook.xml.rels"),
                     relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"}}));
        builder.part(QStringLiteral("xl/worksheets/sheet1.xml"), sheet(sheetData, extra));
        return builder;
    }

    static QByteArray sheet(const QByteArray &sheetData, const QByteArray &extra = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheetData>"
               + sheetData + "</sheetData>" + extra + "</worksheet>";
    }

    struct Link
    {
        QByteArray id;
        QByteArray type; //!< the last segment of the type URI
        QByteArray target;
        bool external = false;
    };

    static QByteArray relationships(const QList<Link> &links)
    {
        QByteArray xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (const Link &link : links) {
            xml += "<Relationship Id=\"" + link.id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                   + link.type + "\" Target=\"" + link.target + "\"" + (link.external ? " TargetMode=\"External\"" : "") + "/>";
        }
        return xml + "</Relationships>";
    }

    QByteArray build(office_engine::ZipMethod method = office_engine::ZipMethod::deflate) const
    {
        return office_engine::zipEntries(_entries, method);
    }

    //! The archive with the entry's uncompressed size rewritten in its local
    //! and central headers, as a deflate bomb states a false one.
    static QByteArray withStatedSize(QByteArray zip, const QByteArray &name, quint32 size)
    {
        const auto patch = [&zip, size](qsizetype at) {
            for (int i = 0; i < 4; ++i)
                zip[at + i] = char((size >> (8 * i)) & 0xFF);
        };
        for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
            if (zip.mid(at + 30, name.size()) == name)
                patch(at + 22);
        }
        for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
            if (zip.mid(at + 46, name.size()) == name)
                patch(at + 24);
        }
        return zip;
    }

    //! `levels` elements of that name, one inside the other, around `inside`.
    static QByteArray nested(const QByteArray &name, int levels, const QByteArray &inside = {})
    {
        QByteArray open;
        QByteArray close;
        open.reserve(levels * (name.size() + 2));
        close.reserve(levels * (name.size() + 3));
        for (int i = 0; i < levels; ++i) {
            open += "<" + name + ">";
            close += "</" + name + ">";
        }
        return open + inside + close;
    }

private:
    QList<office_engine::ZipEntry> _entries;
};

//! A literal one-page PDF.
inline QByteArray literalPdf()
{
    return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
}

} // namespace quorvine::testing
