#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace quorvine::foundation {
class AppButton;
class CollapsibleSection;
class InputErrorText;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! A section of the flow filter: a tile that starts expanded, titled with
//! its count ("（已选 2）" or "（全部）") and "清空" while something is
//! chosen, over its error, a progress indicator until its content arrives,
//! or the content scrolling within `maxHeight`.
class FilterSection : public QWidget
{
    Q_OBJECT

public:
    FilterSection(const QString &title, const QString &clearKey, int maxHeight, std::function<void()> onClear,
                  QWidget *parent = nullptr);

    void setCount(int count);
    //! Shown instead of anything else while set.
    void setError(std::optional<QString> error);
    //! Takes `content` over, replacing the one before; null: loading.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    //! The title line as read: "项目分类（已选 1）".
    QString titleText() const;
    foundation::AppButton *clearButton() const { return _clear; }

private:
    void sync();

    QString _title;
    int _count = 0;
    std::optional<QString> _error;
    QLabel *_titleLabel;
    QLabel *_countLabel;
    foundation::AppButton *_clear;
    foundation::CollapsibleSection *_section;
    QStackedLayout *_pages = nullptr;
    foundation::InputErrorText *_errorText = nullptr;
    QWidget *_loading = nullptr;
    QScrollArea *_scroller = nullptr;
    QPointer<QWidget> _content;
};

} // namespace quorvine::finance
