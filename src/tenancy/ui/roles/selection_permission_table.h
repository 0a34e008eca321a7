#pragma once

#include "tenancy/models/selection_data.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quorvine::foundation {
class FixedHeaderScrollArea;
class ModelCheckBox;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

class SelectionViewModel;

//! The modules of one `SelectionData` as rows that open onto their
//! permissions and sub-modules, with a checkbox per permission and a
//! three-state checkbox per module group. Every module starts closed; the
//! open set lives as long as the table.
class SelectionPermissionTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 720;
    static constexpr int moduleColumnWidth = 280;
    static constexpr int actionColumnWidth = 96;
    static constexpr int indentPerLevel = 20;
    static constexpr int arrowPlace = 24;
    static constexpr int minimumRowHeight = 52;

    SelectionPermissionTable(SelectionViewModel *viewModel, SelectionData data, QWidget *parent = nullptr);

    const QSet<QString> &expanded() const { return _expanded; }
    //! Opens or closes `node`.
    void toggleNode(const QString &node);
    //! Codes of the module rows shown now, top to bottom.
    QStringList shownModules() const { return _shownModules; }
    foundation::FixedHeaderScrollArea *area() const { return _area; }

    static QString moduleKey(const QString &node) { return QStringLiteral("permission-module-") + node; }
    static QString summaryKey(const QString &node) { return QStringLiteral("permission-summary-") + node; }
    static QString groupKey(const QString &node) { return QStringLiteral("permission-group-selection-") + node; }
    static QString itemKey(const QString &code) { return QStringLiteral("permission-selection-") + code; }
    //! The summary of a node: its group's item names, or (with children) its
    //! own items' names followed by its children's labels, joined by "、".
    static QString summaryOf(const SelectionData &data, const QString &node);

private:
    void rebuild();
    QWidget *moduleRow(const QString &node, int depth);
    QWidget *permissionRow(const SelectionItem &item);
    void sync();

    QPointer<SelectionViewModel> _viewModel;
    SelectionData _data;
    QSet<QString> _expanded;
    QStringList _shownModules;
    foundation::FixedHeaderScrollArea *_area = nullptr;
    QWidget *_rows = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QHash<QString, QPointer<foundation::ModelCheckBox>> _groupBoxes;
    QHash<QString, QPointer<foundation::ModelCheckBox>> _itemBoxes;
    QHash<QString, QPointer<QWidget>> _itemNames;
};

} // namespace quorvine::tenancy
