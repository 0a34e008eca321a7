#pragma once

#include "finance/data/finance_flow_summary.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class ActionButton;
class AppSpinner;
class ImageCache;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FlowIcon;

//! One pooled item of a flows list: a flow's row, or the list's footer (a
//! progress indicator while more rows load, "重试加载" after an error).
//! A row is tappable only with a detail action; its "待设置" only with an
//! account action.
//!
//! A row draws its texts, tags and channel badge itself: the only widgets
//! on it are the icon and the account text's tap target. Each drawn text is
//! a `Label` with its key, shown text (cut with "…" and whole in the
//! tooltip when it does not fit) and accessible name; assistive tools see
//! the labels as the row's children.
class FlowRow : public QAbstractButton
{
    Q_OBJECT

public:
    //! What the footer shows.
    enum class Footer
    {
        loading,
        retry,
    };

    //! How the row draws a flow, taken from the card.
    struct Context
    {
        //! "收入" or "支出".
        QString sideText;
        QString retryKey;
        std::function<void(const FinanceFlowSummary &)> onDetail;
        std::function<void(const FinanceFlowSummary &)> onAccount;
        std::function<void()> onRetry;
        std::function<QString(const FinanceFlowSummary &)> iconUrl;
        foundation::ImageCache *images = nullptr;
    };

    //! What a drawn label shows of the flow.
    enum class Role
    {
        uncategorized,
        title,
        channel,
        amount,
        refund,
        account,
        paidAt,
        tag,
    };

    //! One text (or the channel badge, which has no text) the row draws.
    struct Label
    {
        Role role = Role::title;
        //! "finance-paid-at-7"; empty for the title, amount, refund and tags.
        QString key{};
        QString text{};
        //! What is drawn: `text`, or its start and "…" when it does not fit.
        QString shown{};
        QColor color{};
        QRect rect{};
        QString accessibleName{};

        bool elided() const { return shown != text; }
    };

    static constexpr int iconSize = 38;
    static constexpr int horizontalInset = 20;
    static constexpr int verticalInset = 8;
    static inline const QString accountRefused = QStringLiteral("需要经营收支和渠道账号编辑权限");

    explicit FlowRow(const Context *context, QWidget *parent = nullptr);

    void bindFlow(const FinanceFlowSummary &flow);
    void bindFooter(Footer footer);
    const std::optional<FinanceFlowSummary> &flow() const { return _flow; }

    //! The labels drawn now, in reading order; none for a footer.
    const QList<Label> &labels() const { return _labels; }
    //! The labels of `role`, in reading order.
    QList<Label> labels(Role role) const;
    //! The label keyed `key`, or null.
    const Label *label(const QString &key) const;
    //! The tooltip shown at `position`: a cut label's whole text.
    QString toolTipAt(const QPoint &position) const;

    //! The natural widths of a flow's texts, which the row's width does not change.
    struct Widths
    {
        int marker = 0;
        int amount = 0;
        int refund = 0;
        int account = 0;
        int paidAt = 0;
        QList<int> tags{};
    };
    static Widths widthsOf(const FinanceFlowSummary &flow);

    //! The height of `flow`'s row at `width`, from the fonts alone.
    static int heightFor(const FinanceFlowSummary &flow, int width);
    //! The same from widths measured before.
    static int heightFor(const FinanceFlowSummary &flow, const Widths &widths, int width);
    static int footerHeight(Footer footer);
    //! The widest the payment info may be at content width `width`.
    static int paymentInfoLimit(bool refund, int width);
    //! "收入流水 一月工资 123.45 元，查看详情".
    static QString announcement(const QString &sideText, const FinanceFlowSummary &flow);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Geometry;
    struct Drawn
    {
        QStaticText text;
        QPoint origin;
    };
    static Geometry arrange(const FinanceFlowSummary &flow, const Widths &widths, int width);
    void rebuildLabels();
    void place();
    void restyle();
    QColor attentionColor() const;
    void setKeys();
    //! Draws the labels into `_picture`.
    void paintPicture();

    const Context *_context;
    std::optional<FinanceFlowSummary> _flow;
    std::optional<Footer> _footer;
    QList<Label> _labels;
    Widths _widths;
    //! The prepared texts of `_labels`, one each (empty for the badge).
    QList<Drawn> _drawn;
    //! The width `_labels` were placed at; -1 when they must be placed again.
    int _placedWidth = -1;
    bool _light = true;
    //! The labels drawn once, shown by every paint until they change.
    QPixmap _picture;
    bool _pictureValid = false;

    FlowIcon *_icon = nullptr;
    QAbstractButton *_account = nullptr;
    foundation::AppSpinner *_spinner = nullptr;
    foundation::ActionButton *_retry = nullptr;
};

} // namespace quorvine::finance
