#pragma once

#include "foundation/view_models/resource_view_model.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <concepts>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvine::foundation {

class AppSpinner;
class ErrorToastListener;

//! What a resource body shows; see `ResourceBody`.
class ResourceBodyBase : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { Spinner, Nothing, Content };

    Shown shown() const { return _shown; }
    //! Whether the spinner moves (only while the view model loads).
    bool spinnerAnimating() const;
    QWidget *content() const { return _content; }
    QWidget *spinner() const { return _spinnerBox; }
    bool retainData() const { return _retainData; }
    //! Whether the content stays on display while a load runs; a view model
    //! whose loads differ in this hands it in before the body updates.
    void setRetainData(bool retainData);
    //! How often the content was built; a reload of the same data builds nothing.
    int buildCount() const { return _builds; }

protected:
    struct State
    {
        bool hasData = false;
        bool loading = false;
        bool hasError = false;
    };

    ResourceBodyBase(ChangeNotifier *viewModel, std::function<std::optional<QString>()> error, bool retainData,
                     QWidget *parent);

    virtual State readState() const = 0;
    //! Whether the content built last still stands for the current data.
    virtual bool contentIsCurrent() const = 0;
    //! Builds content for the current data and remembers what it was built from.
    virtual QWidget *buildContent() = 0;
    //! Brings existing content up to date with the current data.
    virtual void updateContent(QWidget *content) = 0;
    virtual void forgetContent() = 0;

    //! Reads the view model and shows the spinner, nothing or the content.
    void sync();

private:
    void setContent(QWidget *content);

    QPointer<ChangeNotifier> _viewModel;
    QVBoxLayout *_layout;
    QWidget *_spinnerBox;
    AppSpinner *_moving;
    QWidget *_still;
    QPointer<QWidget> _content;
    ErrorToastListener *_errors;
    Shown _shown = Shown::Nothing;
    bool _retainData;
    int _builds = 0;
};

//! The body of a page or dialog over a `ResourceViewModel`: a spinner while
//! the first load runs (still after a failed one), nothing while it is
//! empty, the content once there is data, and each new error as a toast.
//!
//! The content is built once per data identity: a reload that brings the
//! same data (equal values, or the same `identity`) keeps the built widgets,
//! so typed text and scroll positions survive it; `updater`, when given,
//! brings them up to date with changed data of the same identity.
template<typename T>
class ResourceBody : public ResourceBodyBase
{
public:
    using Builder = std::function<QWidget *(const T &)>;
    using Identity = std::function<QVariant(const T &)>;
    using Updater = std::function<void(QWidget *, const T &)>;

    ResourceBody(ResourceViewModel<T> *viewModel, Builder builder, bool retainData = false,
                 QWidget *parent = nullptr)
        : ResourceBodyBase(viewModel, [viewModel = QPointer<ResourceViewModel<T>>(viewModel)] {
              return viewModel ? viewModel->error() : std::optional<QString>();
          }, retainData, parent)
        , _viewModel(viewModel)
        , _builder(std::move(builder))
    {
        sync();
    }

    //! Content is rebuilt only when the identity of the data changes.
    void setIdentity(Identity identity)
    {
        _identity = std::move(identity);
        // Content already built stands for the identity of the data it was
        // built from: setting the identity right after construction must not
        // build the same screen a second time.
        if (_builtFrom)
            _builtIdentity = _identity ? _identity(*_builtFrom) : QVariant();
        sync();
    }
    void setUpdater(Updater updater)
    {
        _updater = std::move(updater);
        sync();
    }

protected:
    State readState() const override
    {
        if (!_viewModel)
            return {};
        return {_viewModel->data().has_value(), _viewModel->loading(), _viewModel->error().has_value()};
    }

    bool contentIsCurrent() const override
    {
        if (!_viewModel || !_builtFrom)
            return false;
        const std::optional<T> data = _viewModel->data();
        if (!data)
            return false;
        if (_identity)
            return _identity(*data) == _builtIdentity;
        if constexpr (std::equality_comparable<T>)
            return *data == *_builtFrom;
        else
            return false; // nothing tells the data apart: never keep content built from older data
    }

    QWidget *buildContent() override
    {
        const std::optional<T> data = _viewModel ? _viewModel->data() : std::nullopt;
        if (!data || !_builder)
            return nullptr;
        _builtFrom = data;
        _builtIdentity = _identity ? _identity(*data) : QVariant();
        return _builder(*data);
    }

    void updateContent(QWidget *content) override
    {
        const std::optional<T> data = _viewModel ? _viewModel->data() : std::nullopt;
        if (!data)
            return;
        if (_updater)
            _updater(content, *data);
        _builtFrom = data;
    }

    void forgetContent() override
    {
        _builtFrom.reset();
        _builtIdentity = QVariant();
    }

private:
    QPointer<ResourceViewModel<T>> _viewModel;
    Builder _builder;
    Identity _identity;
    Updater _updater;
    std::optional<T> _builtFrom;
    QVariant _builtIdentity;
};

} // namespace quorvine::foundation
