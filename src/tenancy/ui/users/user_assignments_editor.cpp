/*
 * Edits a list of department and position pairs, each on a line with two dropdowns and a remove
 * button. _rows holds the state and the widgets follow it: adding, removing or choosing a
 * department changes a row, then refresh brings all lines up to date, and report hands the drafts
 * to the callback. A department held by one row is withheld from the others, which is why one
 * change concerns every line. Callbacks find their row by a lasting key, as indexes shift on
 * removal. The initial assignments are kept so that stored choices missing from the options can
 * still be offered.
 */
#include "tenancy/ui/users/user_assignments_editor.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"
#include "tenancy/models/organization_data.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

namespace quorvine::tenancy {

namespace {

using Choice = foundation::AppDropdownField<QString>;
// Added to the label only; the value of such a choice stays the stored id, so it can be kept and
// reported like the others.
const QString unavailable = QStringLiteral("（当前不可选）");
constexpr int rowGap = 18;
constexpr int choiceGap = 12;

QList<foundation::DropdownEntry<QString>> entriesOf(const QList<QPair<QString, QString>> &choices)
{
    QList<foundation::DropdownEntry<QString>> entries;
    entries.reserve(choices.size());
    for (const auto &[value, label] : choices)
        entries.append({value, label, {}, {}, std::nullopt});
    return entries;
}

std::optional<QString> textOf(const std::optional<foundation::DomainId> &id)
{
    return id ? std::optional<QString>(id->value()) : std::nullopt;
}

} // namespace

// The paths are computed from the member, as the options parameter has been moved from by then.
// This relies on _options being declared ahead of _paths.
UserAssignmentsEditor::UserAssignmentsEditor(OrganizationOptions options, QList<UserAssignment> initial,
                                             std::function<void(QList<AssignmentDraft>)> onChanged,
                                             QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _initial(std::move(initial))
    , _onChanged(std::move(onChanged))
    , _paths(departmentPaths(_options.departments()))
{
    setObjectName(QStringLiteral("user-assignments-editor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new foundation::ThemedLabel(QStringLiteral("部门任职"), QStringLiteral("user-assignments-label"),
                                                  [](const foundation::Theme &theme) { return theme.bodyMedium; }));
    header->addStretch(1);
    _add = foundation::AppButton::textButton(QStringLiteral("添加任职"), QStringLiteral("primary"));
    _add->setObjectName(QStringLiteral("add-assignment"));
    _add->setOnPressed([this] {
        // The press checks the limit and the enabled state itself, besides the button being
        // disabled by refresh.
        if (!_enabled || _rows.size() >= maxRows)
            return;
        // The new row is blank, and drafts skips rows without a department, so the report that
        // follows carries the same list as before.
        addRow(std::nullopt, std::nullopt);
        refresh();
        report();
    });
    header->addWidget(_add);
    column->addLayout(header);

    _gap = new QWidget;
    _gap->setFixedHeight(12);
    column->addWidget(_gap);
    _lines = new QVBoxLayout;
    _lines->setContentsMargins(0, 0, 0, 0);
    _lines->setSpacing(rowGap);
    column->addLayout(_lines);

    // One line per department: a user stored with a department twice keeps its first assignment there, as a
    // line offers no department another line holds (two lines of one department would both show blank).
    QSet<foundation::DomainId> shown;
    for (const UserAssignment &assignment : std::as_const(_initial)) {
        if (shown.contains(assignment.departmentId))
            continue;
        shown.insert(assignment.departmentId);
        addRow(assignment.departmentId, assignment.positionId);
    }
    // Construction ends with refresh and without report, so the callback is not run for the
    // initial rows. Their number is not cut to maxRows; at or above it the add button is merely
    // disabled.
    refresh();
}

UserAssignmentsEditor::~UserAssignmentsEditor() = default;

void UserAssignmentsEditor::setChangesEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    refresh();
}

QList<AssignmentDraft> UserAssignmentsEditor::drafts() const
{
    QList<AssignmentDraft> drafts;
    for (const Row &row : _rows) {
        // A row without a department is left out, while one that lacks only its position is passed
        // on with an empty position.
        if (row.departmentId)
            drafts.append({*row.departmentId, row.positionId});
    }
    return drafts;
}

void UserAssignmentsEditor::addRow(std::optional<foundation::DomainId> departmentId,
                                   std::optional<foundation::DomainId> positionId)
{
    Row row;
    // Keys only count up and are not reused after a removal, so a late callback of a removed line
    // finds no row and does nothing.
    row.key = _nextKey++;
    row.departmentId = std::move(departmentId);
    row.positionId = std::move(positionId);
    _rows.append(std::move(row));
    // Works on the row inside the list, since buildLine stores the widget pointers in it. The
    // other lines do not yet know of the new row, so callers follow up with refresh.
    buildLine(_rows.last());
}

UserAssignmentsEditor::Row *UserAssignmentsEditor::rowOf(int key)
{
    // The pointer leads into _rows and holds only until rows are added or removed.
    for (Row &row : _rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

int UserAssignmentsEditor::indexOf(int key) const
{
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).key == key)
            return static_cast<int>(i);
    }
    return -1;
}

// Matches by the department the row holds now, not by where the row came from. A new row set to a
// department the user had at first is treated as that stored assignment, with its position offered
// again.
const UserAssignment *UserAssignmentsEditor::storedOf(const Row &row) const
{
    if (!row.departmentId)
        return nullptr;
    for (const UserAssignment &assignment : _initial) {
        if (assignment.departmentId == *row.departmentId)
            return &assignment;
    }
    return nullptr;
}

QList<QPair<QString, QString>> UserAssignmentsEditor::departmentChoices(const Row &row) const
{
    QSet<foundation::DomainId> taken;
    for (const Row &other : _rows) {
        // The row's own department is not counted as taken, or its dropdown would lose its current
        // value. With departments A, B, C and rows on A and B, the first row is offered A and C.
        if (other.key != row.key && other.departmentId)
            taken.insert(*other.departmentId);
    }
    QList<QPair<QString, QString>> choices;
    bool storedOffered = false;
    const UserAssignment *stored = storedOf(row);
    for (const DirectoryEntry &department : _options.departments()) {
        if (stored && department.id == stored->departmentId)
            storedOffered = true;
        if (taken.contains(department.id))
            continue;
        choices.append({department.id.value(), _paths.value(department.id, department.name)});
    }
    // Keeps a stored department visible when the options lack it. As storedOf follows the current
    // department, this choice disappears once the row moves to another one.
    if (stored && !storedOffered)
        choices.append({stored->departmentId.value(), stored->departmentName + unavailable});
    return choices;
}

QList<QPair<QString, QString>> UserAssignmentsEditor::positionChoices(const Row &row) const
{
    QList<QPair<QString, QString>> choices;
    if (!row.departmentId)
        return choices;
    const UserAssignment *stored = storedOf(row);
    bool storedOffered = false;
    for (const DirectoryEntry &position : _options.positions()) {
        // Only positions directly under the chosen department are offered.
        if (position.parentId != row.departmentId)
            continue;
        if (stored && stored->positionId == position.id)
            storedOffered = true;
        choices.append({position.id.value(), position.name});
    }
    if (stored && stored->positionId && !storedOffered) {
        // A missing or blank stored name falls back to a general word, which gives "原职位（当前不可选）".
        // The name is dereferenced only after it has been found to hold text.
        const QString name = stored->positionName.value_or(QString()).trimmed().isEmpty()
                                 ? QStringLiteral("原职位")
                                 : *stored->positionName;
        choices.append({stored->positionId->value(), name + unavailable});
    }
    return choices;
}

void UserAssignmentsEditor::buildLine(Row &row)
{
    // Parented first, so that the choices join the enclosing form as they are placed.
    row.line = new QWidget(this);
    auto *line = new QHBoxLayout(row.line);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(choiceGap);

    foundation::AppDropdownFieldOptions<QString> department;
    department.initialValue = textOf(row.departmentId);
    // Remembered so that refresh can tell whether the choices have changed since they were last
    // set.
    row.offered = departmentChoices(row);
    department.items = entriesOf(row.offered);
    department.decoration.labelText = QStringLiteral("部门");
    department.validator = [](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value)
            return QStringLiteral("请选择部门");
        return std::nullopt;
    };
    // The callbacks capture the key and not the row, because the reference may no longer be valid
    // once the list changes.
    const int key = row.key;
    department.onChanged = [this, key](std::optional<QString> value) { chooseDepartment(key, std::move(value)); };
    row.department = new Choice(std::move(department));
    line->addWidget(row.department, 1);
    // Placed between the department and the remove button, as the first call appends the position
    // to the layout.
    rebuildPosition(row);

    row.remove = foundation::AppButton::iconButton(foundation::glyphs::close);
    row.remove->setIconSize(20);
    row.remove->setToolTip(QStringLiteral("移除此任职"));
    row.remove->setOnPressed([this, key] { removeRow(key); });
    line->addWidget(row.remove, 0, Qt::AlignTop);
    _lines->addWidget(row.line);
}

void UserAssignmentsEditor::rebuildPosition(Row &row)
{
    foundation::AppDropdownFieldOptions<QString> position;
    position.initialValue = textOf(row.positionId);
    position.items = entriesOf(positionChoices(row));
    position.decoration.labelText = QStringLiteral("职位");
    // An assignment stored without a position may stay that way; otherwise a position is required.
    // The answer is fixed for this dropdown, which fits because a change of department builds a
    // new one.
    const bool storedWithoutPosition = [&] {
        const UserAssignment *stored = storedOf(row);
        return stored && !stored->positionId;
    }();
    position.validator = [storedWithoutPosition](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value && !storedWithoutPosition)
            return QStringLiteral("请选择职位");
        return std::nullopt;
    };
    auto *fresh = new Choice(std::move(position));
    if (row.position) {
        auto *line = static_cast<QHBoxLayout *>(row.line->layout());
        // replaceWidget returns the old layout item, which the caller has to delete; the old
        // dropdown is a separate object and is deleted next.
        delete line->replaceWidget(row.position, fresh);
        // Gone at once: a hidden choice left in the form would still block its save.
        delete row.position;
    } else {
        static_cast<QHBoxLayout *>(row.line->layout())->addWidget(fresh, 1);
    }
    row.position = fresh;
}

void UserAssignmentsEditor::chooseDepartment(int key, std::optional<QString> value)
{
    Row *row = rowOf(key);
    if (!row || !_enabled || !value)
        return;
    const foundation::DomainId chosen(*value);
    // Choosing the same department again must not clear the position.
    if (row->departmentId == chosen)
        return;
    row->departmentId = chosen;
    // The position belongs to the former department. It is cleared before rebuildPosition, which
    // takes the initial value from the row.
    row->positionId.reset();
    rebuildPosition(*row);
    // Needed after the rebuild: the new position dropdown gets its object name and change callback
    // only here, and the other lines gain or lose a department.
    refresh();
    report();
}

void UserAssignmentsEditor::choosePosition(int key, std::optional<QString> value)
{
    Row *row = rowOf(key);
    if (!row || !_enabled)
        return;
    row->positionId = value ? std::optional<foundation::DomainId>(foundation::DomainId(*value)) : std::nullopt;
    // No refresh is needed, since a position has no effect on what the other lines offer.
    report();
}

void UserAssignmentsEditor::removeRow(int key)
{
    const int index = indexOf(key);
    if (index < 0 || !_enabled)
        return;
    // Fetched first, because removing the row from the list drops the pointer to its line.
    QWidget *line = _rows.at(index).line;
    // The choices leave the form at once; the line itself holds the button
    // whose click removes it, so it goes later.
    delete _rows.at(index).department;
    delete _rows.at(index).position;
    _rows.removeAt(index);
    _lines->removeWidget(line);
    // Out of the tree at once, so that its keys are gone; deleted later, as
    // the click that removes it may come from inside it.
    line->hide();
    line->setParent(nullptr);
    line->deleteLater();
    // Offers the freed department to the remaining lines, numbers them anew and may enable the add
    // button again.
    refresh();
    report();
}

void UserAssignmentsEditor::refresh()
{
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        Row &row = _rows[i];
        const QString index = QString::number(i);
        row.department->setObjectName(QStringLiteral("assignment-department-") + index);
        row.position->setObjectName(QStringLiteral("assignment-position-") + index + QLatin1Char('-')
                                    + (row.departmentId ? row.departmentId->value() : QString()));
        row.remove->setObjectName(QStringLiteral("remove-assignment-") + index);
        QList<QPair<QString, QString>> choices = departmentChoices(row);
        // The items are set again only when they differ, which leaves dropdowns untouched by the
        // change alone.
        if (choices != row.offered) {
            row.department->setItems(entriesOf(choices));
            row.offered = std::move(choices);
        }
        if (_enabled)
            row.department->setOnChanged([this, key = row.key](std::optional<QString> value) {
                chooseDepartment(key, std::move(value));
            });
        else
            row.department->setOnChanged({});
        // The position takes changes only once a department is chosen; before that it has no
        // choices to offer.
        if (_enabled && row.departmentId)
            row.position->setOnChanged([this, key = row.key](std::optional<QString> value) {
                choosePosition(key, std::move(value));
            });
        else
            row.position->setOnChanged({});
        row.remove->setEnabled(_enabled);
    }
    _add->setEnabled(_enabled && _rows.size() < maxRows);
    _gap->setVisible(!_rows.isEmpty());
}

void UserAssignmentsEditor::report()
{
    // The callback may be empty. When set, it gets the whole list each time, not just the row that
    // changed.
    if (_onChanged)
        _onChanged(drafts());
}

} // namespace quorvine::tenancy
