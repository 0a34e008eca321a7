/*
 * Shows the theme itself: its colour roles as labelled swatches, its text styles as sample lines,
 * and plain Qt input widgets under it. The colour and text builders read the current theme from
 * ThemeManager each time they run. As the gallery switches the theme before it calls a builder,
 * the same function gives a different picture for each theme. Keeping a theme or its colours
 * between runs would show stale values.
 */
#include "gallery_registry.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme_manager.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// A fixed 48 by 24 tile that paints its colour over a chequer, so an opaque colour hides the
// pattern completely and a translucent one lets it through. The colour is a copy and does not
// follow later theme changes.
class Swatch final : public QWidget
{
public:
    explicit Swatch(QColor color)
        : _color(std::move(color))
    {
        setFixedSize(48, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A chequer shows translucent roles as translucent.
        for (int x = 0; x < width(); x += 6)
            for (int y = 0; y < height(); y += 6)
                painter.fillRect(x, y, 6, 6, ((x + y) / 6) % 2 ? QColor(0xCCCCCC) : QColor(0xFFFFFF));
        // Drawn after the chequer and blended over it by the colour's alpha.
        painter.fillRect(rect(), _color);
        painter.setPen(QColor(0x888888));
        // A one-pixel outline drawn with drawRect reaches one pixel past the rectangle's width and
        // height. Shrinking it to 47 by 23 keeps the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor _color;
};

QLabel *label(const QString &text, const AppTextStyle &style)
{
    auto *result = new QLabel(text);
    // Without this QLabel guesses the format and could treat a text that looks like markup as rich
    // text.
    result->setTextFormat(Qt::PlainText);
    // The style is applied on top of the label's own font.
    result->setFont(style.font(result->font()));
    // A style may come without a colour; the label then keeps the one it has from the palette.
    // HexArgb writes #AARRGGBB, which keeps the alpha and is a form Qt style sheets understand.
    if (style.color)
        result->setStyleSheet(QStringLiteral("color: %1;").arg(style.color->name(QColor::HexArgb)));
    return result;
}

QWidget *colourRoles()
{
    const Theme &theme = ThemeManager::instance().theme();
    const ColorScheme &c = theme.colors;
    const QList<QPair<QString, QColor>> roles{
        {QStringLiteral("primary"), c.primary},
        {QStringLiteral("on-primary"), c.onPrimary},
        {QStringLiteral("secondary"), c.secondary},
        {QStringLiteral("on-secondary"), c.onSecondary},
        {QStringLiteral("error"), c.error},
        {QStringLiteral("on-error"), c.onError},
        {QStringLiteral("error container"), c.errorContainer},
        {QStringLiteral("on-error container"), c.onErrorContainer},
        {QStringLiteral("surface"), c.surface},
        {QStringLiteral("on-surface"), c.onSurface},
        {QStringLiteral("surface container highest"), c.surfaceContainerHighest},
        {QStringLiteral("on-surface variant"), c.onSurfaceVariant},
        {QStringLiteral("outline"), c.outline},
        {QStringLiteral("outline variant"), c.outlineVariant},
        {QStringLiteral("background"), c.background},
        {QStringLiteral("on-background"), c.onBackground},
        {QStringLiteral("page background"), theme.pageBackground},
        {QStringLiteral("divider"), theme.dividerColor},
    };
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    // Counts entries, not grid rows: two entries share a grid row, each taking a swatch column and
    // a text column. Entry 5 goes to grid row 2, columns 2 and 3, and the 18 roles fill nine rows.
    int row = 0;
    for (const auto &[name, color] : roles) {
        layout->addWidget(new Swatch(color), row / 2, (row % 2) * 2);
        layout->addWidget(label(name + QStringLiteral("  ") + color.name(QColor::HexArgb), theme.bodyMedium), row / 2,
                          (row % 2) * 2 + 1);
        ++row;
    }
    return grid;
}

// The first three lines use general text styles and the last two the dialog's own, so a change to
// the dialog theme shows up here as well.
QWidget *textStyles()
{
    const Theme &theme = ThemeManager::instance().theme();
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->addWidget(label(QStringLiteral("大标题 团队协作与数据分析 Title"), theme.titleLarge));
    layout->addWidget(label(QStringLiteral("正文 财务收支：业务管理 Body 0123456789"), theme.bodyMedium));
    layout->addWidget(label(QStringLiteral("标签 确认 取消 Label"), theme.labelLarge));
    layout->addWidget(label(QStringLiteral("对话框标题 确认操作"), theme.dialog.titleText));
    layout->addWidget(label(QStringLiteral("对话框内容 删除后无法恢复，是否继续？"), theme.dialog.contentText));
    return column;
}

QWidget *stockFields(bool focused, bool disabled)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    // Left empty so that the placeholder is visible, while the next field shows entered text.
    auto *line = new QLineEdit;
    line->setPlaceholderText(QStringLiteral("请输入用户名"));
    line->setMinimumWidth(280);
    auto *filled = new QLineEdit(QStringLiteral("已填写的内容"));
    auto *area = new QPlainTextEdit(QStringLiteral("多行文本\n第二行"));
    area->setFixedHeight(80);
    auto *check = new QCheckBox(QStringLiteral("记住我"));
    check->setChecked(true);
    // The enabled state is set on each widget and not on the column, so the column itself stays
    // enabled.
    for (QWidget *widget : QList<QWidget *>{line, filled, area, check}) {
        widget->setEnabled(!disabled);
        layout->addWidget(widget);
    }
    if (focused)
        filled->setAttribute(Qt::WA_MacShowFocusRect);
    return column;
}

} // namespace

QUORVINE_GALLERY_PAGE(theme)
{
    page.add(QStringLiteral("palette"), QStringLiteral("roles"), colourRoles);
    page.add(QStringLiteral("palette"), QStringLiteral("text-styles"), textStyles);
    page.add(QStringLiteral("stock-fields"), QStringLiteral("enabled"), [] { return stockFields(false, false); });
    page.add(QStringLiteral("stock-fields"), QStringLiteral("disabled"), [] { return stockFields(false, true); });
}
