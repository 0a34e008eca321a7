#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorvine::foundation {

//! A developer aid wrapped around the workspace content. While active, a
//! barrier covers the content with a cross-hair cursor and takes every mouse
//! event, except over the one pass-through control (the toggle that switches
//! picking off); a double click outlines the innermost control under the
//! pointer and copies the source location of the nearest control at or above
//! it that the resolver knows, walking up to the content root.
class SourceElementPicker : public QWidget
{
    Q_OBJECT

public:
    //! A control's source location ("src/…/file.cpp:12"), or none when it was
    //! not created by the console's own code.
    using Resolver = std::function<std::optional<QString>(const QWidget *)>;

    static QString promptText() { return QStringLiteral("双击控件，复制源码位置"); }
    static QString noSourceText() { return QStringLiteral("此位置没有可定位的项目源码"); }

    explicit SourceElementPicker(QWidget *parent = nullptr);
    ~SourceElementPicker() override;

    //! Owned; always shown. A previous content is deleted.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    //! Every switch clears the outline and brings the prompt back.
    void setActive(bool active);
    bool active() const { return _active; }
    void setResolveSource(Resolver resolver);
    //! The control that keeps its mouse events while picking; it may live
    //! anywhere inside the content.
    void setPassThrough(QWidget *control);

    QString statusText() const;
    //! The outline, in this widget's coordinates.
    std::optional<QRect> highlight() const { return _highlight; }
    //! Increased by every pick, every switch and every loss of the picked control.
    quint64 generation() const { return _generation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void statusChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SourcePickerBarrier;

    void pick(QPoint globalPosition);
    std::optional<QString> sourceAt(QWidget *target) const;
    void setStatus(const QString &text);
    void reset();
    void follow(QWidget *target);
    void unfollow();
    void refreshHighlight();
    void lose();
    void watchPassThrough();
    void updateMask();
    void layoutOverlays();

    QPointer<QWidget> _content;
    QWidget *_barrier;
    QWidget *_highlightBox;
    QLabel *_status;
    bool _active = false;
    Resolver _resolve;
    QPointer<QWidget> _passThrough;
    QList<QPointer<QWidget>> _passChain;
    QPointer<QWidget> _target;
    QList<QPointer<QWidget>> _targetChain;
    QMetaObject::Connection _targetDestroyed;
    std::optional<QRect> _highlight;
    quint64 _generation = 0;
};

} // namespace quorvine::foundation
