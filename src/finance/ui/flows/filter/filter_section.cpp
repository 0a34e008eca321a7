/*
 * Frames one filter section: a title with its count, a clear button, and a body that shows an
 * error, a spinner or the content. The setters store their part of the state and then call sync,
 * which alone picks the visible page and the heading text. The content sits in a scroll area that
 * follows its height up to a limit, so a short section takes little room and a long one scrolls.
 */
#include "finance/ui/flows/filter/filter_section.h"

#include "finance/ui/sheet_colors.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/panels/collapsible_section.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

namespace {

//! As tall as its content, up to its maximum height; scrolls beyond.
class BoundedScroll final : public QScrollArea
{
public:
    explicit BoundedScroll(int limit)
        : _limit(limit)
    {
    }

    // Call after setWidget: both fit and the event filter look at the scroll area's current
    // widget, and before that there is none to measure.
    void watch(QWidget *content)
    {
        content->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt posts a LayoutRequest when the content's layout is invalidated, for example when a
        // group inside expands, so the height is taken again then.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            fit();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void fit()
    {
        // With a limit of 240, content 180 high gives 180 and content 500 high gives 240 with
        // scrolling.
        if (widget())
            setFixedHeight(std::min(_limit, widget()->sizeHint().height()));
    }

    int _limit;
};

} // namespace

FilterSection::FilterSection(const QString &title, const QString &clearKey, int maxHeight,
                             std::function<void()> onClear, QWidget *parent)
    : QWidget(parent)
    , _title(title)
{
    auto *heading = new QWidget;
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(0);
    _titleLabel = new QLabel(title);
    _titleLabel->setTextFormat(Qt::PlainText);
    headingRow->addWidget(_titleLabel);
    _countLabel = new QLabel;
    _countLabel->setTextFormat(Qt::PlainText);
    QFont small = _countLabel->font();
    small.setPixelSize(12);
    _countLabel->setFont(small);
    QPalette muted = _countLabel->palette();
    muted.setColor(QPalette::WindowText, AppPalette::of(this).colors.onSurfaceVariant);
    _countLabel->setPalette(muted);
    headingRow->addWidget(_countLabel);
    headingRow->addStretch(1);

    _clear = AppButton::textButton(QStringLiteral("清空"), QStringLiteral("primary"));
    _clear->setObjectName(clearKey);
    _clear->setOnPressed(std::move(onClear));

    // The pages are made before the tile, whose content factory runs at once
    // since the tile starts expanded.
    auto *body = new QWidget;
    // The order in which pages are added is their index in sync: 0 error, 1 loading, 2 content.
    _pages = new QStackedLayout(body);
    auto *errorBox = new QWidget;
    auto *errorColumn = new QVBoxLayout(errorBox);
    errorColumn->setContentsMargins(12, 12, 12, 12);
    _errorText = new InputErrorText;
    errorColumn->addWidget(_errorText);
    _pages->addWidget(errorBox);
    _loading = new QWidget;
    _loading->setFixedHeight(80);
    auto *loadingRow = new QHBoxLayout(_loading);
    auto *spinner = new AppSpinner;
    spinner->setDiameter(18);
    spinner->setStrokeWidth(2);
    spinner->setColor(AppPalette::of(this).colors.primary);
    loadingRow->addWidget(spinner, 0, Qt::AlignCenter);
    _pages->addWidget(_loading);
    _scroller = new BoundedScroll(maxHeight);
    _scroller->setFrameShape(QFrame::NoFrame);
    _scroller->setWidgetResizable(true);
    _scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroller->viewport()->setAutoFillBackground(false);
    // The console's style sheet fills scroll areas; the sheet's colours show through here.
    _scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    _scroller->setContentsMargins(6, 6, 6, 6);
    _pages->addWidget(_scroller);

    CollapsibleSection::Options options;
    options.title = heading;
    options.trailing = _clear;
    options.initiallyExpanded = true;
    options.dividerIndent = 12;
    options.radius = 10;
    options.minimumHeaderHeight = 44;
    options.background = SheetColors::of(this).group;
    options.content = [body] { return body; };
    _section = new CollapsibleSection(std::move(options));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_section);
    // The background was passed to the section as a plain colour, so it is set again whenever the
    // appearance watcher fires.
    WorkspaceAppearance::watch(this, [this] { _section->setBackground(SheetColors::of(this).group); });
    sync();
}

void FilterSection::setCount(int count)
{
    _count = count;
    sync();
}

void FilterSection::setError(std::optional<QString> error)
{
    _error = std::move(error);
    sync();
}

void FilterSection::setContent(QWidget *content)
{
    if (_content && _content != content) {
        // takeWidget hands the old holder back to us. The old content is its child and goes with
        // it, and deleteLater lets any event still being handled there finish first.
        QWidget *old = _scroller->takeWidget();
        if (old)
            old->deleteLater();
    }
    _content = content;
    if (content) {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(6, 6, 6, 6);
        column->setSpacing(0);
        // Reparents the content into the new holder. When the same widget is set again, this moves
        // it out of the old holder before setWidget deletes that one, so the content survives.
        column->addWidget(content);
        column->addStretch(1);
        holder->setAutoFillBackground(false);
        _scroller->setWidget(holder);
        // The cast holds because the constructor creates the scroller as a BoundedScroll.
        static_cast<BoundedScroll *>(_scroller)->watch(holder);
        _scroller->updateGeometry();
    }
    sync();
}

QString FilterSection::titleText() const
{
    return _titleLabel->text() + _countLabel->text();
}

// An error wins over everything, then missing content means loading. The content stays in place
// behind an error, so clearing the error brings it back without a rebuild.
void FilterSection::sync()
{
    // A count of 3 reads "（已选 3）"; at zero nothing is narrowed, so the text says all and the clear
    // button is hidden.
    _countLabel->setText(_count > 0 ? QStringLiteral("（已选 ") + QString::number(_count) + QStringLiteral("）")
                                    : QStringLiteral("（全部）"));
    _clear->setVisible(_count > 0);
    if (_error) {
        _errorText->setText(*_error);
        _pages->setCurrentIndex(0);
    } else if (!_content) {
        _pages->setCurrentIndex(1);
    } else {
        _pages->setCurrentIndex(2);
    }
}

} // namespace quorvine::finance
