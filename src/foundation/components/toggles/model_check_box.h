#pragma once

#include <QCheckBox>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! A checkbox that shows its model's state and never changes it by itself:
//! a click (or Space) only calls `onToggle`, and the owner sets the new
//! state once the model changed. State none shows the mixed mark, which Qt's
//! own click cycle would otherwise step through.
class ModelCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit ModelCheckBox(QWidget *parent = nullptr);

    //! True ticked, false empty, none mixed.
    void setState(std::optional<bool> state);
    std::optional<bool> state() const;
    //! None disables the box.
    void setOnToggle(std::function<void()> onToggle);
    //! Enabled only with a toggle action and `usable`.
    void setUsable(bool usable);

protected:
    void nextCheckState() override;
    //! The whole box answers a click, not only its indicator.
    bool hitButton(const QPoint &pos) const override;
    //! The indicator in the theme's colours: the style's own box has no
    //! visible edge on a dark surface.
    void paintEvent(QPaintEvent *event) override;

private:
    void syncEnabled();

    std::function<void()> _onToggle;
    bool _usable = true;
};

} // namespace quorvine::foundation
