#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_channel_filter_option.h"
#include "finance/data/finance_dashboard.h"
#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_account.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_icon.h"
#include "finance/data/finance_query.h"
#include "finance/finance_flow_services.h"
#include "finance/finance_services_options.h"
#include "finance/models/flows/finance_legacy_icons.h"
#include "finance/models/flows/finance_proof_file.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/request_cache.h"
#include "foundation/view_models/resource_view_model.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace quorvine::finance {

class FinanceChannelAccountsViewModel;
class FinanceDetailViewModel;
class FinanceFlowEditor;
class FinanceFlowsViewModel;
class FinanceIconCatalog;
class FinanceImportViewModel;
class RemoteFinanceRepository;

//! A payer or payee pair typed into the flow form.
struct FinanceFlowAccountEntry
{
    QString account{};
    QString name{};

    friend bool operator==(const FinanceFlowAccountEntry &, const FinanceFlowAccountEntry &) = default;
};

//! The finance overview page: the dashboard (overview figures and trend) of
//! the selected period, the income and expense lists, the editors, the one
//! open flow detail and the imports it makes, the options of the flow form
//! and the filters through small caches, the payer and payee pairs known to
//! be saved, and the one-time move of an earlier client's local icons into
//! the service's catalog.
//!
//! Periods and trend windows are calendar dates of the business zone taken
//! from the injected clock, so neither depends on the host's zone.
class FinanceViewModel final : public foundation::ResourceViewModel<FinanceDashboard>
{
    Q_OBJECT

public:
    using Base = foundation::ResourceViewModel<FinanceDashboard>;

    static inline const QString readRefused = QStringLiteral("当前角色没有经营收支查看权限");
    static inline const QString writeRefused = QStringLiteral("当前角色没有经营收支编辑权限");
    //! Suggestions of an empty keyword are the first saved pairs only.
    static constexpr qint64 suggestionLimit = 50;
    static constexpr int firstYear = 2000;
    static constexpr int lastYear = 2100;

    //! `repository` must outlive the view model's calls; the drafts, events
    //! and catalog of `arguments` and what `options` points to must outlive
    //! the view model. The catalog counts only as a FinanceIconCatalog.
    FinanceViewModel(RemoteFinanceRepository &repository, OperatingFinanceArguments arguments,
                     const FinanceServicesOptions &options, QObject *parent = nullptr);
    ~FinanceViewModel() override;

    bool canRead() const { return _canRead; }
    bool canWrite() const { return _canWrite; }
    RemoteFinanceRepository &repository() const { return _repository; }

    //! The "新增渠道账号" drawer's model: only for operators who may read and
    //! write flows and write channel accounts; none otherwise.
    FinanceChannelAccountsViewModel *accountCreator() const { return _accountCreator; }
    FinanceFlowsViewModel &income() const { return *_income; }
    FinanceFlowsViewModel &expense() const { return *_expense; }
    //! The open flow detail, owned here; none while no detail is open.
    FinanceDetailViewModel *detail() const { return _detail; }

    // -- loading and period -------------------------------------------------------
    //! The first load: the whole page and the icon catalog together, with read.
    QCoro::Task<> initialize();
    //! The whole page from the top of both lists.
    QCoro::Task<> refresh() override { return refresh(false); }
    //! The dashboard and both lists together, with read; the lists keep
    //! their depth with `preservePosition`.
    QCoro::Task<> refresh(bool preservePosition);
    //! "DAY", "WEEK" or "MONTH"; a change reloads the dashboard alone.
    QCoro::Task<> changeGranularity(QString granularity);
    const QString &granularity() const { return _granularity; }

    //! The period's query: dates only.
    const FinanceQuery &query() const { return _query; }
    int year() const { return _year; }
    //! 1 to 12, or 0 for the whole year.
    int month() const { return _month; }
    //! 1 to the month's last day, or 0 for the whole month.
    int day() const { return _day; }
    //! Today in the business zone.
    QDate businessToday() const;
    //! The current business month in the current business year, else 12.
    int lastAvailableMonth() const;
    //! 0 without a month; today's day in the current month; else the month's length.
    int lastAvailableDay() const;
    //! Ignored outside 2000 to the current business year; keeps the month
    //! (lowered to the current one in the current year) and drops the day.
    QCoro::Task<> selectYear(std::optional<int> year);
    //! None: the whole year. Ignored outside 1 to `lastAvailableMonth`.
    QCoro::Task<> selectMonth(std::optional<int> month);
    //! Only with a month. None: the whole month. Ignored outside 1 to `lastAvailableDay`.
    QCoro::Task<> selectDay(std::optional<int> day);
    //! Selects year, month (0: whole year) and day (0: whole month, clamped
    //! to the month's end), gives both lists the period, closes the detail
    //! and reloads. Ignored without read, once disposed, for a year outside
    //! 2000 to 2100, a month outside 0 to 12 or a negative day.
    QCoro::Task<> period(int day, int month, int year);

    // -- editors, detail, import ----------------------------------------------
    //! A new flow of `recordType` ("INCOME" or "OUTCOME"); the caller owns
    //! the editor and ends it with dispose() and deleteLater().
    FinanceFlowEditor *createEditor(QString recordType);
    //! An editor of `flow`; owned by the caller like createEditor's.
    FinanceFlowEditor *edit(FinanceFlow flow);
    //! None once disposed, without read or while a detail is open.
    FinanceDetailViewModel *openDetailById(foundation::DomainId id);
    void closeDetail();
    bool canImport() const;
    //! A batch import of this page; the caller owns it like an editor.
    FinanceImportViewModel *createImport();
    //! After channel accounts changed (created from `flow` as `accountId`
    //! with `accountFields`, or changed elsewhere): forgets the cached
    //! account options and keeps both lists' account filters valid.
    QCoro::Task<> channelAccountsChanged(std::optional<FinanceFlowSummary> flow = std::nullopt,
                                         std::optional<foundation::DomainId> accountId = std::nullopt,
                                         std::optional<foundation::Json> accountFields = std::nullopt);

    // -- options of the form and the filters; a refusal fails the task -----------
    QCoro::Task<FinanceCategoryTree> categories(bool refresh = false);
    QCoro::Task<QList<FinanceChannelAccount>> channelAccountOptions(bool refresh = false);
    QCoro::Task<QList<FinanceChannelFilterOption>> flowChannelAccountOptions(QString side);
    //! Kept per account and `updatedAt`, so a changed account is asked again.
    QCoro::Task<FinanceChannelAccount> channelAccountPrefill(foundation::DomainId accountId, QString updatedAt);
    std::optional<QString> catalogIconUrl(const foundation::DomainId &iconId) const;
    QList<FinanceIcon> iconCatalog() const;
    //! The catalog's current list itself (null without a catalog): a new
    //! pointer means a new list.
    std::shared_ptr<const QList<FinanceIcon>> iconList() const;

    // -- saved payer and payee pairs ----------------------------------------------
    QCoro::Task<QList<FinanceFlowAccount>> flowAccounts(QString keyword);
    //! The trimmed pairs worth offering for saving, in order: complete,
    //! unmasked, new in this call and not saved on the service.
    QCoro::Task<QList<FinanceFlowAccountEntry>> newFlowAccounts(QList<FinanceFlowAccountEntry> entries);
    //! Saves in order; after a saved pair the lists reload keeping their
    //! positions before a later failure is passed on.
    QCoro::Task<> saveFlowAccounts(QList<FinanceFlowAccountEntry> entries);
    QCoro::Task<> deleteFlowAccount(FinanceFlowAccount account);

    //! Whether the move of the earlier client's icons still has to run.
    bool hasPendingLegacyIcons() const { return _legacyIcons.pending(); }

    void dispose() override;

protected:
    QCoro::Task<FinanceDashboard> fetch() override;

private:
    using CategoryCache = foundation::RequestCache<bool, FinanceCategoryTree>;
    using AccountCache = foundation::RequestCache<bool, QList<FinanceChannelAccount>>;
    using FilterCache = foundation::RequestCache<QString, QList<FinanceChannelFilterOption>>;
    using PrefillKey = std::pair<foundation::DomainId, QString>;
    using PrefillCache = foundation::RequestCache<PrefillKey, FinanceChannelAccount>;

    static QString flowAccountKey(const QString &name, const QString &account);
    bool allowsRead() const { return _canRead && !disposed(); }
    bool allowsWrite() const { return _canWrite && !disposed(); }
    FinanceFlowEditor *makeEditor(QString recordType, std::optional<FinanceFlow> original);
    //! The window of the trend: 15 days, weeks or months up to today's.
    FinanceQuery trendQuery() const;

    QCoro::Task<> updated(bool edited);

    //! Loads the catalog, then moves the earlier client's icons into it.
    //! Never fails.
    QCoro::Task<> preloadIconCatalog();

    // Callbacks of what this view model makes; each holds the view model weakly.
    static QCoro::Task<> refreshPageOf(QPointer<FinanceViewModel> self);
    static QCoro::Task<> updatedOf(QPointer<FinanceViewModel> self, bool edited);
    static QCoro::Task<> linkedOf(QPointer<FinanceViewModel> self, FinanceFlowSummary flow,
                                  foundation::DomainId accountId, foundation::Json accountFields);
    static QCoro::Task<QList<FinanceChannelFilterOption>> filterOptionsOf(QPointer<FinanceViewModel> self,
                                                                          QString side);
    static QCoro::Task<FinanceCategoryTree> categoriesOf(QPointer<FinanceViewModel> self, bool refresh);

    // In the order they are ended.
    FinanceChannelAccountsViewModel *_accountCreator = nullptr;
    QPointer<FinanceIconCatalog> _catalog;
    QMetaObject::Connection _catalogListening;
    AccountCache _accountOptions;
    CategoryCache _categoryOptions;
    FilterCache _filterAccounts;
    PrefillCache _prefills;
    QSet<QString> _savedFlowAccounts;

    RemoteFinanceRepository &_repository;
    FinanceAction _onChanged;
    const bool _canRead;
    const bool _canWrite;
    FinanceFilesPicker _pickAttachments;
    FinanceFilesPicker _pickImportFiles;
    FinanceFileSaver _saveFile;
    foundation::Scheduler &_scheduler;
    const foundation::Clock &_clock;
    foundation::SessionEventFeed *_events;
    FinanceDraftStore *_drafts;
    QString _draftScope;

    FinanceQuery _query;
    FinanceFlowsViewModel *_income = nullptr;
    FinanceFlowsViewModel *_expense = nullptr;
    int _year = 0;
    int _month = 0;
    int _day = 0;
    QString _granularity = QStringLiteral("DAY");
    QPointer<FinanceDetailViewModel> _detail;

    FinanceLegacyIcons _legacyIcons;
    FinancePendingFiles _pendingProofs;
};

} // namespace quorvine::finance
