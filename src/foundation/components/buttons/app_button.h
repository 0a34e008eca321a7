#pragma once

#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/buttons/interaction_states.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

#include <functional>
#include <optional>

namespace quorvine::foundation {

class AppSpinner;

//! Size limits of an icon button.
struct ButtonConstraints
{
    QSize minimum;
    QSize maximum;
};

//! The colours of a button in one state, after the caller's style.
struct ButtonLook
{
    QColor foreground;
    QColor background;
    QColor overlay;
    QColor border; //!< transparent: no border
};

//! The one button of the console. Six colour types ("default", "primary",
//! "success", "info", "warning", "danger"), three presentations chosen by the
//! factory (framed `AppButton(...)`, bare `textButton`, `iconButton`), plain
//! and round variants and a loading state.
//!
//! The action is `clicked()` / `setOnPressed`. A button with neither (or
//! disabled with `setEnabled(false)`) shows the disabled look; a loading
//! button shows a spinner over invisible content and ignores input.
class AppButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Presentation { Normal, Text, Icon };

    //! The six type names in their canonical order.
    static const QStringList &types();
    //! Throws `InvalidArgument` (name "type") for a name outside `types()`.
    static QString validatedType(const QString &type);
    //! The colour of a type; "default" is the theme's on-surface colour.
    static QColor typeColor(const QString &type, bool dark);

    //! A framed button with a text (the normal presentation).
    explicit AppButton(const QString &text, const QString &type = QStringLiteral("default"),
                       QWidget *parent = nullptr);
    //! A bare text button.
    static AppButton *textButton(const QString &text, const QString &type = QStringLiteral("default"),
                                 QWidget *parent = nullptr);
    //! An icon button drawing a glyph of the material icon font.
    static AppButton *iconButton(char32_t glyph, const QString &type = QStringLiteral("default"),
                                 QWidget *parent = nullptr);
    //! An icon button showing a picture (a resource path, ":/..." or
    //! "assets/..." under the compiled assets) at `size` by `size`, with no
    //! padding and exactly that size: the rail's buttons.
    static AppButton *imageButton(const QString &imagePath, int size = 40,
                                  const QString &type = QStringLiteral("default"), QWidget *parent = nullptr);
    ~AppButton() override;

    Presentation presentation() const { return _presentation; }
    QString type() const { return _type; }
    void setType(const QString &type);
    bool plain() const { return _plain; }
    void setPlain(bool plain);
    bool round() const { return _round; }
    void setRound(bool round);
    bool loading() const { return _loading; }
    void setLoading(bool loading);
    //! Takes the keyboard focus when first shown.
    void setAutofocus(bool autofocus);
    const std::optional<AppButtonStyle> &buttonStyle() const { return _style; }
    void setButtonStyle(std::optional<AppButtonStyle> style);
    //! Forces interaction states on top of the real ones (the states
    //! controller); used for looks that follow an outside state.
    void setForcedStates(InteractionStates states);
    void setIconSize(std::optional<int> size);
    //! Icon presentation only.
    void setPadding(std::optional<QMargins> padding);
    //! Icon presentation only.
    void setConstraints(std::optional<ButtonConstraints> constraints);
    //! A glyph of the material icon font drawn before the text (or alone).
    void setGlyph(std::optional<char32_t> glyph);
    std::optional<char32_t> glyph() const { return _glyph; }
    //! A picture drawn in the icon box instead of a glyph; empty: none.
    void setImage(const QString &imagePath);
    QString image() const { return _imagePath; }
    //! Sets the action and enables the button; an empty function disables it.
    void setOnPressed(std::function<void()> action);

    //! Whether the operator can press it: enabled and not loading.
    bool interactive() const;
    //! The current interaction states (real and forced).
    InteractionStates states() const;
    //! The computed look in `states`, the caller's style merged over it.
    ButtonLook lookFor(const InteractionStates &states) const;
    ButtonLook look() const { return lookFor(states()); }
    //! The effective style (computed defaults with the caller's style over them).
    AppButtonStyle effectiveStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppButton(Presentation presentation, const QString &text, const QString &type, QWidget *parent);
    AppButtonStyle computedStyle() const;
    bool dark() const;
    void restyle();

    Presentation _presentation;
    QString _type;
    bool _plain = false;
    bool _round = false;
    bool _loading = false;
    bool _autofocus = false;
    bool _autofocusDone = false;
    std::optional<AppButtonStyle> _style;
    InteractionStates _forced;
    std::optional<int> _iconSize;
    std::optional<QMargins> _padding;
    std::optional<ButtonConstraints> _constraints;
    std::optional<char32_t> _glyph;
    QString _imagePath;
    QPixmap _image;
    std::function<void()> _action;
    AppSpinner *_spinner = nullptr;
};

} // namespace quorvine::foundation
