#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! Where the parts of the file-preview viewer go: the page in the middle,
//! the large arrows beside it, and below it the pager and the actions on one
//! band, or stacked when the page is too narrow for both side by side.
struct PreviewLayout
{
    //! Natural sizes of the parts; `content` answers the page's size within
    //! the largest box it may take.
    struct Input
    {
        QSizeF area;
        QSizeF actions;
        std::optional<QSizeF> pager;
        std::function<QSizeF(const QSizeF &maximum)> content;
    };

    QRectF content;
    QRectF previous; //!< empty without a pager
    QRectF next;     //!< empty without a pager
    QRectF pager;    //!< empty without a pager
    QRectF actions;
    bool stacked = false;

    static constexpr qreal arrowInset = 78;
    static constexpr qreal plainInset = 16;

    //! The largest box the content may take.
    static QSizeF contentMaximum(const Input &input);
    static PreviewLayout compute(const Input &input);
};

} // namespace quorvine::foundation
