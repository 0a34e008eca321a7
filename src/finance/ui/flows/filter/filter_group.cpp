/*
 * Joins a three-state box and a bold title into the header of a collapsible section. The box does
 * not change itself here: a toggle asks the owner to select or clear the whole branch, and the
 * state follows when the owner calls setCounts with new numbers.
 */
#include "finance/ui/flows/filter/filter_group.h"

#include "foundation/components/panels/collapsible_section.h"
#include "foundation/components/toggles/model_check_box.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

FilterGroup::FilterGroup(const QString &stem, const QString &label, std::function<void(bool)> onChange,
                         std::function<QWidget *()> children, ExpansionMemory *memory, QWidget *parent)
    : QWidget(parent)
    , _onChange(std::move(onChange))
{
    // The stem "category-12" gives the box the key "finance-filter-category-12"; the expander and
    // the memory entry add their suffixes to it.
    const QString key = QStringLiteral("finance-filter-") + stem;
    _box = new ModelCheckBox;
    _box->setObjectName(key);
    _box->setFixedSize(36, 36);
    _box->setAccessibleName(QStringLiteral("全选") + label);
    _box->setOnToggle([this] {
        // Anything short of full asks for all: 2 of 5 sends true, 5 of 5 sends false. The counts
        // must therefore be current.
        if (_onChange)
            _onChange(_selected != _total);
    });

    auto *title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, AppPalette::of(this).colors.onSurface);
    title->setPalette(palette);

    CollapsibleSection::Options options;
    options.title = title;
    options.leading = _box;
    options.content = std::move(children);
    options.key = key + QStringLiteral("-expand");
    options.memoryKey = key + QStringLiteral("-group");
    options.memory = memory;
    options.minimumHeaderHeight = 40;
    options.headerStartInset = 0;
    options.headerEndInset = 6;
    options.contentIndent = 26;
    _section = new CollapsibleSection(std::move(options));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_section);
}

void FilterGroup::setCounts(int selected, int total)
{
    _selected = selected;
    _total = total;
    // Zero is tested first, so an empty branch, 0 of 0, shows as unticked and not as ticked. The
    // empty optional is the mixed state.
    if (selected <= 0)
        _box->setState(false);
    else if (selected >= total)
        _box->setState(true);
    else
        _box->setState(std::nullopt);
}

} // namespace quorvine::finance
