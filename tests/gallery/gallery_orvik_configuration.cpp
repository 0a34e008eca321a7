/*
 * Builds the gallery samples for the configuration lists, the model and route chain editors and
 * the price section. SampleConfiguration answers from JSON held in memory, and the fromJson
 * parsers turn that into items. A Sample joins the repository, a list cache and a view model;
 * listScreen() and editor() adjust the repository first, then call make(), which starts the load,
 * then build the widget and hand everything to it through ownedBy(). Answers made with now() and
 * done() are ready at once, while those waiting on the gate stay pending until the widget is
 * destroyed.
 */
#include "gallery_registry.h"

#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "projects/data/repositories/orvik_configuration_repository.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/models/orvik_configuration_view_model.h"
#include "projects/ui/configuration/orvik_configuration_editor.h"
#include "projects/ui/configuration/orvik_configuration_view.h"
#include "projects/ui/configuration/orvik_model_price_section.h"

#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::projects;

namespace {

// The braces give a JSON object because each entry is a pair that starts with a string. Lists are
// written with Json::array so that the library cannot read them as objects.
Json model(const std::string &id, const std::string &provider, const std::string &modelId, const std::string &name,
           Json attachment, const std::string &status = "ENABLED")
{
    return Json{{"id", id},
                {"provider", provider},
                {"model_id", modelId},
                {"model_name", name},
                {"capabilities", Json::array({"CHAT", "IMAGE_GENERATION"})},
                {"reasoning", "OPTIONAL"},
                {"web_search", "UNSUPPORTED"},
                {"attachment", std::move(attachment)},
                {"status", status}};
}

// Provider and model id together name a model, so they should match an entry of
// SampleConfiguration::models, as "openai" and "gpt-4o" do.
Json node(const std::string &provider, const std::string &modelId, int attempts)
{
    return Json{{"provider", provider}, {"model_id", modelId},   {"attempts", attempts},
                {"max_output_tokens", 8192}, {"reasoning", false}, {"web_search", false},
                {"temperature", 0.7}};
}

// The name comes from the id, so "7" is shown as "v7". Passing nullptr for `to` gives a JSON null,
// a version with no end.
Json priceVersion(const std::string &id, const std::string &status, Json from, Json to)
{
    // Prices and unit sizes are strings, as decimal text. An input price of 2 per 1000000 tokens
    // makes 500000 input tokens cost 1, and the same number of output tokens cost 4.
    Json rules = Json::parse(R"({"rules":[{"key":"standard","when":{"service_tier":["STANDARD"]},"schedule":null,
        "rates":[{"cost_type":"INPUT","modality":"TEXT","unit_price":"2","unit_size":"1000000","unit":"TOKEN"},
                 {"cost_type":"OUTPUT","modality":"TEXT","unit_price":"8","unit_size":"1000000","unit":"TOKEN"}]}]})");
    return Json{{"id", id},       {"name", "v" + id},          {"status", status},
                {"price_config", rules}, {"effective_from", std::move(from)}, {"effective_to", std::move(to)}};
}

// QCoro tasks start running when called, so this one is finished by the time it is returned and
// awaiting it does not suspend. That lets a list load complete inside make(), without an event
// loop.
template<typename T>
QCoro::Task<T> now(T value)
{
    co_return value;
}

QCoro::Task<> done()
{
    co_return;
}

// The gate is taken by value, so the coroutine frame keeps its own handle and does not reach back
// into the repository while it waits.
QCoro::Task<> held(AsyncCompletion<void> gate)
{
    co_await gate.wait();
}

//! Fixed lists and prices; writes are accepted, a drag's order is held.
class SampleConfiguration final : public OrvikConfigurationRepository
{
public:
    // The rows differ on purpose of coverage: full attachment limits (10485760 bytes is 10 MiB),
    // an empty name with no file types, and a DEPRECATED model.
    Json models = Json::array(
        {model("1", "openai", "gpt-4o", "GPT-4o", Json{{"FILE_TYPES", Json::array({"IMAGE", "DOCUMENT"})},
                                                        {"MAX_FILE_COUNTS", 4}, {"MAX_FILE_BYTES", 10485760}}),
         model("2", "deepseek", "deepseek-chat", "", Json{{"FILE_TYPES", Json::array()}}),
         model("3", "moonshot", "kimi-k2", "Kimi", Json{{"FILE_TYPES", Json::array({"VIDEO"})}}, "DEPRECATED")});
    // The first chain must keep two nodes, because editor() puts an error into the node at index
    // 1. The first row is also the one the editor opens.
    Json chains = Json::array({Json{{"id", "11"}, {"name", "默认对话"},
                                    {"route_plan", Json::array({node("openai", "gpt-4o", 2),
                                                                node("deepseek", "deepseek-chat", 1)})},
                                    {"status", "ACTIVE"}},
                               Json{{"id", "12"}, {"name", "备用"},
                                    {"route_plan", Json::array({node("moonshot", "kimi-k2", 1)})},
                                    {"status", "DISABLED"}}});
    // Version 6 ends at the moment version 7 starts, so the two do not overlap. Version 8 starts
    // in 2099, which keeps it in the future. Version 7 must stay first, since the revision sample
    // keeps only that entry.
    Json prices = Json::array({priceVersion("7", "ENABLED", "2026-11-04T16:00:00Z", nullptr),
                               priceVersion("8", "SCHEDULED", "2099-01-01T00:00:00Z", nullptr),
                               priceVersion("6", "DISABLED", "2026-01-01T00:00:00Z", "2026-11-04T16:00:00Z")});
    bool publishing = true;
    bool pricesHeld = false;
    AsyncCompletion<void> gate;

    QCoro::Task<OrvikConfigurationPage> list(OrvikConfigurationKind kind, int, int, QString,
                                             std::optional<bool>) override
    {
        // Paging and filters are ignored and the whole list is one page, with the total taken from
        // its size. Any kind other than Models gets the chains.
        const Json &items = kind == OrvikConfigurationKind::Models ? models : chains;
        return now(OrvikConfigurationPage::fromJson(Json{{"items", items}, {"total", items.size()}, {"page", 1},
                                                         {"page_size", 20}, {"publishing_available", publishing}}));
    }
    QCoro::Task<> reorder(OrvikConfigurationKind, QString, int, int, QList<DomainId>, QList<DomainId>) override
    {
        // Stays pending until ownedBy() completes the gate, so a dragged order is pictured while
        // it is still being saved.
        return held(gate);
    }
    QCoro::Task<> setStatus(OrvikConfigurationKind, DomainId, AdminPassword, QString, QString) override
    {
        return done();
    }
    QCoro::Task<> remove(OrvikConfigurationKind, DomainId, AdminPassword) override { return done(); }
    QCoro::Task<> createChain(Json, AdminPassword) override { return done(); }
    QCoro::Task<> edit(OrvikConfigurationKind, DomainId, Json, AdminPassword) override { return done(); }
    QCoro::Task<QList<OrvikConfigurationItem>> modelPrices(DomainId) override
    {
        // The flag is read on each call. This method is no coroutine itself; it returns a task
        // made by heldPrices() or now().
        if (pricesHeld)
            return heldPrices(gate);
        QList<OrvikConfigurationItem> versions;
        for (const Json &version : prices)
            versions.append(OrvikConfigurationItem::fromJson(version));
        return now(versions);
    }
    QCoro::Task<> revisePrice(DomainId, Json, AdminPassword) override { return done(); }
    QCoro::Task<> cancelScheduledPrice(DomainId, AdminPassword) override { return done(); }

private:
    // Static, with the gate passed by value, so resuming needs no repository object. The empty
    // list is delivered only after the gate opens, when the view model has been disposed.
    static QCoro::Task<QList<OrvikConfigurationItem>> heldPrices(AsyncCompletion<void> gate)
    {
        co_await gate.wait();
        co_return QList<OrvikConfigurationItem>{};
    }
};

//! A list view model over its own sample; everything goes with `owner`.
struct Sample
{
    std::shared_ptr<SampleConfiguration> repository = std::make_shared<SampleConfiguration>();
    std::shared_ptr<OrvikConfigurationListCache> cache = std::make_shared<OrvikConfigurationListCache>();
    OrvikConfigurationViewModel *list = nullptr;

    void make(OrvikConfigurationKind kind, bool canWrite = true)
    {
        OrvikConfigurationArguments arguments;
        arguments.kind = kind;
        arguments.canRead = true;
        arguments.canWrite = canWrite;
        // The view model receives a raw cache pointer and a reference to the repository, so
        // neither keeps its object alive. The shared pointers captured in ownedBy() do that.
        arguments.cache = cache.get();
        list = new OrvikConfigurationViewModel(*repository, arguments);
        // The load starts here, so data and flags that shape the list have to be set on the
        // repository before make().
        detach(list->initialize(), "gallery configuration list");
    }

    //! Ends the view model (and lets held loads finish) when `owner` goes.
    QWidget *ownedBy(QWidget *owner) const
    {
        // Call make() first, since `list` is the context object here and is null until then. The
        // init-captures copy the members because the Sample is a local of the caller and is gone
        // when the widget is destroyed; capturing `this` would dangle.
        QObject::connect(owner, &QObject::destroyed, list,
                         [list = list, repository = repository, cache = cache]() mutable {
                             // The model is disposed before the gate opens, so a held load or
                             // reorder that resumes finds it disposed but not yet deleted.
                             list->dispose();
                             repository->gate.complete();
                             delete list;
                         });
        return owner;
    }
};

QWidget *listScreen(OrvikConfigurationKind kind, bool canWrite, bool publishing, bool dragged = false,
                    bool malformed = false)
{
    Sample sample;
    sample.repository->publishing = publishing;
    if (malformed)
        sample.repository->models.push_back(
            Json{{"id", "9"}, {"provider", 7}, {"model_id", "broken"}, {"attachment", "none"}, {"status", 5}});
    sample.make(kind, canWrite);
    if (dragged)
        detach(sample.list->reorder(0, 1), "gallery drag");
    auto *view = new OrvikConfigurationView(sample.list);
    view->resize(1240, 520);
    view->setMinimumSize(1240, 520);
    return sample.ownedBy(view);
}

// Opens the editor on the first row of the list, model "1" or chain "11". A `width` of 0 keeps the
// dialog's own preferred width; a larger value forces it, as 560 does for the narrow layout.
QWidget *editor(OrvikConfigurationKind kind, bool canWrite, bool errors, int width = 0, bool heldPrices = false,
                bool revising = false)
{
    Sample sample;
    sample.repository->pricesHeld = heldPrices;
    if (revising)
        sample.repository->prices = Json::array({sample.repository->prices.at(0)});
    sample.make(kind, canWrite);
    // Can be read straight after make() because the list answer is ready at once. If the list were
    // empty, `item` would stay unset and the editor would open without an item.
    const QList<OrvikConfigurationItem> items = sample.list->items();
    std::optional<OrvikConfigurationItem> item;
    if (!items.isEmpty())
        item = items.first();
    auto *dialog = new OrvikConfigurationEditor(sample.list, item);
    dialog->resize(width > 0 ? width : dialog->sizeHint().width(), 820);
    dialog->setFixedSize(dialog->size());
    if (errors) {
        // A single blank is not an empty string, so the name error depends on blanks not counting
        // as a name.
        dialog->editor()->name = QStringLiteral(" ");
        if (kind == OrvikConfigurationKind::RouteChains) {
            // Attempts are held as text, as typed, so a value that is not a number can be entered
            // here.
            dialog->editor()->nodes().at(1)->attempts = QStringLiteral("abc");
        } else {
            dialog->editor()->capabilities.clear();
        }
        // Saving after the bad values are set is what brings the errors into view; the write
        // itself would be accepted by the repository.
        detach(dialog->save(), "gallery validation");
    }
    if (revising) {
        // The section is looked up among the dialog's children, and a dialog without one is
        // returned unchanged.
        if (auto *price = dialog->findChild<OrvikModelPriceSection *>())
            price->startRevision();
    }
    return sample.ownedBy(dialog);
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_configuration)
{
    page.add(QStringLiteral("orvik-configuration-models"), QStringLiteral("writer"),
             [] { return listScreen(OrvikConfigurationKind::Models, true, true); });
    page.add(QStringLiteral("orvik-configuration-models"), QStringLiteral("reader"),
             [] { return listScreen(OrvikConfigurationKind::Models, false, true); });
    page.add(QStringLiteral("orvik-configuration-models"), QStringLiteral("publishing-unavailable"),
             [] { return listScreen(OrvikConfigurationKind::Models, true, false); });
    // The last two flags are `dragged` and `malformed`; the order matters, as both are plain
    // booleans.
    page.add(QStringLiteral("orvik-configuration-models"), QStringLiteral("malformed-row"),
             [] { return listScreen(OrvikConfigurationKind::Models, true, true, false, true); });
    page.add(QStringLiteral("orvik-configuration-route-chains"), QStringLiteral("writer"),
             [] { return listScreen(OrvikConfigurationKind::RouteChains, true, true); });
    page.add(QStringLiteral("orvik-configuration-route-chains"), QStringLiteral("reader"),
             [] { return listScreen(OrvikConfigurationKind::RouteChains, false, true); });
    page.add(QStringLiteral("orvik-configuration-route-chains"), QStringLiteral("dragged-order-saving"),
             [] { return listScreen(OrvikConfigurationKind::RouteChains, true, true, true); });
    page.add(QStringLiteral("configuration-editor-model"), QStringLiteral("editable"),
             [] { return editor(OrvikConfigurationKind::Models, true, false); });
    page.add(QStringLiteral("configuration-editor-model"), QStringLiteral("read-only"),
             [] { return editor(OrvikConfigurationKind::Models, false, false); });
    page.add(QStringLiteral("configuration-editor-model"), QStringLiteral("errors"),
             [] { return editor(OrvikConfigurationKind::Models, true, true); });
    page.add(QStringLiteral("configuration-editor-chain"), QStringLiteral("wide-errors"),
             [] { return editor(OrvikConfigurationKind::RouteChains, true, true); });
    page.add(QStringLiteral("configuration-editor-chain"), QStringLiteral("narrow-errors"),
             [] { return editor(OrvikConfigurationKind::RouteChains, true, true, 560); });
    // Width 0 keeps the preferred width, and the held prices leave the section in its loading
    // state.
    page.add(QStringLiteral("model-price-section"), QStringLiteral("loading"),
             [] { return editor(OrvikConfigurationKind::Models, true, false, 0, true); });
    page.add(QStringLiteral("model-price-section"), QStringLiteral("revision"),
             [] { return editor(OrvikConfigurationKind::Models, true, false, 0, false, true); });
}
