#pragma once

#include "foundation/components/fields/input_decorator.h"
#include "foundation/ui/app_text_style.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {

class AppButton;
class AppTextField;

//! Everything an `AppSearchField` is built with.
struct AppSearchFieldOptions
{
    //! Called with the text on Enter and on the search button, with "" on clear.
    std::function<void(const QString &)> onSearch;
    QString hint;
    QString initialText;
    //! Key of the inner text field; its buttons carry the key followed by
    //! "-clear" and "-submit".
    QString fieldKey;
    bool enabled = true;
    //! Cuts typing and pastes; no counter is ever shown.
    std::optional<int> maxLength;
    bool showClear = true;
    //! Dense and borderless, with the buttons after the field in one row.
    bool compact = false;
    std::optional<AppTextStyle> style;
    std::optional<InputDecoration> decoration;
    std::optional<QColor> iconColor;
    QString searchLabel = QStringLiteral("搜索");
};

//! A one-line search input with a search button and a clear button shown
//! while there is text. Searching is explicit: typing alone runs nothing.
class AppSearchField : public QWidget
{
    Q_OBJECT

public:
    explicit AppSearchField(AppSearchFieldOptions options = {}, QWidget *parent = nullptr);

    QString text() const;
    //! Replaces the text; searches nothing.
    void setText(const QString &text);
    void setFieldEnabled(bool enabled);
    bool fieldEnabled() const { return _options.enabled; }
    void setOnSearch(std::function<void(const QString &)> onSearch) { _options.onSearch = std::move(onSearch); }

    AppTextField *textField() const { return _field; }
    AppButton *clearButton() const { return _clear; }
    AppButton *searchButton() const { return _search; }

    //! Runs the search with the current text.
    void search();
    //! Empties the field and searches once with "".
    void clear();

private:
    void sync();
    void restyleIcons();

    AppSearchFieldOptions _options;
    AppTextField *_field = nullptr;
    AppButton *_clear = nullptr;
    AppButton *_search = nullptr;
};

} // namespace quorvine::foundation
