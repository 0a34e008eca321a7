#pragma once

#include "finance/data/finance_related_flow.h"
#include "foundation/async/scheduler.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {
class AppButton;
class CascadeMenu;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! Where the related-records menu may stand: shifted left by `offset` from
//! the anchor's right edge, and at most `maximum` in size.
struct RelatedMenuPlacement
{
    QPoint offset;
    QSize maximum;

    friend bool operator==(const RelatedMenuPlacement &, const RelatedMenuPlacement &) = default;
};

//! The menu ends at the anchor's right edge or the inner area's, whichever is
//! further left, grows to the left, and never leaves the inner area below the
//! anchor; neither side exceeds 320. Both rectangles in one coordinate system.
RelatedMenuPlacement relatedMenuPlacement(const QRect &anchor, const QRect &innerArea);

//! "查看关联记录": the button and its hover menu of a flow's related records.
//! Pointer entry or a click opens it; 200 ms after the pointer left both
//! button and menu it closes. A row shows the title (two lines at most) over
//! "收入 ¥12.50 · 2026-03-15 10:00:00"; a pick closes the menu first.
class RelatedRecordsMenu : public QWidget
{
    Q_OBJECT

public:
    //! `innerArea` answers the dialog's inner area in window coordinates.
    RelatedRecordsMenu(QList<FinanceRelatedFlow> records, std::function<QRect()> innerArea,
                       std::function<void(const foundation::DomainId &)> onPick,
                       foundation::Scheduler *scheduler = nullptr, QWidget *parent = nullptr);

    foundation::AppButton *button() const { return _button; }
    foundation::CascadeMenu *menu() const { return _menu; }
    //! The detail line of a record's row.
    static QString detailOf(const FinanceRelatedFlow &record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void measure();

    std::function<QRect()> _innerArea;
    foundation::AppButton *_button = nullptr;
    foundation::CascadeMenu *_menu = nullptr;
    RelatedMenuPlacement _placement{QPoint(), QSize(320, 320)};
};

} // namespace quorvine::finance
