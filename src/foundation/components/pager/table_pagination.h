#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {

class AppButton;
class AppTextField;
class PageSizeMenu;

//! The pager under a paged list ("table-pagination-content"): "共 N 条",
//! previous and next, the typed page number ("table-page-input") over the
//! page count ("table-total-pages") in "table-page-position", and the
//! page-size menu. It keeps no paging state: the screen passes its view
//! model's page, page size, total and busy flag, and binds the two
//! callbacks to the view model's page and page-size changes.
class TablePagination : public QWidget
{
    Q_OBJECT

public:
    explicit TablePagination(QWidget *parent = nullptr);

    //! A changed page, page size or total replaces whatever is typed in the
    //! page input.
    void setState(qint64 page, int pageSize, qint64 total, bool busy);
    qint64 page() const { return _page; }
    int pageSize() const { return _pageSize; }
    qint64 total() const { return _total; }
    bool busy() const { return _busy; }
    qint64 pageCount() const { return pageCountFor(_total, _pageSize); }

    void setOnPageChanged(std::function<void(qint64)> onPageChanged) { _onPageChanged = std::move(onPageChanged); }
    void setOnPageSizeChanged(std::function<void(int)> onPageSizeChanged);

    //! Runs the typed page number: clamps it to the pages, or falls back to
    //! the current page when it is no integer; asks only for another page.
    void jump();

    //! ceil(total / pageSize), at least 1; a negative total counts as 0 and a
    //! page size below 1 gives 1.
    static qint64 pageCountFor(qint64 total, int pageSize);
    //! The page a typed `text` leads to: an integer (blanks around it and a
    //! sign allowed, ASCII digits only, saturating) clamped to [1, pageCount],
    //! else `page`.
    static qint64 jumpTarget(const QString &text, qint64 page, qint64 pageCount);

    PageSizeMenu *pageSizeMenu() const { return _sizeMenu; }

private:
    void sync();
    void applyScale();

    qint64 _page = 1;
    int _pageSize = 10;
    qint64 _total = 0;
    bool _busy = false;
    std::function<void(qint64)> _onPageChanged;
    QLabel *_totalLabel = nullptr;
    AppButton *_previous = nullptr;
    AppButton *_next = nullptr;
    QWidget *_position = nullptr;
    AppTextField *_input = nullptr;
    QLabel *_pageCount = nullptr;
    PageSizeMenu *_sizeMenu = nullptr;
};

} // namespace quorvine::foundation
