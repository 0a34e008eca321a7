/*
 * Builds the read-only block of a user's assignments as a column of lines and paints each
 * assignment itself. The constructor pairs up the entries, turns a blank position into an empty
 * string and hands both names to an entry widget, which measures them in its size hint and later
 * draws them from the same fonts and gap. The texts are set once at construction, so showing other
 * assignments takes a new widget. The tooltip carries the full text that painting may cut.
 */
#include "tenancy/ui/users/user_assignments_value.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvine::tenancy {

namespace {

constexpr int fontPixels = 14;
constexpr int nameGap = 6;
constexpr int entryHeight = 22;

//! One assignment: the department name in bold, then the position name in
//! the secondary colour; both cut with an ellipsis, the department first.
class AssignmentEntry final : public QWidget
{
public:
    AssignmentEntry(QString department, QString position, QWidget *parent = nullptr)
        : QWidget(parent)
        , _department(std::move(department))
        , _position(std::move(position))
    {
        setObjectName(QStringLiteral("user-assignment-entry"));
        // With this policy the size hint is the widest the entry gets and it may shrink below
        // that, down to the zero width of minimumSizeHint; elision in paintEvent covers the
        // difference.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setMinimumWidth(0);
    }

    QSize sizeHint() const override
    {
        // Must measure with the fonts and gap that paintEvent uses, or names would be cut although
        // there is room. A department 50 wide and a position 40 wide give 50 + 6 + 40 + 1 = 97;
        // without a position the gap is dropped too, giving 51.
        int width = QFontMetrics(departmentFont()).horizontalAdvance(_department);
        if (!_position.isEmpty())
            width += nameGap + QFontMetrics(positionFont()).horizontalAdvance(_position);
        return {width + 1, entryHeight};
    }
    QSize minimumSizeHint() const override { return {0, entryHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const foundation::Theme &theme = foundation::AppPalette::forAppearance(this);
        QPainter painter(this);
        const QFontMetrics bold(departmentFont());
        // The department takes its full width first and the position gets what is left. With names
        // 50 and 40 wide, a width of 80 leaves the position 80 - 56 = 24 and cuts it, a width of
        // 54 drops it, and a width of 30 cuts the department as well.
        const int departmentWidth = qMin(bold.horizontalAdvance(_department), width());
        painter.setFont(departmentFont());
        painter.setPen(theme.textColor);
        painter.drawText(QRect(0, 0, departmentWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         bold.elidedText(_department, Qt::ElideRight, departmentWidth));
        const int left = departmentWidth + nameGap;
        if (_position.isEmpty() || left >= width())
            return;
        const QFontMetrics plain(positionFont());
        painter.setFont(positionFont());
        painter.setPen(theme.colors.onSurfaceVariant);
        painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         plain.elidedText(_position, Qt::ElideRight, width() - left));
    }

private:
    QFont departmentFont() const
    {
        QFont font = this->font();
        font.setPixelSize(fontPixels);
        font.setBold(true);
        return font;
    }
    QFont positionFont() const
    {
        QFont font = this->font();
        font.setPixelSize(fontPixels);
        return font;
    }

    QString _department;
    QString _position;
};

} // namespace

UserAssignmentsValue::UserAssignmentsValue(QList<UserAssignment> entries, QWidget *parent)
    : QWidget(parent)
    , _entries(std::move(entries))
{
    setObjectName(QStringLiteral("user-assignments-value"));
    auto *column = new QVBoxLayout(this);
    if (_entries.isEmpty()) {
        column->setContentsMargins(0, 0, 0, 0);
        return;
    }
    column->setContentsMargins(0, blockMargin, 0, blockMargin);
    column->setSpacing(lineSpacing);
    // Steps by two, and qMin stops the inner loop at the end of the list: five entries give lines
    // of 0 and 1, 2 and 3, and 4 alone.
    for (qsizetype first = 0; first < _entries.size(); first += 2) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("user-assignment-line"));
        auto *flow = new foundation::FlowLayout(line, entrySpacing, lineSpacing);
        for (qsizetype i = first; i < qMin(first + 2, _entries.size()); ++i) {
            const UserAssignment &entry = _entries.at(i);
            // A missing or whitespace-only position becomes empty, which the entry takes as having
            // none. The dereference is reached only when the optional holds visible text, and that
            // text is passed on untrimmed.
            const QString position = entry.positionName.value_or(QString()).trimmed().isEmpty()
                                         ? QString()
                                         : *entry.positionName;
            auto *item = new AssignmentEntry(entry.departmentName, position);
            item->setToolTip(foundation::escapedToolTip(entryText(entry)));
            flow->addWidget(item);
        }
        column->addWidget(line);
        _lines.append(line);
    }
}

QString UserAssignmentsValue::entryText(const UserAssignment &entry)
{
    // Trimming only decides whether a part counts; the part itself is added as stored. A blank
    // department with position "Lead" gives "Lead" without a leading blank, and two blank parts
    // give an empty string.
    QStringList parts;
    if (!entry.departmentName.trimmed().isEmpty())
        parts.append(entry.departmentName);
    if (!entry.positionName.value_or(QString()).trimmed().isEmpty())
        parts.append(*entry.positionName);
    return parts.join(QLatin1Char(' '));
}

} // namespace quorvine::tenancy
