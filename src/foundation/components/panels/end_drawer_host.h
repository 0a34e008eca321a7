#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {

//! A page frame with one drawer on its end side: the page fills the frame,
//! an open drawer of a given width with square corners covers its end, and
//! the rest of the page is dimmed black at 30 %. Escape and a click on the
//! dim close the drawer only while closing is enabled; back never closes
//! it (the root navigator offers it the step first, and it takes it).
class EndDrawerHost : public QWidget
{
    Q_OBJECT

public:
    static inline const QString dimKey = QStringLiteral("end-drawer-dim");
    static inline const QString panelKey = QStringLiteral("end-drawer-panel");

    //! Takes ownership of `page`.
    explicit EndDrawerHost(QWidget *page, QWidget *parent = nullptr);
    ~EndDrawerHost() override;

    QWidget *page() const { return _page; }

    //! Opens the drawer `width` wide on `key`. Content is built by `build`
    //! only when the drawer is not already open on that key; content of
    //! another key is replaced (and deleted).
    void open(const QString &key, int width, const std::function<QWidget *()> &build);
    //! Closes the drawer and deletes its content.
    void close();
    bool isOpen() const { return _content; }
    //! The key the drawer is open on, or an empty text.
    QString openKey() const { return isOpen() ? _key : QString(); }
    QWidget *content() const { return _content; }
    int drawerWidth() const { return _width; }

    //! Whether Escape and the dim close the drawer (its close action is enabled).
    void setCloseEnabled(bool enabled) { _closeEnabled = enabled; }
    bool closeEnabled() const { return _closeEnabled; }

signals:
    void opened(const QString &key);
    void closed(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    bool takeStep(bool escape);
    void holdNavigatorBack();

    QWidget *_page;
    QWidget *_dim;
    QWidget *_panel;
    QPointer<QWidget> _content;
    QString _key;
    int _width = 0;
    bool _closeEnabled = true;
};

} // namespace quorvine::foundation
