/*
 * Switches one area between a spinner, nothing and built content. `sync()` makes the choice from
 * `readState()`, and runs when the view model signals a change or when data retention is switched.
 * For content it asks `contentIsCurrent()` whether to update the existing widget or build a new
 * one. Whenever the data is gone, the content is dropped and `forgetContent()` clears what the
 * subclass remembered about it.
 */
#include "foundation/components/panels/resource_body.h"

#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QPainter>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::foundation {

namespace {

constexpr int indicatorSize = 36;
constexpr qreal indicatorStroke = 4;

// The indicator at rest, after a failed first load: the same arc, not moving.
class StillIndicator final : public QWidget
{
public:
    explicit StillIndicator(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(indicatorSize, indicatorSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(AppPalette::of(this).colors.primary, indicatorStroke);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        // Half the stroke lies outside the arc's path, so the 36 pixel square is inset by 4 / 2 =
        // 2 on each side, leaving a 32 pixel circle whose stroke is not clipped.
        const qreal inset = indicatorStroke / 2;
        // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and, the span
        // being negative, runs 270 degrees clockwise to nine o'clock.
        painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 90 * 16, -270 * 16);
    }
};

} // namespace

// Does not call `sync()`, because `readState()` is still pure virtual here; the subclass makes the
// first call once its own members are set.
ResourceBodyBase::ResourceBodyBase(ChangeNotifier *viewModel, std::function<std::optional<QString>()> error,
                                   bool retainData, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _layout(new QVBoxLayout(this))
    , _spinnerBox(new QWidget(this))
    , _moving(new AppSpinner(_spinnerBox))
    , _still(new StillIndicator(_spinnerBox))
    , _errors(new ErrorToastListener(this, viewModel, std::move(error)))
    , _retainData(retainData)
{
    setObjectName(QStringLiteral("resource-body"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _spinnerBox->setObjectName(QStringLiteral("resource-body-spinner"));
    _spinnerBox->setAccessibleName(QStringLiteral("正在加载"));
    auto *centre = new QVBoxLayout(_spinnerBox);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(_moving, 0, Qt::AlignCenter);
    centre->addWidget(_still, 0, Qt::AlignCenter);
    _moving->setDiameter(indicatorSize);
    _moving->setStrokeWidth(indicatorStroke);
    _layout->addWidget(_spinnerBox, 1);
    _spinnerBox->hide();
    if (viewModel)
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    WorkspaceAppearance::watch(this, [this] { _moving->setColor(AppPalette::of(this).colors.primary); });
    _moving->setColor(AppPalette::of(this).colors.primary);
}

bool ResourceBodyBase::spinnerAnimating() const
{
    // `isHidden()` tells whether the spinner itself was hidden, so the answer also holds while the
    // window is not on screen.
    return _shown == Shown::Spinner && !_moving->isHidden();
}

void ResourceBodyBase::setRetainData(bool retainData)
{
    if (_retainData == retainData)
        return;
    _retainData = retainData;
    sync();
}

void ResourceBodyBase::sync()
{
    const State state = readState();
    // Without data, a load or an error brings the spinner; with data, only a load without
    // retention does. Data plus an error and no load therefore keeps showing the content.
    const bool spinner = (!state.hasData && (state.loading || state.hasError))
        || (state.hasData && state.loading && !_retainData);
    if (spinner) {
        _shown = Shown::Spinner;
        _moving->setVisible(state.loading);
        _still->setVisible(!state.loading);
        _spinnerBox->show();
        // The content stays built under the spinner, so a reload of the same
        // data gives back the very widgets the operator was working in.
        if (_content)
            _content->hide();
        // `_content` is cleared by hand because `deleteLater()` leaves the widget, and so the
        // QPointer, alive until the event loop runs.
        if (!state.hasData && _content) {
            _content->deleteLater();
            _content = nullptr;
            forgetContent();
        }
        return;
    }
    _spinnerBox->hide();
    if (!state.hasData) {
        _shown = Shown::Nothing;
        if (_content) {
            _content->deleteLater();
            _content = nullptr;
            forgetContent();
        }
        return;
    }
    _shown = Shown::Content;
    try {
        // `_content` is null on the first build, after the data was gone, or when the widget was
        // destroyed elsewhere; each leads to a build.
        if (_content && contentIsCurrent()) {
            updateContent(_content);
        } else {
            QWidget *fresh = buildContent();
            ++_builds;
            setContent(fresh);
        }
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "resource body content failed:" << failure.what();
    }
    if (_content)
        _content->show();
}

void ResourceBodyBase::setContent(QWidget *content)
{
    if (_content) {
        // Taken out of the layout at once, since the old widget outlives this call and would share
        // the space with the new one.
        _layout->removeWidget(_content);
        _content->deleteLater();
    }
    _content = content;
    if (content) {
        content->setParent(this);
        _layout->addWidget(content, 1);
    }
}

} // namespace quorvine::foundation
