#pragma once

#include "finance/data/finance_flow_summary.h"

#include <QAbstractButton>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace quorvine::foundation {
class ActionButton;
class AppSpinner;
class ImageCache;
} // namespace quorvine::foundation

namespace quorvine::finance {

class ChannelBadge;
class ElidedText;
class FlowIcon;

//! One pooled item of a flows list: a flow's row, or the list's footer (a
//! progress indicator while more rows load, "重试加载" after an error).
//! A row is tappable only with a detail action; its "待设置" only with an
//! account action.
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

    static constexpr int iconSize = 38;
    static constexpr int horizontalInset = 20;
    static constexpr int verticalInset = 8;
    static inline const QString accountRefused = QStringLiteral("需要经营收支和渠道账号编辑权限");

    explicit FlowRow(const Context *context, QWidget *parent = nullptr);

    void bindFlow(const FinanceFlowSummary &flow);
    void bindFooter(Footer footer);
    const std::optional<FinanceFlowSummary> &flow() const { return _flow; }

    //! The natural widths of a flow's texts: what its layout at any width
    //! starts from, measured once for all the widths a list tries.
    struct TextWidths
    {
        int marker = 0;
        int amount = 0;
        int refund = 0;
        int account = 0;
        int paidAt = 0;
        QList<int> tags;
    };
    static TextWidths textWidthsOf(const FinanceFlowSummary &flow);

    //! The height of `flow`'s row at `width`, from the fonts alone.
    static int heightFor(const FinanceFlowSummary &flow, int width);
    //! The same from widths `textWidthsOf(flow)` measured before.
    static int heightFor(const FinanceFlowSummary &flow, const TextWidths &widths, int width);
    static int footerHeight(Footer footer);
    //! The widest the payment info may be at content width `width`.
    static int paymentInfoLimit(bool refund, int width);
    //! "收入流水 一月工资 123.45 元，查看详情".
    static QString announcement(const QString &sideText, const FinanceFlowSummary &flow);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Geometry;
    static Geometry arrange(const FinanceFlowSummary &flow, int width, const TextWidths &widths);
    void place();
    void restyle();
    QColor attentionColor() const;

    const Context *_context;
    std::optional<FinanceFlowSummary> _flow;
    //! `textWidthsOf(*_flow)`, measured when the flow is bound.
    TextWidths _textWidths;
    std::optional<Footer> _footer;

    FlowIcon *_icon = nullptr;
    QLabel *_uncategorized = nullptr;
    ElidedText *_title = nullptr;
    ChannelBadge *_channel = nullptr;
    ElidedText *_amount = nullptr;
    QLabel *_refund = nullptr;
    QAbstractButton *_account = nullptr;
    QLabel *_paidAt = nullptr;
    QList<QLabel *> _tags;
    foundation::AppSpinner *_spinner = nullptr;
    foundation::ActionButton *_retry = nullptr;
};

} // namespace quorvine::finance
