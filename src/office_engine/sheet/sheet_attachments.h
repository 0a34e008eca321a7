#pragma once

#include "foundation/picked_file.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace quorvine::office_engine {

class XmlElement;
class XmlNodeBudget;
class XmlStart;
class XmlStream;
class XmlTreeBuilder;
class ZipPackage;

//! One proof file of a sheet row and the 0-based column it sits in. One
//! embedded file used by several cells is one shared object, so attachments
//! compare by column and by the file's identity, never by its bytes.
struct SheetAttachment
{
    int column = 0;
    std::shared_ptr<const foundation::PickedFile> file;

    friend bool operator==(const SheetAttachment &, const SheetAttachment &) = default;
};

//! The proof files of one sheet row, in the order they were found.
struct RowAttachments
{
    qint64 row = 0;
    QList<SheetAttachment> files;
};

//! A 0-based column and a 1-based sheet row.
struct AnchorCell
{
    qint64 column = 0;
    qint64 row = 0;
};

//! Collects the proof files embedded in the first sheet of a workbook while
//! the reader scans it: pictures in drawings, embedded objects, cell images
//! of the DISPIMG extension, rich-value pictures and IMAGE formulas. Only
//! files in proof columns below the header row are read; every failure of
//! one of them is a FormatFailure naming its row.
class SheetAttachments
{
public:
    SheetAttachments(ZipPackage &archive, QString sheetPath, QSet<int> proofColumns);
    ~SheetAttachments();

    //! Every event of the sheet, before the reader handles it.
    void sheetStart(const XmlStart &start, const XmlStream &stream);
    void sheetEnd();
    void sheetText(std::string_view text, const XmlStream &stream);
    //! Whether the cell is a picture cell (then it holds no value).
    bool cell(qint64 row, qint64 column, const std::optional<QString> &valueMetadata, const QString &formula);
    void setHeaderRow(qint64 row) { _headerRow = row; }
    void addProofColumn(int column) { _proofColumns.insert(column); }

    //! The files by row, rows in the order their first file arrived.
    QList<RowAttachments> finish();
    //! Columns below the header that hold pictures but are no proof columns.
    QList<int> ignoredImageColumns() const;

    struct Relationship
    {
        bool external = false;
        QString target;
        QString type; //!< the last segment of the type URI
    };
    struct Relationships
    {
        QList<QString> order; //!< ids in document order
        QHash<QString, Relationship> byId;
    };

private:
    using Resolver = std::function<QString()>;
    class RichImages;

    void _add(std::optional<AnchorCell> cell, const Resolver &resolver);
    std::shared_ptr<const foundation::PickedFile> fileAt(const QString &path);
    QString _target(const QString &part, const std::optional<QString> &id);
    const Relationships &_rels(const QString &part);
    std::unique_ptr<XmlElement> _xml(const QString &path, bool legacyDrawing = false);
    QString _workbookPart(QStringView type);
    const QString &_cellImagesPart();
    const QHash<QString, std::optional<QString>> &_cellImages();
    RichImages &_richImage();

    ZipPackage &_archive;
    QString _sheetPath;
    QSet<int> _proofColumns;
    std::set<int> _ignoredImageColumns;
    std::optional<qint64> _headerRow;
    QHash<QString, Relationships> _relationships;
    QHash<QString, std::shared_ptr<const foundation::PickedFile>> _files;
    std::vector<RowAttachments> _result;
    QHash<qint64, qsizetype> _resultIndex;
    QSet<std::pair<std::pair<qint64, qint64>, const foundation::PickedFile *>> _attached; // ((row, column), file)
    QList<QString> _drawingIds;
    QList<QString> _legacyDrawingIds;
    QSet<QString> _knownDrawingIds; // "d" or "l" before the id
    std::vector<std::unique_ptr<XmlElement>> _oleObjects;
    std::unique_ptr<XmlNodeBudget> _nodes; // one allowance for every tree of the workbook
    std::unique_ptr<XmlTreeBuilder> _capture;
    std::optional<QString> _cellImagesPartPath;
    std::optional<QHash<QString, std::optional<QString>>> _cellImageIds;
    std::unique_ptr<RichImages> _richImages;
};

//! The anchor cell of the first `from` below the element: its `col` and
//! `row` texts, trimmed, as integers of at least 0, give (col, row + 1).
std::optional<AnchorCell> _anchorCell(const XmlElement *element);

} // namespace quorvine::office_engine
