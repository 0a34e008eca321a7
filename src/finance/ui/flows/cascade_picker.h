#pragma once

#include "finance/ui/flows/cascade_item.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {
class CascadeMenu;
class InputDecorator;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! What a `CascadePicker` shows and offers.
struct CascadePickerSettings
{
    //! Makes the control before the shown value; none: nothing.
    std::function<QWidget *(QWidget *parent)> leading{};
    //! The whole value on as many lines as it takes; else two at most.
    bool fullText = false;
    //! The key of the field's tappable area.
    QString key{};
    QString title{};
    QString shownValue{};
    QString managementLabel{};
    QList<CascadeItem> items{};
    //! None: the field is inert.
    std::function<void(const QString &value)> onSelect{};
    //! None: no management link.
    std::function<void()> onManage{};
};

//! A form field showing the current choice of a tree; a tap opens a cascade
//! menu where a leaf is chosen by a click, a parent opens its children on
//! hover or Right and is chosen by a click on its label, and the management
//! link leads to the tree's own screen. It keeps no choice of its own.
class CascadePicker : public QWidget
{
    Q_OBJECT

public:
    explicit CascadePicker(CascadePickerSettings settings, QWidget *parent = nullptr);

    //! A rebuild with new data or a new choice; an open menu closes.
    void setSettings(CascadePickerSettings settings);
    const CascadePickerSettings &settings() const { return _settings; }

    //! A select callback and at least one item or the management link.
    bool interactive() const;
    void openMenu();
    foundation::CascadeMenu *menu() const { return _menu; }
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int naturalWidth() const;
    int hintHeight() const;
    void sync();
    void toggleMenu();

    CascadePickerSettings _settings;
    foundation::InputDecorator *_box = nullptr;
    QLabel *_value = nullptr;
    QPointer<QWidget> _leading;
    foundation::CascadeMenu *_menu = nullptr;
};

} // namespace quorvine::finance
