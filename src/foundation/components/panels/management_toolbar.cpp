/*
 * Builds a flow row of the caller's own controls, a search field, a search button and an action
 * button, and passes searches and clicks on to the callbacks in `_options`. The constructor
 * decides which of the last three exist; an absent one stays a null pointer, which the later
 * methods test for. The enabled flag lives in `_options`: `sync()` copies it to the controls, and
 * the two button callbacks read it again when pressed.
 */
#include "foundation/components/panels/management_toolbar.h"

#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/ui/flow_layout.h"

namespace quorvine::foundation {

namespace {

constexpr int gap = 12;

} // namespace

ManagementToolbar::ManagementToolbar(ManagementToolbarOptions options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("management-toolbar"));
    auto *row = new FlowLayout(this, gap, gap);
    row->setContentsMargins(0, 0, 0, 0);
    row->setRowAlignment(FlowLayout::RowAlignment::Start);
    row->setCrossAlignment(FlowLayout::CrossAlignment::Center);
    // Null entries are skipped; `std::as_const` keeps the loop from detaching the list.
    for (QWidget *control : std::as_const(_options.leading)) {
        if (control)
            row->addWidget(control);
    }

    if (_options.showSearch) {
        AppSearchFieldOptions search;
        search.onSearch = [this](const QString &keyword) {
            if (_options.onSearch)
                _options.onSearch(keyword);
        };
        search.hint = _options.searchHint;
        search.initialText = _options.initialKeyword;
        search.fieldKey = _options.searchKey;
        search.enabled = _options.enabled;
        search.maxLength = _options.maxSearchLength;
        search.showClear = true;
        search.compact = false;
        _field = new AppSearchField(std::move(search));
        _field->setFixedSize(280, 40);
        row->addWidget(_field);
        if (_options.showSearchButton) {
            _searchButton = new AppButton(QStringLiteral("搜索"));
            _searchButton->setObjectName(_options.searchKey + QStringLiteral("-button"));
            _searchButton->setFixedSize(96, 40);
            _searchButton->setOnPressed([this] {
                // Submits what the field holds at the moment of the click, whatever was reported
                // before.
                if (_options.enabled && _options.onSearch && _field)
                    _options.onSearch(_field->text());
            });
            row->addWidget(_searchButton);
        }
    }

    if (_options.onAction) {
        _action = new ActionButton(_options.actionLabel, [this] {
            if (_options.enabled && _options.onAction)
                _options.onAction();
        }, QStringLiteral("default"), true, false);
        // Named after `searchKey` even without a search field: the default key gives
        // "management-search-action".
        _action->setObjectName(_options.searchKey + QStringLiteral("-action"));
        _action->setFixedSize(96, 40);
        row->addWidget(_action);
    }
    sync();
}

void ManagementToolbar::setInitialKeyword(const QString &keyword)
{
    // Compared with the last keyword passed, not with the text: after passing "a" and typing "ab",
    // passing "a" again changes nothing, while passing "b" replaces the text.
    const bool changed = keyword != _options.initialKeyword;
    _options.initialKeyword = keyword;
    if (changed && _field && keyword != _field->text())
        _field->setText(keyword);
}

void ManagementToolbar::setToolbarEnabled(bool enabled)
{
    _options.enabled = enabled;
    sync();
}

QString ManagementToolbar::keyword() const
{
    return _field ? _field->text() : QString();
}

void ManagementToolbar::sync()
{
    // Leading controls are not touched here, so their enabled state stays with the caller.
    if (_field)
        _field->setFieldEnabled(_options.enabled);
    if (_searchButton)
        _searchButton->setEnabled(_options.enabled);
    if (_action)
        _action->setEnabled(_options.enabled);
}

} // namespace quorvine::foundation
