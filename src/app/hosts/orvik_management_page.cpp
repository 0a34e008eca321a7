/*
 * Puts several configuration kinds on one page. The constructor makes a model for each kind, all
 * over one list cache, starts their first loads and builds a header row with a tab per kind. A tab
 * press reaches select(), which records the kind and has buildView() make a new view over the
 * model that was kept. The header row is a single widget that moves from view to view. remove()
 * does its work once, whether it is called directly or by the destructor.
 */
#include "app/hosts/orvik_management_page.h"

#include "authorization/access_snapshot.h"
#include "foundation/components/tabs/app_segmented_tabs.h"
#include "foundation/ui/flow_layout.h"

namespace quorvine::app {

using projects::OrvikConfigurationKind;

OrvikManagementPage::OrvikManagementPage(projects::ModelConfigurationServices &services,
                                         const authorization::AccessSnapshot &snapshot, QWidget *header,
                                         QWidget *parent)
    : ModulePageHost(parent)
    , _services(services)
    , _cache(services.createListCache())
{
    const bool canRead = snapshot.allows(QStringLiteral("DEVELOP_MANAGEMENT_ORVIK.READ"));
    const bool canWrite = snapshot.allows(QStringLiteral("DEVELOP_MANAGEMENT_ORVIK.WRITE"));
    for (OrvikConfigurationKind kind : projects::orvikConfigurationKinds()) {
        projects::OrvikConfigurationArguments arguments;
        arguments.kind = kind;
        arguments.canRead = canRead;
        arguments.canWrite = canWrite;
        // The page keeps ownership and the models get a bare pointer, so they must be disposed
        // before _cache is destroyed; remove(), called in the destructor, sees to that.
        arguments.cache = _cache.get();
        _models.insert(kind, adopt(services.createConfigurationModel(std::move(arguments))));
    }
    // A second pass, so that the models of all kinds exist before the first load starts.
    for (OrvikConfigurationKind kind : projects::orvikConfigurationKinds())
        startLoad(services.initializeConfigurationModel(*_models.value(kind)), "model configuration first load");

    _headerRow = new QWidget(this);
    _headerRow->setObjectName(QStringLiteral("orvik-configuration-header"));
    auto *row = new foundation::FlowLayout(_headerRow, 12, 12);
    row->setContentsMargins(0, 0, 0, 0);
    if (header)
        row->addWidget(header);
    auto *tabs = new foundation::AppSegmentedTabs<int>(_headerRow);
    tabs->setObjectName(QStringLiteral("orvik-configuration-kinds"));
    // The tabs know only ints: each kind is cast to int here and cast back in the change callback
    // below.
    QList<std::pair<int, QString>> items;
    for (OrvikConfigurationKind kind : projects::orvikConfigurationKinds())
        items.append({static_cast<int>(kind), projects::orvikConfigurationKindLabel(kind)});
    tabs->setItems(items);
    tabs->setSelected(static_cast<int>(_selected));
    tabs->setBoxSize(tabSize);
    tabs->setFontWeights(400, 500);
    tabs->setOnChanged([this](int kind) { select(static_cast<OrvikConfigurationKind>(kind)); });
    row->addWidget(tabs);
    _tabs = tabs;
    buildView();
}

OrvikManagementPage::~OrvikManagementPage()
{
    // The qualified name says what a virtual call in a destructor does anyway: it runs this
    // class's version. If the page was removed earlier, the call returns at once.
    OrvikManagementPage::remove();
}

void OrvikManagementPage::remove()
{
    if (_removed)
        return;
    _removed = true;
    // The cache is shared by both view models: cleared before either is disposed.
    if (_cache)
        _cache->clear();
    disposeModels();
}

void OrvikManagementPage::select(OrvikConfigurationKind kind)
{
    if (kind == _selected)
        return;
    _selected = kind;
    // select() can also be called from code with no tab pressed, so the tabs are brought into line
    // here. The cast holds because the constructor stores an AppSegmentedTabs<int> in _tabs.
    static_cast<foundation::AppSegmentedTabs<int> *>(_tabs)->setSelected(static_cast<int>(kind));
    buildView();
}

void OrvikManagementPage::buildView()
{
    // The header row outlives the view it sits in: take it back before the
    // old view is deleted.
    _headerRow->setParent(this);
    // value() yields null for a kind without a model and the result is dereferenced, so _selected
    // has to be one of the kinds the constructor went through.
    QWidget *view = _services.createConfigurationView(*_models.value(_selected), _headerRow);
    view->setObjectName(QStringLiteral("orvik-configuration-") + projects::orvikConfigurationKindCode(_selected));
    setView(view);
}

} // namespace quorvine::app
