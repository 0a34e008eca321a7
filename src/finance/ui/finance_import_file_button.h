#pragma once

#include <QAbstractButton>
#include <QString>

#include <optional>

class QLabel;
class QVariantAnimation;

namespace quorvine::foundation {
class AppSpinner;
class GlyphIcon;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! The large clickable area of the import dialog that picks files and sums up
//! the pick: a badge (spinner while busy, a document once files are named, an
//! upload cloud before), the names or "选择文件", and a caption.
class FinanceImportFileButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int hoverDurationMs = 160;

    explicit FinanceImportFileButton(QWidget *parent = nullptr);

    //! Empty names: nothing picked yet. `entryCount` none: no plan.
    void setState(const QString &fileNames, std::optional<qsizetype> entryCount, bool busy);

    QString titleText() const;
    QString captionText() const;
    bool captionShown() const;
    bool busy() const { return _busy; }
    //! How far the hover look has come, 0 to 1.
    qreal hoverProgress() const { return _hover; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void animateHover(bool on);
    void restyle();
    void elideTitle();

    QString _fileNames;
    bool _busy = false;
    qreal _hover = 0;
    QWidget *_badge;
    foundation::GlyphIcon *_icon;
    foundation::AppSpinner *_spinner;
    QLabel *_title;
    QLabel *_caption;
    QVariantAnimation *_hoverAnimation;
};

} // namespace quorvine::finance
