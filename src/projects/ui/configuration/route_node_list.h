#pragma once

#include "projects/data/orvik_configuration_item.h"
#include "projects/models/route_node_draft.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace quorvine::foundation {
class AppButton;
class AppTextField;
class ActionButton;
class InputErrorText;
class ToggleSwitch;
template<typename T>
class AppDropdownField;
} // namespace quorvine::foundation

namespace quorvine::projects {

class OrvikConfigurationEditor;

//! What the node cards of one editor offer, built once from the loaded
//! models: the enabled chat models by provider and every model by key, so a
//! card's options cost what it shows, not the size of the model list.
class RouteModelOptions
{
public:
    struct Option
    {
        QString value;
        QString label;
    };

    RouteModelOptions() = default;
    explicit RouteModelOptions(const QList<OrvikConfigurationItem> &models);

    //! The providers of the offered models in list order, the node's own last.
    QStringList providers(const RouteNodeDraft &node) const;
    //! The offered models of the node's provider: model key and label.
    QList<Option> models(const RouteNodeDraft &node) const;

private:
    struct Model
    {
        QString provider;
        QString key;
        QString label;
        bool offered = false; //!< enabled, with the chat capability
    };
    //! The model the node points to when it is not offered anyway, or -1.
    int extra(const RouteNodeDraft &node) const;

    QList<Model> _models;
    QStringList _providers;
    QList<int> _providerFirst; //!< list position of each provider's first offered model
    QHash<QString, QList<int>> _byProvider;
    QHash<QString, int> _byKey;
};

//! One node of the chain: the drag handle, provider and model selects, the
//! attempts, the delete button and five items, laid out by the card's width.
class RouteNodeCard : public QWidget
{
    Q_OBJECT

public:
    enum class Layout { Wide, NarrowTwo, NarrowOne };
    static constexpr int narrowBelow = 700;
    static constexpr int twoColumnsFrom = 360;
    static constexpr int itemGap = 16;

    RouteNodeCard(OrvikConfigurationEditor *editor, std::shared_ptr<RouteNodeDraft> node, QWidget *parent = nullptr);

    const std::shared_ptr<RouteNodeDraft> &node() const { return _node; }
    int position() const { return _position; }
    //! Options, values, errors and enabled states for `position` of `count`.
    void sync(int position, int count, const RouteModelOptions &options);
    Layout layoutMode() const { return _mode; }
    static Layout layoutFor(int width);
    //! The five items' width at a card width: (W − (c − 1) × 16) ÷ c.
    static qreal itemWidth(int width);
    QLabel *handle() const { return _handle; }
    QList<QWidget *> items() const { return _items; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange(Layout mode);
    QWidget *nodeSwitch(const QString &label, foundation::ToggleSwitch *control, foundation::InputErrorText *error);
    foundation::AppTextField *field(const QString &label, QString *target, const QString &suffix);
    QString prefix() const { return QStringLiteral("node.") + QString::number(_position); }

    QPointer<OrvikConfigurationEditor> _editor;
    std::shared_ptr<RouteNodeDraft> _node;
    int _position = -1;
    Layout _mode = Layout::Wide;
    bool _arranged = false;
    QGridLayout *_grid = nullptr;
    QLabel *_handle = nullptr;
    foundation::AppDropdownField<QString> *_provider = nullptr;
    foundation::AppDropdownField<QString> *_model = nullptr;
    foundation::AppTextField *_attempts = nullptr;
    foundation::AppButton *_remove = nullptr;
    foundation::ToggleSwitch *_reasoning = nullptr;
    foundation::ToggleSwitch *_webSearch = nullptr;
    foundation::InputErrorText *_reasoningError = nullptr;
    foundation::InputErrorText *_webSearchError = nullptr;
    QList<std::pair<QString, foundation::AppTextField *>> _fields; //!< error suffix, field
    QList<QWidget *> _items;
};

//! The cards of a chain's nodes, reordered by dragging a handle, with the
//! route message and "添加节点" under them. Cards are kept per node object
//! across changes. The drag is the list's own mouse tracking: past the
//! platform's drag distance a picture of the card follows the pointer and
//! the drop moves the node; Escape or a lost mouse cancels. A drag step
//! moves the picture and the gap mark only; no card is rebuilt.
class RouteNodeList : public QWidget
{
    Q_OBJECT

public:
    explicit RouteNodeList(OrvikConfigurationEditor *editor, QWidget *parent = nullptr);
    ~RouteNodeList() override;

    //! Brings the cards up to date with the editor's nodes and models.
    void sync();
    QList<RouteNodeCard *> cards() const { return _order; }
    bool isDragging() const { return _drag.has_value(); }
    //! The index the dragged card would land on now.
    std::optional<int> dropIndex() const { return _drag ? std::optional<int>(_drag->target) : std::nullopt; }
    //! Whether handles can drag now.
    bool canDrag() const;

    // The steps of a drag, also driven by the handles' mouse events.
    bool pressHandle(int index, const QPointF &global);
    void moveTo(const QPointF &global);
    void release(const QPointF &global);
    void cancelDrag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drag
    {
        int from = 0;
        int target = 0;
        qreal grab = 0; //!< pointer's offset into the card
    };
    struct Press
    {
        int index = 0;
        QPointF global;
    };
    void startDrag(const QPointF &global);
    int targetAt(qreal y) const;

    QPointer<OrvikConfigurationEditor> _editor;
    QVBoxLayout *_cardsColumn = nullptr;
    QWidget *_cardsBox = nullptr;
    QHash<const RouteNodeDraft *, RouteNodeCard *> _cards;
    QList<RouteNodeCard *> _order;
    RouteModelOptions _options;
    std::optional<QList<OrvikConfigurationItem>> _indexedModels;
    foundation::InputErrorText *_routeError = nullptr;
    foundation::ActionButton *_add = nullptr;
    std::optional<Press> _press;
    std::optional<Drag> _drag;
    QPointer<QLabel> _picture;
    QPointer<QWidget> _gapMark;
    bool _filtering = false;
};

} // namespace quorvine::projects
