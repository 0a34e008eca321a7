/*
 * Runs the signed-in workspace: it turns the session's snapshot into menus, badges and one content
 * widget, and keeps the shell around them up to date. Nearly everything passes through rebuild,
 * which refreshes navigation, menus, badges and selection in that order, then replaces the content
 * only when its key differs, and finally emits shellChanged. User actions change the page state
 * first and then rebuild; session changes schedule a rebuild for the next turn. Module pages come
 * from modulePage, which pushed pages use as well.
 */
#include "app/workspace/page/workspace_page.h"

#include "analytics/project_users_services.h"
#include "app/console_logging.h"
#include "app/hosts/development_panel.h"
#include "app/hosts/finance_categories_page.h"
#include "app/hosts/finance_channel_accounts_page.h"
#include "app/hosts/management_page.h"
#include "app/hosts/module_page_host.h"
#include "app/hosts/operating_finance_page.h"
#include "app/hosts/orvik_dashboard_page.h"
#include "app/hosts/orvik_management_page.h"
#include "app/hosts/orvik_marketing_page.h"
#include "app/hosts/orvik_users_page.h"
#include "app/hosts/personal_settings_page.h"
#include "app/login/change_password_dialog.h"
#include "app/session/session_view_model.h"
#include "app/workspace/page/menu_tab_pages.h"
#include "app/workspace/page/pushed_module_page.h"
#include "app/workspace/page/workspace_module_navigation.h"
#include "app/workspace/page/workspace_path_navigation.h"
#include "app/workspace/page/workspace_tab_group.h"
#include "app/workspace/session_event_relay.h"
#include "app/workspace/workspace_modules.h"
#include "app/workspace/workspace_shell.h"
#include "finance/finance_data_services.h"
#include "finance/finance_flow_services.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/tabs/tab_index.h"
#include "foundation/failure_message.h"
#include "foundation/ui/root_navigator.h"
#include "marketing/marketing_services.h"
#include "projects/model_configuration_services.h"
#include "tenancy/data/repositories/profile_repository.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quorvine::app {

using authorization::AccessSnapshot;
using foundation::WorkspaceMenu;

namespace {

const QString businessFlow = QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW");
const QString categories = QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT");
const QString channelAccounts = QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT");
const QString paymentSync = QStringLiteral("FINANCE_MANAGEMENT-ALIPAY_SYNC");
const QString investmentLoan = QStringLiteral("FINANCE_MANAGEMENT-INVESTMENT_LOAN");
const QString incomeDividend = QStringLiteral("FINANCE_MANAGEMENT-INCOME_DIVIDEND");

bool readable(const AccessSnapshot &snapshot, const QString &code)
{
    return readableWorkspaceModule(snapshot, code).has_value();
}

//! The menus with every module code kept once, where it first occurs; a group
//! left without modules goes too. The service may list a module twice.
QList<WorkspaceMenu> withoutRepeatedModules(QList<WorkspaceMenu> menus)
{
    QSet<QString> seen;
    for (WorkspaceMenu &group : menus) {
        // The set spans the groups: a first group with A and B and a second with only B leave just
        // the first group, since the second ends up empty.
        group.children.removeIf([&seen](const WorkspaceMenu &module) {
            if (seen.contains(module.code))
                return true;
            seen.insert(module.code);
            return false;
        });
    }
    menus.removeIf([](const WorkspaceMenu &group) { return group.children.isEmpty(); });
    return menus;
}

void endHosts(QWidget *content)
{
    // findChildren does not return the widget it is called on, so content that is itself a host is
    // handled separately.
    if (auto *host = qobject_cast<ModulePageHost *>(content))
        host->remove();
    for (ModulePageHost *host : content->findChildren<ModulePageHost *>())
        host->remove();
}

} // namespace

// Pages with these codes appear as tabs of one shared widget; other pages are shown as a single
// module with a path header.
const QSet<QString> &WorkspacePage::tabModules()
{
    static const QSet<QString> codes{businessFlow, investmentLoan, incomeDividend};
    return codes;
}

// The shell's callbacks and the signal connections are set up before the closing rebuild, because
// that rebuild's shellChanged is what first fills the shell. The callbacks hold guarded pointers
// and do nothing once the page has gone.
WorkspacePage::WorkspacePage(WorkspacePageServices services, QWidget *parent)
    : QWidget(parent)
    , _services(std::move(services))
    , _events(new SessionEventRelay(*_services.session, this))
    , _navigation(new WorkspaceModuleNavigation(this))
    , _shell(new WorkspaceShell(*_services.theme, *_services.system, _services.mailUrl, this))
    , _contentArea(new QWidget)
    , _contentLayout(new QVBoxLayout(_contentArea))
    , _badges(new WorkspaceBadges(_services, *_events, this))
{
    setObjectName(QStringLiteral("workspace-page"));
    _navigation->setOpenModule([page = QPointer<WorkspacePage>(this)](QString code) -> QCoro::Task<> {
        if (!page)
            return foundation::nothingToDo();
        return page->openModule(std::move(code));
    });
    const QPointer<SessionViewModel> session(_services.session);
    // Session messages are passed on only while someone is signed in; otherwise the listener gets
    // none.
    _errors = new foundation::ErrorToastListener(this, _services.session, [session]() -> std::optional<QString> {
        if (!session || !session->authenticated())
            return std::nullopt;
        return session->message();
    });
    _contentArea->setObjectName(QStringLiteral("workspace-content"));
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_shell);
    _shell->setContent(_contentArea);
    const QPointer<WorkspacePage> page(this);
    _shell->setOnSelectMenu([page](const QString &code) {
        if (page)
            page->selectMenu(code);
    });
    _shell->setOnOpenSettings([page] {
        if (page)
            page->openSettings();
    });
    _shell->setOnRefresh([page] {
        if (page)
            page->refreshCurrentPage();
    });
    _shell->setOnCheckForUpdates(_services.onCheckForUpdates);
    _shell->setUpdateProgress(_services.updateProgress);
    connect(this, &WorkspacePage::shellChanged, this, [this] { syncShell(false); });
    // A changed count touches only the shell's badges and leaves menus, selection and content
    // alone.
    connect(_badges, &WorkspaceBadges::changed, this, [this] { syncShell(true); });
    connect(_services.session, &foundation::ChangeNotifier::changed, this, [this] { scheduleRebuild(); });
    rebuild();
}

WorkspacePage::~WorkspacePage()
{
    // Set before anything is ended, so that a session change during teardown can neither schedule
    // nor run a rebuild.
    _ending = true;
    // The content's hosts end their view models as they are deleted below,
    // after these: catalog and badges are disposed here but deleted later.
    foundation::endViewModel(_iconCatalog);
    _badges->end();
}

void WorkspacePage::scheduleRebuild()
{
    // Several session changes in one turn lead to a single rebuild.
    if (_rebuildScheduled || _ending)
        return;
    _rebuildScheduled = true;
    // Session changes may come from inside a control the rebuild replaces.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void WorkspacePage::rebuild()
{
    // Cleared before the early returns; a skipped rebuild would otherwise block later scheduling
    // for good.
    _rebuildScheduled = false;
    if (_ending || !_services.session)
        return;
    const std::optional<AccessSnapshot> &current = _services.session->snapshot();
    // Without a snapshot the last menus and content stay as they are.
    if (!current)
        return;
    // A copy, so the whole rebuild works from one state even if the session replaces its snapshot
    // meanwhile.
    const AccessSnapshot snapshot = *current;
    _navigation->setSnapshot(std::make_shared<const AccessSnapshot>(snapshot));
    _menus = withoutRepeatedModules(visibleWorkspaceMenus(snapshot, _services.hiddenModules));
    // This comes before the content, because modulePage reads the badges and the withdraw events
    // to build callbacks for the pages that need them.
    _badges->sync(snapshot);
    _selectedGroup = _state.follow(_menus);
    // A negative index means no group is selected. That leads to the settings content, just as
    // open settings do.
    const WorkspaceMenu *group = _selectedGroup >= 0 ? &_menus[_selectedGroup] : nullptr;
    syncContent(snapshot, _state.settingsOpen() ? nullptr : group);
    emit shellChanged();
}

std::optional<QString> WorkspacePage::selectedMenu() const
{
    // With settings open, or with no group, the sidebar has no selected entry.
    if (_state.settingsOpen() || _selectedGroup < 0)
        return std::nullopt;
    return _state.currentMenu();
}

void WorkspacePage::selectMenu(const QString &groupCode)
{
    for (const WorkspaceMenu &group : std::as_const(_menus)) {
        if (group.code != groupCode)
            continue;
        const std::optional<WorkspaceMenu> page = _state.preferredPage(group);
        // Visiting returns whether a rebuild is needed, so choosing the page already current does
        // no work. A group without a preferred page is ignored.
        if (page && _state.visit(page->code))
            rebuild();
        return;
    }
}

void WorkspacePage::openSettings()
{
    if (_state.visit(std::nullopt))
        rebuild();
}

void WorkspacePage::traverseSidebarHistory(bool forward)
{
    if (_state.traverse(forward))
        rebuild();
}

void WorkspacePage::refreshCurrentPage()
{
    // The generation is part of the content key. Raising it makes the next comparison fail, which
    // replaces the page even though module and rights are the same.
    _state.bumpGeneration();
    rebuild();
}

void WorkspacePage::choosePage(const QString &groupCode, const QString &page)
{
    // Called from header controls inside the content, so the rebuild waits for the next turn and
    // does not replace the control while its handler still runs.
    if (_state.remember(groupCode, page))
        scheduleRebuild();
}

void WorkspacePage::syncShell(bool badgesOnly)
{
    _shell->setBadges(menuBadges());
    if (badgesOnly)
        return;
    if (_services.session && _services.session->snapshot())
        _shell->setSnapshot(*_services.session->snapshot());
    _shell->setMenus(_menus);
    _shell->setSelectedMenu(selectedMenu());
    _shell->setOnLogout(logoutAction());
    std::function<void()> upload;
    if (canUploadTenantLogo()) {
        // The action stays empty without the right to upload, and setting it on every full sync
        // also withdraws an action given earlier.
        upload = [page = QPointer<WorkspacePage>(this)] {
            if (page)
                foundation::detach(page->uploadTenantLogo(), "company logo upload");
        };
    }
    _shell->setOnUploadTenantLogo(std::move(upload));
    _shell->setUploadingTenantLogo(_uploadingLogo);
}

QHash<QString, int> WorkspacePage::menuBadges() const
{
    const QHash<QString, qint64> counts = _badges->counts();
    QHash<QString, int> result;
    // A group shows the sum over its modules: counts of 3 and 0 give 3. Lookup goes by resource
    // code, the form the badge counts are keyed by. The sum is kept in 64 bits and then limited,
    // so 3000000000 becomes 2147483647 and does not wrap.
    for (const WorkspaceMenu &group : _menus) {
        qint64 sum = 0;
        for (const WorkspaceMenu &module : group.children)
            sum += counts.value(workspaceResourceCode(module.code), 0);
        result.insert(group.code, static_cast<int>(std::clamp<qint64>(sum, 0, std::numeric_limits<int>::max())));
    }
    return result;
}

// -- content ------------------------------------------------------------------

void WorkspacePage::syncContent(const AccessSnapshot &snapshot, const WorkspaceMenu *group)
{
    ContentKey key;
    // Set for every kind of content, so a manual refresh also replaces the settings page.
    key.generation = _state.pageGeneration();
    if (!group) {
        key.kind = ContentKey::Kind::Settings;
        if (_contentKey == key && _content)
            return;
        showContent(key, settingsContent());
        return;
    }
    const std::optional<WorkspaceMenu> page = _state.preferredPage(*group);
    if (!page) {
        key.kind = ContentKey::Kind::Settings;
        if (_contentKey == key && _content)
            return;
        showContent(key, settingsContent());
        return;
    }
    // Stores the page actually shown as the group's choice. The result is not used, since this
    // already runs inside a rebuild.
    _state.remember(group->code, page->code);
    QWidget *content = groupContent(snapshot, *group, *page, key);
    // Null means that the present content still fits and has been kept.
    if (content)
        showContent(key, content);
}

void WorkspacePage::showContent(ContentKey key, QWidget *content)
{
    // The new content is complete at this point, so the old one stays in place while its
    // replacement is being built.
    if (_content) {
        // Removal ends the old hosts' view models now; their widgets go later,
        // since this may run inside a handler of one of them.
        endHosts(_content);
        _contentLayout->removeWidget(_content);
        _content->hide();
        _content->deleteLater();
    }
    _contentKey = std::move(key);
    _content = content;
    if (content) {
        content->setParent(_contentArea);
        _contentLayout->addWidget(content);
        content->show();
    }
}

QWidget *WorkspacePage::settingsContent()
{
    // The tab widget belongs to the content about to be replaced; clearing the pointer keeps a
    // later tab check from matching it.
    _tabPages = nullptr;
    try {
        return new PersonalSettingsPage(*_services.organisation, *_services.session, _services.pickAvatar,
                                        [this] { changePassword(); }, _contentArea);
    } catch (const std::exception &failure) {
        // A page that throws while being built is logged and replaced by a panel, so the rest of
        // the workspace keeps working.
        qCWarning(lcConsole) << "personal settings could not start:" << failure.what();
        return developmentPanel(nullptr, QStringLiteral("module-settings"), foundation::WorkPanel::modulePadding(),
                                _contentArea);
    }
}

QWidget *WorkspacePage::groupContent(const AccessSnapshot &snapshot, const WorkspaceMenu &group,
                                     const WorkspaceMenu &page, ContentKey &key)
{
    const QList<WorkspaceMenu> pages = workspacePages(group);
    const QString groupCode = group.code;
    const auto choose = [page = QPointer<WorkspacePage>(this), groupCode](const QString &code) {
        if (page)
            page->choosePage(groupCode, code);
    };
    // With the capabilities in the key, a change of rights rebuilds the page, while a session
    // change that leaves them equal keeps it and its state.
    key.capabilities = snapshot.capabilities();

    if (!workspaceMenuContains(tabModules(), page.code)) {
        key.kind = ContentKey::Kind::Module;
        key.code = page.code;
        // Tested before the header and the page are built, so an unchanged page costs nothing
        // here.
        if (_contentKey == key && _content)
            return nullptr;
        _tabPages = nullptr;
        return modulePage(snapshot, page.code, workspacePathNavigation(page, pages, choose), _contentArea);
    }

    const WorkspaceTabGroup tabs = WorkspaceTabGroup::of(page, pages, tabModules());
    key.kind = ContentKey::Kind::Tabs;
    // The key names the group and its tab codes but not the chosen tab. Group G with tabs A and B
    // gives G, a line break and A:B, whichever tab is open.
    key.code = groupCode + QLatin1Char('\n') + tabs.codes.join(QLatin1Char(':'));
    if (_contentKey == key && _content && _tabPages) {
        // A change of tab within the same group only moves the index, so pages already built keep
        // their state.
        _tabPages->setIndex(tabs.index);
        return nullptr;
    }

    auto *content = new QWidget(_contentArea);
    content->setObjectName(QStringLiteral("workspace-tab-group"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    const int count = static_cast<int>(tabs.siblings.size());
    // Owned by the content widget, like the tab pages, so the headers and the pages share one
    // index that goes when the content goes.
    auto *controller = new foundation::TabIndex(count, content);
    controller->setIndex(tabs.index);
    // The builder runs again whenever a tab is first shown, long after this call has returned, so
    // it needs its own copy of the snapshot.
    const AccessSnapshot captured = snapshot;
    // Each tab's page has its own header row over the shared tab index.
    auto builder = [this, captured, tabs, controller, choose](int i, QWidget *parent) -> QWidget * {
        return modulePage(captured, tabs.siblings[i].code, tabs.header(i, controller, choose), parent);
    };
    auto *tabPages = new MenuTabPages(tabs.index, count, builder, controller, content);
    column->addWidget(tabPages, 1);
    _tabPages = tabPages;
    return content;
}

QWidget *WorkspacePage::modulePage(const AccessSnapshot &snapshot, const QString &code, QWidget *header,
                                   QWidget *parent)
{
    // Pages are matched by resource code, while the log and the fallback panel's name keep the
    // code that was passed in.
    const QString resource = workspaceResourceCode(code);
    try {
        if (ManagementPage::moduleCodes().contains(resource)) {
            const QPointer<SessionViewModel> session(_services.session);
            tenancy::ManagementPageArguments arguments{resource, snapshot, [session]() -> QCoro::Task<> {
                                                           if (!session)
                                                               return foundation::nothingToDo();
                                                           return session->refreshAccess(true);
                                                       }};
            auto *scroll = new QScrollArea(parent);
            scroll->setObjectName(QStringLiteral("module-scroll-") + resource);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            // The scroll area already has a parent that would keep it, so it is deleted by hand
            // when the host fails; the outer handler then shows the panel in its place.
            try {
                ManagementPage *host = ManagementPage::create(*_services.organisation, std::move(arguments), header,
                                                              nullptr);
                // In a viewport 300 high the page stays 480 high and scrolls; in a taller one it
                // grows with the viewport.
                host->setMinimumHeight(480);
                scroll->setWidget(host);
            } catch (...) {
                delete scroll;
                throw;
            }
            return scroll;
        }
        if (resource == OrvikManagementPage::moduleCode)
            return new OrvikManagementPage(*_services.modelConfiguration, snapshot, header, parent);
        if (resource == OrvikDashboardPage::moduleCode)
            return new OrvikDashboardPage(*_services.projectUsers, snapshot, header, parent);
        if (resource == OrvikUsersPage::moduleCode) {
            analytics::AnalyticsAction onAiChanged;
            // The callback is bound to the badge that exists now. If that badge ends later, the
            // guarded pointer is null and refreshing does nothing; with no badge the page gets an
            // empty action.
            if (_badges->aiMissing())
                onAiChanged = [badge = QPointer<foundation::DisposeGuard>(_badges->aiMissing())] {
                    return WorkspaceBadges::refresh(badge);
                };
            return new OrvikUsersPage(*_services.projectUsers, snapshot, _events, _events->connected(),
                                      std::move(onAiChanged), header, parent);
        }
        if (resource == OrvikMarketingPage::moduleCode) {
            marketing::MarketingAction onWithdrawChanged;
            if (_badges->withdraw())
                onWithdrawChanged = [badge = QPointer<foundation::DisposeGuard>(_badges->withdraw())] {
                    return WorkspaceBadges::refresh(badge);
                };
            // The page receives the same events object that drives the withdraw badge, which is
            // one reason the badges are synced before content is built.
            return new OrvikMarketingPage(*_services.marketing, snapshot, header, std::move(onWithdrawChanged),
                                          _badges->withdrawEvents(), parent);
        }
        if (resource == channelAccounts) {
            finance::FinanceChannelAccountsArguments flags;
            // Writing accounts, reading the payment sync and editing it are three separate rights;
            // having one does not imply another.
            flags.canWrite = snapshot.allows(channelAccounts + QStringLiteral(".WRITE"));
            flags.canReadSync = readable(snapshot, paymentSync);
            flags.canEditSync = snapshot.allows(paymentSync + QStringLiteral(".WRITE"));
            return new FinanceChannelAccountsPage(*_services.financeAccounts, flags, header,
                                                  _services.pickPaymentCredential, parent);
        }
        if (resource == categories)
            return new FinanceCategoriesPage(*_services.financeAccounts, financeIconCatalog(snapshot),
                                             snapshot.allows(categories + QStringLiteral(".WRITE")), header, parent);
        if (resource == businessFlow) {
            // Unlike the two callbacks above, this one holds the badge set and looks up the
            // finance badge when it runs, so it also reaches a badge made after this page.
            finance::FinanceAction onChanged = [badges = QPointer<WorkspaceBadges>(_badges)] {
                return WorkspaceBadges::refreshFinance(badges);
            };
            return new OperatingFinancePage(*_services.financeFlows, financeIconCatalog(snapshot), snapshot,
                                            _services.financeDrafts, _events, header, std::move(onChanged), parent);
        }
    } catch (const std::exception &failure) {
        qCWarning(lcConsole) << "module page" << code << "could not start:" << failure.what();
    }
    // These two codes have no branch above, so they arrive here without any failure and get wider
    // fixed margins; other codes use the standard module padding.
    const bool planned = resource == investmentLoan || resource == incomeDividend;
    return developmentPanel(header, QStringLiteral("module-") + code,
                            planned ? QMargins(20, 20, 20, 20) : foundation::WorkPanel::modulePadding(), parent);
}

foundation::DisposeGuard *WorkspacePage::financeIconCatalog(const AccessSnapshot &snapshot)
{
    // One catalog is shared by the finance pages and survives rebuilds as long as the company
    // stays the same.
    if (_iconCatalog && _iconCatalogTenant == snapshot.tenantId())
        return _iconCatalog;
    if (foundation::DisposeGuard *old = _iconCatalog) {
        // The controls being replaced may still use it during this turn.
        QTimer::singleShot(0, old, [old] { foundation::endViewModel(old); });
    }
    _iconCatalogTenant = snapshot.tenantId();
    _iconCatalog = _services.financeAccounts->createIconCatalog();
    return _iconCatalog;
}

// -- actions ------------------------------------------------------------------

void WorkspacePage::changePassword()
{
    if (!_services.session)
        return;
    foundation::detach(showChangePasswordDialog(this, *_services.session), "change-password dialog");
}

std::function<void()> WorkspacePage::logoutAction() const
{
    const QPointer<SessionViewModel> session(_services.session);
    // While the session is busy the shell gets an empty action; the next full sync after that sets
    // it again.
    if (!session || session->busy())
        return {};
    return [session] {
        if (session)
            foundation::detach(session->logout(), "sign-out");
    };
}

bool WorkspacePage::canUploadTenantLogo() const
{
    return _services.session && _services.session->snapshot() && _services.session->snapshot()->administrator();
}

QCoro::Task<> WorkspacePage::uploadTenantLogo()
{
    // A second request during a running upload ends at once. The right is checked again here,
    // since it may have changed after the shell received the action.
    if (_uploadingLogo || !canUploadTenantLogo())
        co_return;
    // The logo goes to the operator and company of this moment.
    const AccessSnapshot snapshot = *_services.session->snapshot();
    // The page or the session can go away at any co_await. The repository and the picker are
    // therefore fetched beforehand, and after each wait the members are reached only through these
    // guarded pointers.
    const QPointer<WorkspacePage> self(this);
    const QPointer<SessionViewModel> session(_services.session);
    tenancy::ProfileRepository &profile = _services.organisation->profile();
    FilePicker pick = _services.pickTenantLogo;
    // Set before the first wait so that a second click finds it; the signal passes the state on to
    // the shell.
    _uploadingLogo = true;
    emit shellChanged();
    try {
        std::optional<foundation::PickedFile> file;
        if (pick) {
            auto picking = pick();
            file = co_await std::move(picking);
        }
        // Cancelling the picker gives no file. The upload and the message are then skipped, and
        // the flag is still reset below.
        if (file && self) {
            auto upload = profile.uploadTenantLogo(std::move(*file));
            const std::optional<QString> logoUrl = co_await std::move(upload);
            if (self && session) {
                if (logoUrl)
                    session->updateTenantLogo(snapshot.userId(), snapshot.tenantId(), logoUrl);
                else
                    // The upload succeeded but named no address: keep the logo
                    // shown and read the stored one.
                    foundation::detach(session->refreshAccess(true), "access refresh after logo upload");
                foundation::AppToast::success(self, QStringLiteral("公司图标已更新"));
            }
        }
    } catch (const std::exception &failure) {
        if (self)
            foundation::AppToast::error(self, foundation::failureMessage(failure));
    }
    // Success, cancelling and a caught failure all arrive here, so the flag does not stay set
    // while the page lives.
    if (!self)
        co_return;
    self->_uploadingLogo = false;
    emit self->shellChanged();
}

QCoro::Task<> WorkspacePage::openModule(QString code)
{
    if (_ending || !_services.session || !_services.session->snapshot())
        co_return;
    // Checked against the current snapshot, because the caller may hold an entry made under
    // earlier rights.
    if (!readable(*_services.session->snapshot(), code))
        co_return;
    foundation::RootNavigator *navigator = foundation::RootNavigator::of(this);
    if (!navigator)
        co_return;
    foundation::RouteSettings settings;
    // Compared with the code exactly as asked for, so just these two module codes can be dismissed
    // through the barrier.
    settings.barrierDismissible = code == categories || code == channelAccounts;
    settings.key = QStringLiteral("pushed-route-") + code;
    // Created without a parent and handed to the navigator, so it stands in its own route and not
    // inside the workspace's content.
    auto *content = new PushedModulePage(*this, *_services.session, code);
    auto push = navigator->push(content, std::move(settings));
    // Waiting on the push keeps the caller's task open until the pushed route has finished.
    co_await std::move(push);
}

} // namespace quorvine::app
