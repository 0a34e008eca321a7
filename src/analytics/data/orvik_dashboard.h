#pragma once

#include "foundation/json.h"

#include <QtGlobal>

namespace quorvine::analytics {

// The records of one dashboard reply. Each is built only by its fromJson,
// which reads every key of the reply in the service's order and fails with
// the FormatFailure of the first bad key: "接口字段 <key> 必须为整数" for a
// count, "接口字段 <key> 必须为有限数值" for a share or an amount (any finite
// number), "接口对象格式不正确" for a nested object. Keys the service sends
// but no screen shows are checked all the same and then dropped. Counts are
// users; every ...Percentage is in percent; amounts are yuan.

struct DashboardKpi
{
    qint64 totalUsers = 0;
    double totalDailyAverageNewUsers = 0;
    qint64 rangeNewUsers = 0;
    double rangeDailyAverageNewUsers = 0;
    qint64 todayActiveUsers = 0;
    double todayActivePaidUsersPercentage = 0;
    qint64 rangeSharedUsers = 0;
    qint64 rangeSharedNewUsers = 0;
    double rangeSharedUsersPercentage = 0;
    qint64 rangePaidUsers = 0;
    qint64 rangePaidNewUsers = 0;
    double rangePaidUsersPercentage = 0;
    double rangePaidAmount = 0;
    double rangePaidAmountPerUser = 0;

    static DashboardKpi fromJson(const foundation::Json &map);
};

//! Only the shares: the counts are checked and dropped.
struct DashboardGenderDistribution
{
    double maleUsersPercentage = 0;
    double femaleUsersPercentage = 0;
    double unknownUsersPercentage = 0;

    static DashboardGenderDistribution fromJson(const foundation::Json &map);
};

struct DashboardMarriedDistribution
{
    qint64 knownUsers = 0;
    qint64 singleUsers = 0;
    double singleUsersPercentage = 0;
    qint64 divorcedSingleUsers = 0;
    double divorcedSingleUsersPercentage = 0;
    qint64 datingUsers = 0;
    double datingUsersPercentage = 0;
    qint64 marriedUsers = 0;
    double marriedUsersPercentage = 0;

    static DashboardMarriedDistribution fromJson(const foundation::Json &map);
};

struct DashboardAgeDistribution
{
    qint64 knownUsers = 0;
    qint64 under16Users = 0;
    double under16UsersPercentage = 0;
    qint64 between16And17Users = 0;
    double between16And17UsersPercentage = 0;
    qint64 between18And21Users = 0;
    double between18And21UsersPercentage = 0;
    qint64 between22And30Users = 0;
    double between22And30UsersPercentage = 0;
    qint64 between31And40Users = 0;
    double between31And40UsersPercentage = 0;
    qint64 between41And50Users = 0;
    double between41And50UsersPercentage = 0;
    qint64 over50Users = 0;
    double over50UsersPercentage = 0;

    static DashboardAgeDistribution fromJson(const foundation::Json &map);
};

//! The profile of the users new in the period.
struct DashboardUserProfile
{
    qint64 rangeNewUsers = 0;
    DashboardGenderDistribution genderDistribution;
    DashboardMarriedDistribution marriedDistribution;
    DashboardAgeDistribution ageDistribution;

    static DashboardUserProfile fromJson(const foundation::Json &map);
};

struct DashboardVisitOrigin
{
    qint64 rangeSpontaneousUsers = 0;
    double rangeSpontaneousUsersPercentage = 0;
    qint64 rangeInvitedUsers = 0;
    double rangeInvitedUsersPercentage = 0;
    qint64 rangeMarketedUsers = 0;
    double rangeMarketedUsersPercentage = 0;

    static DashboardVisitOrigin fromJson(const foundation::Json &map);
};

struct DashboardVisitConversion
{
    qint64 rangeBrowserNoNextUsers = 0;
    double rangeBrowserNoNextUsersPercentage = 0;
    qint64 rangeBrowserToWxUsers = 0;
    double rangeBrowserToWxUsersPercentage = 0;
    qint64 rangeDirectWxUsers = 0;
    double rangeDirectWxUsersPercentage = 0;

    static DashboardVisitConversion fromJson(const foundation::Json &map);
};

struct DashboardPayment
{
    qint64 rangeMarketedFriendPaidUsers = 0;
    double rangeMarketedFriendPaidUsersPercentage = 0;
    qint64 rangeCommonFriendPaidUsers = 0;
    double rangeCommonFriendPaidUsersPercentage = 0;
    qint64 rangeWithoutFriendPaidUsers = 0;
    double rangeWithoutFriendPaidUsersPercentage = 0;
    qint64 rangeUnpaidUsers = 0;
    double rangeUnpaidUsersPercentage = 0;

    static DashboardPayment fromJson(const foundation::Json &map);
};

//! The viral index K: invited users brought per inviter.
struct DashboardVirusIndex
{
    qint64 rangeInviteeUsers = 0;
    qint64 rangeInviterUsers = 0;
    double rangeVirusIndex = 0;

    static DashboardVirusIndex fromJson(const foundation::Json &map);
};

struct DashboardUserOriginAndPayment
{
    qint64 rangeVisitUsers = 0;
    DashboardVisitOrigin visitOrigin;
    DashboardVisitConversion conversion;
    DashboardPayment payment;
    DashboardVirusIndex virusIndex;

    static DashboardUserOriginAndPayment fromJson(const foundation::Json &map);
};

// The four funnel stages: the stage's own count (its share is checked and
// dropped), then three steps with their shares.

struct DashboardHomePagePart
{
    qint64 rangeLoginUsers = 0;
    qint64 rangeUploadHdAvatarUsers = 0;
    double rangeUploadHdAvatarUsersPercentage = 0;
    qint64 rangeLookHistoryUsers = 0;
    double rangeLookHistoryUsersPercentage = 0;
    qint64 rangeUnlockNewAvatarUsers = 0;
    double rangeUnlockNewAvatarUsersPercentage = 0;

    static DashboardHomePagePart fromJson(const foundation::Json &map);
};

struct DashboardSubmitAnalysisPart
{
    qint64 rangeSubmitAnalysisUsers = 0;
    qint64 rangeChosenUsers = 0;
    double rangeChosenUsersPercentage = 0;
    qint64 rangeLoadingUsers = 0;
    double rangeLoadingUsersPercentage = 0;
    qint64 rangeContactHumanUsers = 0;
    double rangeContactHumanUsersPercentage = 0;

    static DashboardSubmitAnalysisPart fromJson(const foundation::Json &map);
};

struct DashboardCheckAnalysisPart
{
    qint64 rangeCheckAnalysisUsers = 0;
    qint64 rangePaidForSeniorAnalysisUsers = 0;
    double rangePaidForSeniorAnalysisUsersPercentage = 0;
    qint64 rangeGenerateSharePosterUsers = 0;
    double rangeGenerateSharePosterUsersPercentage = 0;
    qint64 rangePaidForImproveAvatarUsers = 0;
    double rangePaidForImproveAvatarUsersPercentage = 0;

    static DashboardCheckAnalysisPart fromJson(const foundation::Json &map);
};

struct DashboardImproveAvatarPart
{
    qint64 rangeImproveAvatarUsers = 0;
    qint64 rangeLookTipsUsers = 0;
    double rangeLookTipsUsersPercentage = 0;
    qint64 rangePaidForCheckAvatarUsers = 0;
    double rangePaidForCheckAvatarUsersPercentage = 0;
    qint64 rangeInviteForBargainUsers = 0;
    double rangeInviteForBargainUsersPercentage = 0;

    static DashboardImproveAvatarPart fromJson(const foundation::Json &map);
};

//! The funnel of the users who logged in during the period.
struct DashboardConversionFunnel
{
    qint64 rangeLoginUsers = 0;
    DashboardHomePagePart homePagePart;
    DashboardSubmitAnalysisPart submitAnalysisPart;
    DashboardCheckAnalysisPart checkAnalysisPart;
    DashboardImproveAvatarPart improveAvatarPart;

    static DashboardConversionFunnel fromJson(const foundation::Json &map);
};

//! The whole dashboard of one period; replaced whole by the next load.
struct OrvikDashboard
{
    DashboardKpi kpi;
    DashboardUserProfile userProfile;
    DashboardUserOriginAndPayment userOriginAndPayment;
    DashboardConversionFunnel conversionFunnel;

    //! `map` must be an object ("接口对象格式不正确").
    static OrvikDashboard fromJson(const foundation::Json &map);
};

} // namespace quorvine::analytics
