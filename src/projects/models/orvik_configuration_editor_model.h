#pragma once

#include "foundation/json.h"
#include "foundation/view_models/resource_view_model.h"
#include "projects/data/orvik_configuration_item.h"
#include "projects/data/repositories/orvik_configuration_repository.h"
#include "projects/models/orvik_configuration_kind.h"
#include "projects/models/route_node_draft.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvine::projects {

class OrvikConfigurationListCache;

//! The values of the configuration editor: a model definition (only ever
//! edited) or a route chain (edited or created), and the models that chain
//! nodes may call, which it loads. `validate` turns the values into the
//! configuration the list view model sends, or the messages of every field.
class OrvikConfigurationEditorModel : public foundation::ResourceViewModel<QList<OrvikConfigurationItem>>
{
    Q_OBJECT

public:
    using Node = std::shared_ptr<RouteNodeDraft>;
    static constexpr int maxNodes = 100;

    //! `item` is none only for a new route chain; `cache` (the page's, for
    //! route chains) and `repository` must outlive the model. A stored node
    //! lacking a required key fails with its reader's FormatFailure.
    OrvikConfigurationEditorModel(OrvikConfigurationRepository &repository, OrvikConfigurationKind kind,
                                  std::optional<OrvikConfigurationItem> item,
                                  OrvikConfigurationListCache *cache = nullptr, QObject *parent = nullptr);

    OrvikConfigurationKind kind() const { return _kind; }
    const std::optional<OrvikConfigurationItem> &item() const { return _item; }

    // Edited directly by the editor screen, which repaints on its own.
    QString name;
    QString reasoning;
    QString webSearch;
    QString count;
    QString bytes;
    QString allBytes;
    //! Ordered sets: the screen keeps each value once.
    QStringList capabilities;
    QStringList files;

    //! In execution order; nodes are told apart by identity.
    const QList<Node> &nodes() const { return _nodes; }

    //! Below 100 nodes, appends a default node and notifies.
    void addNode();
    //! With more than one node, removes `node` and notifies.
    void removeNode(const Node &node);
    //! Moves the node at `from` to its final position `to` and notifies.
    void reorderNode(int from, int to);
    //! A different provider clears the model and both switches.
    void selectNodeProvider(const Node &node, const QString &provider);
    //! The first loaded model of `modelKey`; its reasoning support sets the
    //! switch unless it is "OPTIONAL". A key of no loaded model changes nothing.
    void selectNode(const Node &node, const QString &modelKey);

    //! The configuration object, or FieldFailures with the messages in order.
    foundation::Json validate() const;

    //! Every model of the service for the chain nodes, pages of 100 read in
    //! turn: each page must echo its number ("模型列表分页响应无效"), an empty
    //! page ends the list, and a repeated id keeps its first copy.
    static QCoro::Task<QList<OrvikConfigurationItem>> readModels(OrvikConfigurationRepository *repository);

protected:
    QCoro::Task<QList<OrvikConfigurationItem>> fetch() override;

private:
    foundation::Json validateModel(FieldMessages &messages, const QString &trimmed) const;
    foundation::Json validateChain(FieldMessages &messages, const QString &trimmed) const;

    OrvikConfigurationRepository &_repository;
    OrvikConfigurationListCache *_cache;
    OrvikConfigurationKind _kind;
    std::optional<OrvikConfigurationItem> _item;
    QList<Node> _nodes;
};

} // namespace quorvine::projects
