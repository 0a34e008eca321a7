#pragma once

#include <QList>
#include <QWidget>

#include <optional>

namespace quorvine::analytics {

//! The height of one line of text: "Ag输入0123" laid out in `context`'s font,
//! at `pixelSize` when given, under the text scale, times `lineHeight` when
//! given.
qreal aiTextLineHeight(const QWidget *context, std::optional<int> pixelSize = std::nullopt,
                       std::optional<qreal> lineHeight = std::nullopt);

//! Placeholder lines of text: each line one text line high with a bar of
//! 0.6 of it, the width factors taken in turn. Without a count it fills the
//! height of the window it is shown in.
class AiSkeletonTextLines final : public QWidget
{
public:
    //! `widths` must not be empty.
    AiSkeletonTextLines(QList<qreal> widths, std::optional<int> lines = std::nullopt,
                        std::optional<int> pixelSize = std::nullopt, std::optional<qreal> lineHeight = std::nullopt,
                        QWidget *parent = nullptr);

    //! The widths of the output and prompt placeholders.
    static QList<qreal> paragraphWidths();

    int lineCount() const;
    qreal lineHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<qreal> _widths;
    std::optional<int> _lines;
    std::optional<int> _pixelSize;
    std::optional<qreal> _lineHeight;
};

} // namespace quorvine::analytics
