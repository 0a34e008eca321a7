/*
 * Sets up a configuration screen whose HTTP requests are answered from plain data that a test can
 * edit. The helper functions build the JSON rows, ConfigurationService holds them, and
 * ConfigurationScreen registers handlers that read this state anew for each GET. A test constructs
 * the screen, adjusts state, calls show(), and then works with the view or looks at posts().
 */
#pragma once

// The configuration screens over the fake service: both lists' pages, the
// writes and the price versions, and a window to show them in.

#include "foundation/http_api_client.h"
#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/models/orvik_configuration_view_model.h"
#include "projects/ui/configuration/orvik_configuration_view.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QVBoxLayout>

#include <memory>

namespace quorvine::testing {

// Ends with a slash because the handlers append their path segments directly.
inline const QString configurationRoot = QStringLiteral("/api/projects/orvik/");

// The display name is derived from the model id, so "m1" becomes "名m1".
inline foundation::Json modelJson(const std::string &id, const std::string &provider, const std::string &modelId,
                                  const std::string &status = "ENABLED",
                                  foundation::Json capabilities = foundation::Json::array({"CHAT"}))
{
    return foundation::Json{{"id", id},
                            {"provider", provider},
                            {"model_id", modelId},
                            {"model_name", "名" + modelId},
                            {"capabilities", std::move(capabilities)},
                            {"reasoning", "OPTIONAL"},
                            {"web_search", "UNSUPPORTED"},
                            {"attachment", foundation::Json{{"FILE_TYPES", foundation::Json::array()}}},
                            {"status", status}};
}

// Provider and model id together name the model; in the default data they match rows made by
// modelJson().
inline foundation::Json nodeJson(const std::string &provider, const std::string &modelId, int attempts = 1)
{
    return foundation::Json{{"provider", provider}, {"model_id", modelId},   {"attempts", attempts},
                            {"max_output_tokens", 4096}, {"reasoning", false}, {"web_search", false}};
}

inline foundation::Json chainJson(const std::string &id, const std::string &name, foundation::Json nodes,
                                  const std::string &status = "ACTIVE")
{
    return foundation::Json{{"id", id}, {"name", name}, {"route_plan", std::move(nodes)}, {"status", status}};
}

//! The service's side: the rows of each list, the page they are on, and
//! whether it takes changes.
struct ConfigurationService
{
    foundation::Json models = foundation::Json::array(
        {modelJson("1", "p1", "m1"), modelJson("2", "p2", "m2", "DISABLED")});
    // The default chain goes through both default models, the second of which is disabled.
    foundation::Json chains = foundation::Json::array(
        {chainJson("11", "主链", foundation::Json::array({nodeJson("p1", "m1", 2), nodeJson("p2", "m2", 1)}))});
    foundation::Json prices = foundation::Json::array();
    bool publishing = true;
    int page = 1;
    // A negative value reports the number of rows held. Setting 45, for example, makes the reply
    // claim 45 rows while still carrying only those in the list, which with a page size of 20
    // means three pages.
    int total = -1;
};

// Member order matters: the client takes its address from the service, and the repository is built
// on the client. The handlers capture this, so the object must stay where it was constructed.
struct ConfigurationScreen
{
    explicit ConfigurationScreen(projects::OrvikConfigurationKind kind, bool canWrite = true,
                                 QSize size = QSize(1400, 800))
        : window(size)
    {
        // rows is a pointer into state, so changes a test makes later appear in the next reply.
        // The list is sent whole, whatever page the request asks for.
        for (const auto &[segment, rows] : {std::pair{"models", &state.models}, std::pair{"route-chains", &state.chains}})
            service.on("GET", configurationRoot + QLatin1String(segment), [this, rows](const RecordedRequest &) {
                foundation::Json page{{"items", *rows},
                                      {"total", state.total >= 0 ? state.total : int(rows->size())},
                                      {"page", state.page},
                                      {"page_size", 20},
                                      {"publishing_available", state.publishing}};
                return FakeService::envelope(page);
            });
        service.on("GET", configurationRoot + QStringLiteral("models/*"),
                   [this](const RecordedRequest &) { return FakeService::envelope(state.prices); });
        // Writes succeed with a fixed reply and leave state untouched; a test that expects changed
        // rows after a write has to edit state itself.
        service.on("POST", configurationRoot + QStringLiteral("*"), FakeService::envelope());
        projects::OrvikConfigurationArguments arguments;
        arguments.kind = kind;
        arguments.canRead = true;
        arguments.canWrite = canWrite;
        arguments.cache = &cache;
        model = new projects::OrvikConfigurationViewModel(repository, arguments);
    }

    ~ConfigurationScreen()
    {
        // The view goes first because it was built on the model. Deleting it here also removes it
        // from the window's widget tree before the window is destroyed, so it is not deleted a
        // second time as a child. If show() was never called, the pointer is null and the delete
        // does nothing.
        delete view;
        model->dispose();
        delete model;
    }

    // Call it once per screen: another call would overwrite view, and the destructor deletes only
    // the one stored last.
    void show()
    {
        view = new projects::OrvikConfigurationView(model);
        window.home->setLayout(new QVBoxLayout);
        window.home->layout()->addWidget(view);
        runTask(model->initialize());
        // Keeps processing events until the table exists, so callers can use it straight away.
        QTRY_VERIFY(view->table());
        // Takes out the requests of the first load, so that tests look at what their own actions
        // send.
        service.takeRequests();
    }

    // Copies the matching requests in recorded order without taking them out, so it can be called
    // repeatedly.
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests())
            if (request.method == "POST")
                found.append(request);
        return found;
    }

    ConfigurationService state;
    FakeService service;
    foundation::HttpApiClient client{service.baseUrl()};
    projects::RemoteOrvikConfigurationRepository repository{client};
    FakeClock clock;
    projects::OrvikConfigurationListCache cache{&clock};
    ScreenWindow window;
    projects::OrvikConfigurationViewModel *model = nullptr;
    projects::OrvikConfigurationView *view = nullptr;
};

} // namespace quorvine::testing
