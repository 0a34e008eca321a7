/*
 * Collects the files embedded in a worksheet and groups them by the row they are placed on. While
 * the sheet is streamed, drawing ids and the trees of OLE objects are gathered and cell() handles
 * pictures that are a cell's value; finish() then places drawings and OLE objects. These sources
 * meet in _add(), which filters by header row and column, resolves the part and stores its file
 * under the row. Relationships, files and image indexes are cached, and the XML trees draw on one
 * node budget. The header row must be known before _add() runs, or the placement is dropped.
 */
#include "office_engine/sheet/sheet_attachments.h"

#include "foundation/failure.h"
#include "office_engine/opc/ole/embedded_invoice.h"
#include "office_engine/opc/part_uri.h"
#include "office_engine/opc/xml/xml_element.h"
#include "office_engine/opc/zip/zip_package.h"
#include "office_engine/sheet/strict_integer.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace quorvine::office_engine {

using foundation::FormatFailure;
using foundation::PickedFile;
using foundation::RangeFailure;

namespace {

const QString missingAttachment = QStringLiteral("找不到内嵌附件，请重新插入");

// A broken link of the rich-value chain: the row then reads as a damaged
// file, whatever number or index gave way.
[[noreturn]] void brokenIndex()
{
    throw RangeFailure(QStringLiteral("内嵌图片索引无效"));
}

// A missing attribute and a text that is no integer fail alike; the range is left to at().
qint64 indexOf(const std::optional<QString> &text)
{
    const std::optional<qint64> value = text ? strictInteger(*text) : std::nullopt;
    if (!value)
        brokenIndex();
    return *value;
}

// The indexes come from the file, so a negative one or one past the end must end the walk here
// instead of reading outside the list.
template<typename List>
const XmlElement *at(const List &list, qint64 index)
{
    if (index < 0 || index >= list.size())
        brokenIndex();
    return list[qsizetype(index)];
}

// Reduces a VML shape id to the number an OLE object's shapeId carries, so that both can be looked
// up in one map: "_x0000_s1025" gives "1025". A text without "_s" is returned whole.
QString lastShapePiece(const QString &text)
{
    const qsizetype cut = text.lastIndexOf(QStringLiteral("_s"));
    return cut < 0 ? text : text.mid(cut + 2);
}

// Keeps the closing slash: "xl/workbook.xml" gives "xl/". A path without a slash gives an empty
// text, because -1 + 1 is 0.
QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

// Trees cost about 160 bytes a node. A workbook gets a fixed allowance plus
// one node for every 16 bytes of its file (every picture a tree points to
// brings its own bytes), and never more than 2,000,000.
qint64 nodeAllowance(qint64 archiveSize)
{
    // A file of 16 MiB gets 200,000 + 1,048,576 = 1,248,576 nodes; the ceiling is reached at
    // 28,800,000 bytes.
    return std::min<qint64>(2'000'000, 200'000 + archiveSize / 16);
}

// Unlike indexOf() this gives none instead of throwing, so an unreadable anchor leaves an object
// without a position rather than failing the sheet.
std::optional<qint64> nonNegative(const QString &text)
{
    const std::optional<qint64> value = strictInteger(QStringView(text).trimmed());
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

} // namespace

// The cell of an anchor's top left corner, taken from the first "from" below it. A null element, a
// missing row or column and a negative number give none; the caller then has to find the position
// elsewhere or let _add() drop the object.
std::optional<AnchorCell> _anchorCell(const XmlElement *element)
{
    const XmlElement *from = element ? element->firstDescendant(u"from") : nullptr;
    if (!from)
        return std::nullopt;
    const XmlElement *row = from->child(u"row");
    const XmlElement *column = from->child(u"col");
    if (!row || !column)
        return std::nullopt;
    const std::optional<qint64> rowIndex = nonNegative(row->innerText());
    const std::optional<qint64> columnIndex = nonNegative(column->innerText());
    if (!rowIndex || !columnIndex)
        return std::nullopt;
    // Both numbers count from 0 in the file. The column stays so, while the row becomes the
    // one-based number that _add() compares with the header row and prints: col 2, row 4 gives
    // column 2, row 5.
    return AnchorCell{*columnIndex, *rowIndex + 1};
}

// The lists of the rich-value parts, read once, and the walk from a cell's
// value-metadata index to the relationship of its picture.
class SheetAttachments::RichImages
{
public:
    // Reads the four parts up front and throws if one is missing. _richImage() stores the object
    // only after this constructor has returned, so after a failure the next cell starts over.
    explicit RichImages(SheetAttachments &owner)
    {
        const auto load = [&owner, this](QStringView type) {
            const QString path = owner._workbookPart(type);
            // The trees are kept because the lists below hold bare pointers into them. Growth of
            // the vector moves only the unique_ptrs, not the elements they own.
            _documents.push_back(owner._xml(path));
            return std::pair{path, _documents.back().get()};
        };
        _metadataTypes = load(u"sheetMetadata").second->descendants(u"metadataType");
        // Fetched before the next load() appends a tree, after which back() would be another
        // document.
        const XmlElement *metadata = _documents.back().get();
        for (const XmlElement *future : metadata->descendants(u"futureMetadata")) {
            if (future->attribute(u"name") == QStringLiteral("XLRICHVALUE")) {
                _futureBlocks = future->children(u"bk");
                // Tells a block without "bk" children from a block that is missing; only the
                // latter fails at once.
                _hasFuture = true;
                break;
            }
        }
        if (!_hasFuture)
            brokenIndex();
        const QList<const XmlElement *> valueMetadata = metadata->descendants(u"valueMetadata");
        if (valueMetadata.size() != 1)
            brokenIndex();
        _valueBlocks = valueMetadata.first()->children(u"bk");
        _richValues = load(u"rdRichValue").second->descendants(u"rv");
        _structures = load(u"rdRichValueStructure").second->descendants(u"s");
        const auto [relationsPath, relations] = load(u"richValueRel");
        _relationsPath = relationsPath;
        _relations = relations->descendants(u"rel");
    }

    // Follows a chain of indexes: value block, record, future block, rich value, relation, and
    // from there to the picture's path. A step that points nowhere throws, as does a block in
    // which no record leads to a local image.
    QString resolve(SheetAttachments &owner, qint64 valueMetadata) const
    {
        // The cell's index and the record's "t" count from 1, the other indexes from 0. Index 1
        // picks the first block; index 0 becomes -1, which at() refuses.
        const XmlElement *block = at(_valueBlocks, valueMetadata - 1);
        for (const XmlElement *record : block->children(u"rc")) {
            const XmlElement *type = at(_metadataTypes, indexOf(record->attribute(u"t")) - 1);
            if (type->attribute(u"name") != QStringLiteral("XLRICHVALUE"))
                continue;
            const XmlElement *future = at(_futureBlocks, indexOf(record->attribute(u"v")));
            const QList<const XmlElement *> valueBlocks = future->descendants(u"rvb");
            if (valueBlocks.size() != 1)
                brokenIndex();
            const XmlElement *value = at(_richValues, indexOf(valueBlocks.first()->attribute(u"i")));
            const XmlElement *structure = at(_structures, indexOf(value->attribute(u"s")));
            const QList<const XmlElement *> keys = structure->children(u"k");
            // The structure names the fields and the value holds them in the same order, so the
            // key's position selects the value: if the key comes third, the third "v" holds the
            // relation's index.
            qsizetype position = -1;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                if (keys[i]->attribute(u"n") == QStringLiteral("_rvRel:LocalImageIdentifier")) {
                    position = i;
                    break;
                }
            }
            // This rich value is of a kind without a local image, which is no error; a later
            // record may still have one.
            if (position < 0)
                continue;
            const XmlElement *slot = at(value->children(u"v"), position);
            const XmlElement *relation = at(_relations, indexOf(slot->innerText()));
            return owner._target(_relationsPath, relation->attribute(u"id"));
        }
        throw FormatFailure(QStringLiteral("此单元格没有内嵌图片"));
    }

private:
    std::vector<std::unique_ptr<XmlElement>> _documents;
    QList<const XmlElement *> _metadataTypes;
    QList<const XmlElement *> _futureBlocks;
    QList<const XmlElement *> _valueBlocks;
    QList<const XmlElement *> _richValues;
    QList<const XmlElement *> _structures;
    QList<const XmlElement *> _relations;
    QString _relationsPath;
    bool _hasFuture = false;
};

// The tree builder is given the budget, so _nodes must be declared before _capture: members are
// initialised in the order of their declaration, not in the order written here.
SheetAttachments::SheetAttachments(ZipPackage &archive, QString sheetPath, QSet<int> proofColumns)
    : _archive(archive)
    , _sheetPath(std::move(sheetPath))
    , _proofColumns(std::move(proofColumns))
    , _nodes(std::make_unique<XmlNodeBudget>(nodeAllowance(archive.size())))
    , _capture(std::make_unique<XmlTreeBuilder>(*_nodes))
{
}

// Defined here, where RichImages is complete, as the unique_ptr holding it needs in order to
// delete it.
SheetAttachments::~SheetAttachments() = default;

void SheetAttachments::sheetStart(const XmlStart &start, const XmlStream &stream)
{
    const std::string_view name = start.name();
    if (name == "drawing" || name == "legacyDrawing") {
        const std::optional<std::string_view> id = start.attribute("id");
        if (!id)
            stream.fail(xmlText(name) + QStringLiteral(" without id"));
        const bool legacy = name == "legacyDrawing";
        const QString text = xmlText(*id);
        // One set serves both kinds, so a letter keeps them apart: "rId1" becomes "lrId1" or
        // "drId1". An id that is repeated is listed once, in the place where it was first seen.
        const QString key = (legacy ? u'l' : u'd') + text;
        if (!_knownDrawingIds.contains(key)) {
            _knownDrawingIds.insert(key);
            (legacy ? _legacyDrawingIds : _drawingIds).append(text);
        }
    }
    // An oleObject starts a capture, and while it lasts everything nested inside goes into the
    // same tree, whatever its name.
    if (_capture->building() || name == "oleObject")
        _capture->start(start, stream);
}

void SheetAttachments::sheetEnd()
{
    // The builder hears of an end only during a capture, which keeps its starts and ends paired.
    // The tree is taken over at the end for which end() answers true.
    if (_capture->building() && _capture->end())
        _oleObjects.push_back(_capture->takeRoot());
}

void SheetAttachments::sheetText(std::string_view text, const XmlStream &stream)
{
    if (_capture->building())
        _capture->text(text, stream);
}

// True says that the cell's value is an image, even if _add() then drops it for its row or column.
// Value metadata is tried before the formula, so a cell that has both is placed once.
bool SheetAttachments::cell(qint64 row, qint64 column, const std::optional<QString> &valueMetadata, const QString &formula)
{
    // The formula is expected without its equals sign, as the pattern is tied to the start:
    // _xlfn.DISPIMG("ID_1",1) captures ID_1.
    static const QRegularExpression cellImage(QStringLiteral("^(?:_xlfn\\.)?DISPIMG\\(\"([^\"]+)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression imageCall(QStringLiteral("^(?:_xlfn\\.)?IMAGE\\("), QRegularExpression::CaseInsensitiveOption);
    const AnchorCell anchor{column, row};
    // "0" means no metadata, since resolve() counts from 1. Any other text is taken as an index,
    // but parsed only when _add() runs the resolver.
    if (valueMetadata && *valueMetadata != QStringLiteral("0")) {
        const QString index = *valueMetadata;
        _add(anchor, [this, index] { return _richImage().resolve(*this, indexOf(index)); });
        return true;
    }
    if (formula.isEmpty())
        return false;
    if (const QRegularExpressionMatch match = cellImage.match(formula); match.hasMatch()) {
        const QString name = match.captured(1);
        _add(anchor, [this, name] {
            const auto &images = _cellImages();
            const auto found = images.constFind(name);
            // An unknown name and a picture without an embed id both become an empty id, which
            // _target() reports as a missing attachment.
            return _target(_cellImagesPart(), found == images.cend() ? std::nullopt : *found);
        });
        return true;
    }
    if (imageCall.match(formula).hasMatch()) {
        // The refusal sits in the resolver, so a linked image outside the proof columns or above
        // the data does not fail the sheet.
        _add(anchor, []() -> QString { throw FormatFailure(QStringLiteral("请嵌入图片文件，不能使用外部链接")); });
        return true;
    }
    return false;
}

// The resolver is called only after the row and column tests, so a broken or external picture
// elsewhere on the sheet is dropped without being looked up.
void SheetAttachments::_add(std::optional<AnchorCell> cell, const Resolver &resolver)
{
    if (!cell || !_headerRow || cell->row <= *_headerRow)
        return;
    // The size is tested first so that the narrowing to int cannot change the number. An outsized
    // column is recorded as the largest int.
    if (cell->column > std::numeric_limits<int>::max() || !_proofColumns.contains(int(cell->column))) {
        _ignoredImageColumns.insert(int(std::min<qint64>(cell->column, std::numeric_limits<int>::max())));
        return;
    }
    const qint64 row = cell->row;
    // Rows up to the header have already returned, so this is reached only when the header row is
    // below 1.
    if (row < 2)
        throw FormatFailure(QStringLiteral("请将票据左上角放在对应的流水数据行"));
    const QString prefix = QStringLiteral("第 %1 行：").arg(row);
    std::shared_ptr<const PickedFile> file;
    // The order of the handlers matters: a FormatFailure keeps its message and gains the row in
    // front, while another failure, such as that of brokenIndex(), gets a general message and has
    // its own moved to the source.
    try {
        file = fileAt(resolver());
    } catch (const FormatFailure &failure) {
        throw FormatFailure(prefix + failure.message(), failure.source());
    } catch (const foundation::Failure &failure) {
        throw FormatFailure(prefix + QStringLiteral("票据文件或索引损坏，请重新嵌入"), failure.message());
    }
    // A cell holds one file once, however often it is placed there.
    const std::pair<std::pair<qint64, qint64>, const PickedFile *> key{{row, cell->column}, file.get()};
    // fileAt() returns the same object for the same path, so comparing pointers compares paths.
    // Equal bytes stored under two paths count as two files.
    if (_attached.contains(key))
        return;
    _attached.insert(key);
    auto found = _resultIndex.constFind(row);
    if (found == _resultIndex.cend()) {
        // The index stores positions rather than pointers, because the vector may move its rows as
        // it grows. Rows stay in the order in which they got their first file.
        found = _resultIndex.insert(row, qsizetype(_result.size()));
        _result.push_back({row, {}});
    }
    _result[size_t(*found)].files.append({int(cell->column), std::move(file)});
}

// A picture placed on many rows is read once and shared. A failure is not cached, so each
// placement of a broken file fails under its own row.
std::shared_ptr<const PickedFile> SheetAttachments::fileAt(const QString &path)
{
    if (const auto cached = _files.constFind(path); cached != _files.cend())
        return *cached;
    const std::optional<QByteArray> bytes = _archive.bytes(path);
    if (!bytes)
        throw FormatFailure(QStringLiteral("缺少附件原文件"), path);
    auto file = std::make_shared<const PickedFile>(embeddedInvoice(path, *bytes));
    _files.insert(path, file);
    return file;
}

// Turns a relationship id of a part into the path of an archive entry. No id and an unknown id
// fail alike; whether the entry exists shows only when it is read.
QString SheetAttachments::_target(const QString &part, const std::optional<QString> &id)
{
    const Relationships &relationships = _rels(part);
    const auto found = id ? relationships.byId.constFind(*id) : relationships.byId.cend();
    if (found == relationships.byId.cend())
        throw FormatFailure(missingAttachment);
    if (found->external || hasSchemeOrAuthority(found->target))
        throw FormatFailure(QStringLiteral("请嵌入文件本身，不能使用外部链接"));
    // Targets are resolved against a rooted name, while entry names have no leading slash, so one
    // is added and cut off again: "../media/image1.png" seen from "xl/worksheets/sheet1.xml" gives
    // "xl/media/image1.png".
    const QString resolved = resolvePartPath(QString(u'/' + part), found->target).mid(1);
    // Escapes belong to the URI, not to the entry's name: "my%20file.bin" is looked up as "my
    // file.bin".
    return QUrl::fromPercentEncoding(resolved.toUtf8());
}

// A part without a relationships file gets an empty table, which is cached too; its ids then fail
// in _target().
const SheetAttachments::Relationships &SheetAttachments::_rels(const QString &part)
{
    if (const auto cached = _relationships.constFind(part); cached != _relationships.cend())
        return *cached;
    const QString folder = folderOf(part);
    // For "xl/drawings/drawing1.xml" this is "xl/drawings/_rels/drawing1.xml.rels".
    const QString path = folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
    Relationships relationships;
    if (const std::optional<QByteArray> bytes = _archive.bytes(path)) {
        const std::unique_ptr<XmlElement> document = parseXmlTree(path, *bytes, *_nodes);
        // Compares the name as written, so an attribute with a prefix is not taken for the plain
        // one.
        const auto exact = [](const XmlElement *element, QStringView name) -> std::optional<QString> {
            for (const XmlAttribute &attribute : element->attributes) {
                if (attribute.qualifiedName == name)
                    return attribute.value;
            }
            return std::nullopt;
        };
        // The root is added by hand below, so that a document consisting of a single Relationship
        // is read as well.
        QList<const XmlElement *> elements = document->descendants(u"Relationship");
        if (document->name == u"Relationship")
            elements.prepend(document.get());
        for (const XmlElement *element : elements) {
            const std::optional<QString> id = exact(element, u"Id");
            const std::optional<QString> target = exact(element, u"Target");
            if (!id || !target)
                throw FormatFailure(invalidWorkbookMessage(), path + QStringLiteral(": relationship without Id or Target"));
            const QString type = exact(element, u"Type").value_or(QString());
            // An id given twice keeps its first place in the order but takes its last target,
            // because insert() replaces the value.
            if (!relationships.byId.contains(*id))
                relationships.order.append(*id);
            // Only the last segment of the type is kept, so a type ending in
            // "/relationships/drawing" becomes "drawing" whatever namespace comes before it. This
            // is what _workbookPart() compares.
            relationships.byId.insert(*id, {exact(element, u"TargetMode") == QStringLiteral("External"), *target,
                                            type.mid(type.lastIndexOf(u'/') + 1)});
        }
    }
    // The reference points into a cache that calls for other parts add to. _workbookPart() holds
    // it only across a call for the same part, which adds nothing.
    return *_relationships.insert(part, std::move(relationships));
}

// A missing part is a failure here, unlike in _rels(), because a relationship or an index has
// already pointed to it.
std::unique_ptr<XmlElement> SheetAttachments::_xml(const QString &path, bool legacyDrawing)
{
    std::optional<QByteArray> bytes = _archive.bytes(path);
    if (!bytes)
        throw FormatFailure(QStringLiteral("缺少附件索引，请重新嵌入文件"), path);
    // Some producers write VML line breaks as bare <br>.
    if (legacyDrawing)
        bytes->replace("<br>", "<br/>");
    return parseXmlTree(path, *bytes, *_nodes);
}

QString SheetAttachments::_workbookPart(QStringView type)
{
    const QString workbook = QStringLiteral("xl/workbook.xml");
    const Relationships &relationships = _rels(workbook);
    // Goes through the ids in file order rather than through the hash, so that of several parts of
    // one type the first is chosen each time.
    for (const QString &id : relationships.order) {
        if (relationships.byId.value(id).type.compare(type, Qt::CaseInsensitive) == 0)
            return _target(workbook, id);
    }
    throw FormatFailure(missingAttachment);
}

const QString &SheetAttachments::_cellImagesPart()
{
    if (!_cellImagesPartPath)
        _cellImagesPartPath = _workbookPart(u"cellImage");
    return *_cellImagesPartPath;
}

const QHash<QString, std::optional<QString>> &SheetAttachments::_cellImages()
{
    if (!_cellImageIds) {
        const std::unique_ptr<XmlElement> document = _xml(_cellImagesPart());
        // Filled aside and stored only when complete, so a failure on the way leaves no partial
        // index for the next cell. Only strings are copied out, which lets the tree go at the end
        // of the block.
        QHash<QString, std::optional<QString>> images;
        for (const XmlElement *picture : document->descendants(u"pic")) {
            const XmlElement *properties = picture->firstDescendant(u"cNvPr");
            const XmlElement *blip = picture->firstDescendant(u"blip");
            const std::optional<QString> name = properties ? properties->attribute(u"name") : std::nullopt;
            // A name without an embed id is stored with an empty value; of two pictures with the
            // same name the later wins.
            if (name)
                images.insert(*name, blip ? blip->attribute(u"embed") : std::nullopt);
        }
        _cellImageIds = std::move(images);
    }
    return *_cellImageIds;
}

SheetAttachments::RichImages &SheetAttachments::_richImage()
{
    if (!_richImages)
        _richImages = std::make_unique<RichImages>(*this);
    return *_richImages;
}

// The steps build on each other. The shape ids of the OLE objects come first, as they tell
// previews from real pictures; then positions are gathered from the legacy drawings, the drawings
// and the objects themselves; only then are the objects placed. Pictures in drawings are placed on
// the way, before the objects, which also settles the order of files within a row.
QList<RowAttachments> SheetAttachments::finish()
{
    QSet<QString> shapeIds;
    for (const auto &object : _oleObjects) {
        if (const std::optional<QString> shapeId = object->attribute(u"shapeId"))
            shapeIds.insert(*shapeId);
    }
    QHash<QString, AnchorCell> shapeAnchors;
    // Legacy drawings serve only to place OLE objects, so without objects they are not read, and a
    // broken one does no harm.
    if (!_oleObjects.empty()) {
        for (const QString &id : std::as_const(_legacyDrawingIds)) {
            const std::unique_ptr<XmlElement> document = _xml(_target(_sheetPath, id), true);
            QList<const XmlElement *> shapes = document->descendants(u"shape");
            for (const XmlElement *shape : shapes) {
                const std::optional<QString> shapeId = shape->attribute(u"id");
                const XmlElement *anchor = shape->firstDescendant(u"Anchor");
                if (!shapeId || !anchor)
                    continue;
                // The anchor lists column, offset, row and offset of the top left corner first:
                // "2, 15, 4, 0, ..." gives column 2 and row 4 + 1 = 5. Shapes with fewer than four
                // numbers are passed over.
                const QStringList pieces = anchor->innerText().split(u',');
                if (pieces.size() < 4)
                    continue;
                const std::optional<qint64> column = strictInteger(QStringView(pieces[0]).trimmed());
                const std::optional<qint64> row = strictInteger(QStringView(pieces[2]).trimmed());
                if (column && row && *column >= 0)
                    shapeAnchors.insert(lastShapePiece(*shapeId), AnchorCell{*column, *row + 1});
            }
        }
    }
    for (const QString &id : std::as_const(_drawingIds)) {
        const QString drawingPath = _target(_sheetPath, id);
        const std::unique_ptr<XmlElement> document = _xml(drawingPath);
        // The three kinds of anchor in document order.
        std::vector<const XmlElement *> ordered;
        // An anchor is added before its children are visited, which gives document order; a
        // separate search for each kind would group them by kind. It is a std::function because
        // the lambda calls itself.
        const std::function<void(const XmlElement *)> visit = [&](const XmlElement *element) {
            for (const XmlElement::Node &node : element->content) {
                if (!node.element)
                    continue;
                const QString &name = node.element->name;
                if (name == u"oneCellAnchor" || name == u"twoCellAnchor" || name == u"absoluteAnchor")
                    ordered.push_back(node.element.get());
                visit(node.element.get());
            }
        };
        visit(document.get());
        for (const XmlElement *anchor : ordered) {
            // An absolute anchor is tied to no cell, so _add() drops its pictures.
            const std::optional<AnchorCell> cell = anchor->name == u"absoluteAnchor" ? std::nullopt : _anchorCell(anchor);
            if (cell) {
                for (const XmlElement *properties : anchor->descendants(u"cNvPr")) {
                    // Fills gaps only: a position already found, in a legacy drawing or an earlier
                    // anchor, is kept.
                    if (const std::optional<QString> shapeId = properties->attribute(u"id"); shapeId && !shapeAnchors.contains(*shapeId))
                        shapeAnchors.insert(*shapeId, *cell);
                }
            }
            for (const XmlElement *picture : anchor->descendants(u"pic")) {
                const XmlElement *properties = picture->firstDescendant(u"cNvPr");
                const std::optional<QString> pictureId = properties ? properties->attribute(u"id") : std::nullopt;
                // A picture that stands for an OLE object is just its preview, and taking it would
                // attach an image beside the object's own file. It is known by its own id or by
                // the spid of its compatExt, where "_x0000_s1025" matches the shapeId "1025".
                bool preview = pictureId && shapeIds.contains(*pictureId);
                for (const XmlElement *compat : picture->descendants(u"compatExt")) {
                    const std::optional<QString> spid = compat->attribute(u"spid");
                    preview = preview || (spid && shapeIds.contains(lastShapePiece(*spid)));
                }
                if (preview)
                    continue;
                const XmlElement *blip = picture->firstDescendant(u"blip");
                const std::optional<QString> embed = blip ? blip->attribute(u"embed") : std::nullopt;
                // A picture may have both an embedded copy and a link; it is refused as external
                // only when there is no copy.
                const bool linked = blip && blip->attribute(u"link").has_value();
                _add(cell, [this, embed, linked, drawingPath] {
                    if (!embed && linked)
                        throw FormatFailure(QStringLiteral("请嵌入图片本身，不能使用外部链接"));
                    return _target(drawingPath, embed);
                });
            }
        }
    }
    // An object's own anchor replaces whatever the drawings gave for its shape. This needs a pass
    // of its own, so that an object without an anchor can use the position of any object with the
    // same shapeId, even a later one.
    for (const auto &object : _oleObjects) {
        const std::optional<AnchorCell> own = _anchorCell(object.get());
        const std::optional<QString> shapeId = object->attribute(u"shapeId");
        if (own && shapeId)
            shapeAnchors.insert(*shapeId, *own);
    }
    for (const auto &object : _oleObjects) {
        std::optional<AnchorCell> cell = _anchorCell(object.get());
        const std::optional<QString> shapeId = object->attribute(u"shapeId");
        // An object still without a position keeps an empty cell and is dropped by _add().
        if (!cell && shapeId && shapeAnchors.contains(*shapeId))
            cell = shapeAnchors.value(*shapeId);
        const std::optional<QString> id = object->attribute(u"id");
        _add(cell, [this, id] { return _target(_sheetPath, id); });
    }
    QList<RowAttachments> rows;
    rows.reserve(qsizetype(_result.size()));
    for (RowAttachments &row : _result)
        rows.append(std::move(row));
    // The rows have been moved from, so the list and its index are emptied together. _attached
    // keeps its keys, so a second call would not deliver the same files again.
    _result.clear();
    _resultIndex.clear();
    return rows;
}

// Complete only after finish(), which adds the columns of drawings and OLE objects to those met by
// cell().
QList<int> SheetAttachments::ignoredImageColumns() const
{
    return QList<int>(_ignoredImageColumns.begin(), _ignoredImageColumns.end());
}

} // namespace quorvine::office_engine
