/*
 * Turns one dashboard reply into a tree of plain records. Each fromJson hands readRecord a table
 * that pairs JSON keys with targets, and the type of a target decides whether its value is read as
 * an integer, a finite number or a nested object. Nested entries call the fromJson of their
 * field's type, which runs its own table the same way, so control descends from OrvikDashboard to
 * the leaves and finished records are assigned on the way back. The calls share no state, and the
 * first failure leaves the whole tree unbuilt.
 */
#include "analytics/data/orvik_dashboard.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace quorvine::analytics {

using foundation::Json;

namespace {

//! A share, an average or an amount: any finite number, an integer included.
double decimal(const Json &map, std::string_view key)
{
    // A missing key yields a null pointer here, and it ends in the same failure as a string, a
    // null or a non-finite number. The integer 12 is accepted and becomes 12.0, while the text
    // "12.5" is refused.
    const Json *value = foundation::jsonMember(map, key);
    if (value && value->is_number()) {
        const double number = value->get<double>();
        if (std::isfinite(number))
            return number;
    }
    throw foundation::FormatFailure(QStringLiteral("接口字段 ") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                                    + QStringLiteral(" 必须为有限数值"));
}

//! A key that must be valid although no field keeps it.
enum class Checked { Integer, Decimal };

// Left undefined, so a template argument that is not a pointer to member fails to compile.
template<typename M>
struct MemberOf;
// Splits a member pointer into its owner and its field type: for
// &DashboardUserProfile::genderDistribution, Record is DashboardUserProfile and Value is
// DashboardGenderDistribution.
template<typename R, typename V>
struct MemberOf<V R::*>
{
    using Record = R;
    using Value = V;
};

//! Reads the nested record of `Member` from the object under its key.
template<auto Member>
void nested(typename MemberOf<decltype(Member)>::Record &record, const Json &value)
{
    // The member is a template argument, not a captured value, so &nested<...> is a plain function
    // pointer that fits the signature stored in Key. The assignment happens after the inner
    // fromJson has returned; if that throws, the field is not touched.
    record.*Member = MemberOf<decltype(Member)>::Value::fromJson(value);
}

// One row of a record's table: the JSON key and what to do with its value.
template<typename R>
struct Key
{
    std::string_view key;
    // The alternative follows from the initializer's type: a qint64 field selects the integer
    // read, a double field the decimal read, a nested<> function the object read, and Checked a
    // read without a target. Changing a field from qint64 to double therefore also changes which
    // values its key accepts.
    std::variant<qint64 R::*, double R::*, void (*)(R &, const Json &), Checked> read;
};

// Callers must name R, since it cannot be deduced from the nested braces of the table.
template<typename R>
R readRecord(const Json &value, std::initializer_list<Key<R>> keys)
{
    // An empty object passes this check and then fails at the table's first key.
    const Json &map = foundation::checkedObject(value);
    R record;
    // Rows run in table order, so the order of the rows decides which of several bad keys is
    // reported. Keys of the object that no row names are ignored.
    for (const Key<R> &key : keys) {
        // get_if yields a pointer to the stored member pointer, hence the two stars: one reaches
        // the member pointer, the other applies it to `record`. The last test can use std::get,
        // because by then Checked is the only alternative left.
        if (const auto *integer = std::get_if<qint64 R::*>(&key.read))
            record.**integer = foundation::jsonInt(map, key.key);
        else if (const auto *real = std::get_if<double R::*>(&key.read))
            record.**real = decimal(map, key.key);
        else if (const auto *object = std::get_if<void (*)(R &, const Json &)>(&key.read))
            (*object)(record, foundation::checkedObject(foundation::fieldOf(map, key.key)));
        else if (std::get<Checked>(key.read) == Checked::Integer)
            foundation::jsonInt(map, key.key);
        else
            decimal(map, key.key);
    }
    // Reached only when each row has succeeded, so no caller sees a record with fields still at
    // their defaults because of a bad key.
    return record;
}

} // namespace

DashboardKpi DashboardKpi::fromJson(const Json &map)
{
    using R = DashboardKpi;
    // Counts and decimals alternate here, and the field types alone tell them apart:
    // range_paid_amount takes 99 as well as 99.5, while total_users must be an integer.
    return readRecord<R>(map, {
        {"total_users", &R::totalUsers},
        {"total_daily_average_new_users", &R::totalDailyAverageNewUsers},
        {"range_new_users", &R::rangeNewUsers},
        {"range_daily_average_new_users", &R::rangeDailyAverageNewUsers},
        {"today_active_users", &R::todayActiveUsers},
        {"today_active_paid_users_percentage", &R::todayActivePaidUsersPercentage},
        {"range_shared_users", &R::rangeSharedUsers},
        {"range_shared_new_users", &R::rangeSharedNewUsers},
        {"range_shared_users_percentage", &R::rangeSharedUsersPercentage},
        {"range_paid_users", &R::rangePaidUsers},
        {"range_paid_new_users", &R::rangePaidNewUsers},
        {"range_paid_users_percentage", &R::rangePaidUsersPercentage},
        {"range_paid_amount", &R::rangePaidAmount},
        {"range_paid_amount_per_user", &R::rangePaidAmountPerUser},
    });
}

DashboardGenderDistribution DashboardGenderDistribution::fromJson(const Json &map)
{
    using R = DashboardGenderDistribution;
    // Checked::Integer rows have no field but still make their key mandatory: without the
    // male_users row, a reply lacking that count would be accepted.
    return readRecord<R>(map, {
        {"male_users", Checked::Integer},
        {"male_users_percentage", &R::maleUsersPercentage},
        {"female_users", Checked::Integer},
        {"female_users_percentage", &R::femaleUsersPercentage},
        {"unknown_users", Checked::Integer},
        {"unknown_users_percentage", &R::unknownUsersPercentage},
    });
}

DashboardMarriedDistribution DashboardMarriedDistribution::fromJson(const Json &map)
{
    using R = DashboardMarriedDistribution;
    // Values are stored as sent; the groups are not summed or compared with known_users.
    return readRecord<R>(map, {
        {"known_users", &R::knownUsers},
        {"single_users", &R::singleUsers},
        {"single_users_percentage", &R::singleUsersPercentage},
        {"divorced_single_users", &R::divorcedSingleUsers},
        {"divorced_single_users_percentage", &R::divorcedSingleUsersPercentage},
        {"dating_users", &R::datingUsers},
        {"dating_users_percentage", &R::datingUsersPercentage},
        {"married_users", &R::marriedUsers},
        {"married_users_percentage", &R::marriedUsersPercentage},
    });
}

DashboardAgeDistribution DashboardAgeDistribution::fromJson(const Json &map)
{
    using R = DashboardAgeDistribution;
    // Keys are matched letter by letter. The bounded bands have an underscore before "and" but
    // none before the numbers, as in between16_and17_users, so a new band needs its key copied
    // from the reply, not derived from the field name.
    return readRecord<R>(map, {
        {"known_users", &R::knownUsers},
        {"under16_users", &R::under16Users},
        {"under16_users_percentage", &R::under16UsersPercentage},
        {"between16_and17_users", &R::between16And17Users},
        {"between16_and17_users_percentage", &R::between16And17UsersPercentage},
        {"between18_and21_users", &R::between18And21Users},
        {"between18_and21_users_percentage", &R::between18And21UsersPercentage},
        {"between22_and30_users", &R::between22And30Users},
        {"between22_and30_users_percentage", &R::between22And30UsersPercentage},
        {"between31_and40_users", &R::between31And40Users},
        {"between31_and40_users_percentage", &R::between31And40UsersPercentage},
        {"between41_and50_users", &R::between41And50Users},
        {"between41_and50_users_percentage", &R::between41And50UsersPercentage},
        {"over50_users", &R::over50Users},
        {"over50_users_percentage", &R::over50UsersPercentage},
    });
}

DashboardUserProfile DashboardUserProfile::fromJson(const Json &map)
{
    using R = DashboardUserProfile;
    // The count is read first, then each distribution in full before the next starts: a bad
    // female_users_percentage is reported even if married_distribution is missing. This
    // range_new_users is separate from the one in the KPI record, and the two are not compared.
    return readRecord<R>(map, {
        {"range_new_users", &R::rangeNewUsers},
        {"gender_distribution", &nested<&R::genderDistribution>},
        {"married_distribution", &nested<&R::marriedDistribution>},
        {"age_distribution", &nested<&R::ageDistribution>},
    });
}

DashboardVisitOrigin DashboardVisitOrigin::fromJson(const Json &map)
{
    using R = DashboardVisitOrigin;
    // Each count comes before its share, so when both are missing the failure names the count.
    return readRecord<R>(map, {
        {"range_spontaneous_users", &R::rangeSpontaneousUsers},
        {"range_spontaneous_users_percentage", &R::rangeSpontaneousUsersPercentage},
        {"range_invited_users", &R::rangeInvitedUsers},
        {"range_invited_users_percentage", &R::rangeInvitedUsersPercentage},
        {"range_marketed_users", &R::rangeMarketedUsers},
        {"range_marketed_users_percentage", &R::rangeMarketedUsersPercentage},
    });
}

DashboardVisitConversion DashboardVisitConversion::fromJson(const Json &map)
{
    using R = DashboardVisitConversion;
    // The shares are taken from the reply and not worked out from the counts beside them.
    return readRecord<R>(map, {
        {"range_browser_no_next_users", &R::rangeBrowserNoNextUsers},
        {"range_browser_no_next_users_percentage", &R::rangeBrowserNoNextUsersPercentage},
        {"range_browser_to_wx_users", &R::rangeBrowserToWxUsers},
        {"range_browser_to_wx_users_percentage", &R::rangeBrowserToWxUsersPercentage},
        {"range_direct_wx_users", &R::rangeDirectWxUsers},
        {"range_direct_wx_users_percentage", &R::rangeDirectWxUsersPercentage},
    });
}

DashboardPayment DashboardPayment::fromJson(const Json &map)
{
    using R = DashboardPayment;
    // Four count and share pairs, each mandatory; a group without users must still be sent as 0,
    // not left out or null.
    return readRecord<R>(map, {
        {"range_marketed_friend_paid_users", &R::rangeMarketedFriendPaidUsers},
        {"range_marketed_friend_paid_users_percentage", &R::rangeMarketedFriendPaidUsersPercentage},
        {"range_common_friend_paid_users", &R::rangeCommonFriendPaidUsers},
        {"range_common_friend_paid_users_percentage", &R::rangeCommonFriendPaidUsersPercentage},
        {"range_without_friend_paid_users", &R::rangeWithoutFriendPaidUsers},
        {"range_without_friend_paid_users_percentage", &R::rangeWithoutFriendPaidUsersPercentage},
        {"range_unpaid_users", &R::rangeUnpaidUsers},
        {"range_unpaid_users_percentage", &R::rangeUnpaidUsersPercentage},
    });
}

DashboardVirusIndex DashboardVirusIndex::fromJson(const Json &map)
{
    using R = DashboardVirusIndex;
    // The index is stored as sent, not divided here: 30 invitees, 20 inviters and an index of 1.5
    // are three independent reads, and 0 inviters causes no division.
    return readRecord<R>(map, {
        {"range_invitee_users", &R::rangeInviteeUsers},
        {"range_inviter_users", &R::rangeInviterUsers},
        {"range_virus_index", &R::rangeVirusIndex},
    });
}

DashboardUserOriginAndPayment DashboardUserOriginAndPayment::fromJson(const Json &map)
{
    using R = DashboardUserOriginAndPayment;
    // A failure inside one of these objects names the inner key alone, such as
    // range_invited_users, without the visit_origin around it.
    return readRecord<R>(map, {
        {"range_visit_users", &R::rangeVisitUsers},
        {"visit_origin", &nested<&R::visitOrigin>},
        {"conversion", &nested<&R::conversion>},
        {"payment", &nested<&R::payment>},
        {"virus_index", &nested<&R::virusIndex>},
    });
}

DashboardHomePagePart DashboardHomePagePart::fromJson(const Json &map)
{
    using R = DashboardHomePagePart;
    // Checked::Decimal keeps the stage's own share mandatory and finite although the record has no
    // field for it. The later stages treat their own share the same way.
    return readRecord<R>(map, {
        {"range_login_users", &R::rangeLoginUsers},
        {"range_login_users_percentage", Checked::Decimal},
        {"range_upload_hd_avatar_users", &R::rangeUploadHdAvatarUsers},
        {"range_upload_hd_avatar_users_percentage", &R::rangeUploadHdAvatarUsersPercentage},
        {"range_look_history_users", &R::rangeLookHistoryUsers},
        {"range_look_history_users_percentage", &R::rangeLookHistoryUsersPercentage},
        {"range_unlock_new_avatar_users", &R::rangeUnlockNewAvatarUsers},
        {"range_unlock_new_avatar_users_percentage", &R::rangeUnlockNewAvatarUsersPercentage},
    });
}

DashboardSubmitAnalysisPart DashboardSubmitAnalysisPart::fromJson(const Json &map)
{
    using R = DashboardSubmitAnalysisPart;
    // The stage's own pair leads the table, so a fault there is reported before one in its steps.
    return readRecord<R>(map, {
        {"range_submit_analysis_users", &R::rangeSubmitAnalysisUsers},
        {"range_submit_analysis_users_percentage", Checked::Decimal},
        {"range_chosen_users", &R::rangeChosenUsers},
        {"range_chosen_users_percentage", &R::rangeChosenUsersPercentage},
        {"range_loading_users", &R::rangeLoadingUsers},
        {"range_loading_users_percentage", &R::rangeLoadingUsersPercentage},
        {"range_contact_human_users", &R::rangeContactHumanUsers},
        {"range_contact_human_users_percentage", &R::rangeContactHumanUsersPercentage},
    });
}

DashboardCheckAnalysisPart DashboardCheckAnalysisPart::fromJson(const Json &map)
{
    using R = DashboardCheckAnalysisPart;
    // The stage count is kept as sent and is not checked against the larger or smaller counts of
    // its steps.
    return readRecord<R>(map, {
        {"range_check_analysis_users", &R::rangeCheckAnalysisUsers},
        {"range_check_analysis_users_percentage", Checked::Decimal},
        {"range_paid_for_senior_analysis_users", &R::rangePaidForSeniorAnalysisUsers},
        {"range_paid_for_senior_analysis_users_percentage", &R::rangePaidForSeniorAnalysisUsersPercentage},
        {"range_generate_share_poster_users", &R::rangeGenerateSharePosterUsers},
        {"range_generate_share_poster_users_percentage", &R::rangeGenerateSharePosterUsersPercentage},
        {"range_paid_for_improve_avatar_users", &R::rangePaidForImproveAvatarUsers},
        {"range_paid_for_improve_avatar_users_percentage", &R::rangePaidForImproveAvatarUsersPercentage},
    });
}

DashboardImproveAvatarPart DashboardImproveAvatarPart::fromJson(const Json &map)
{
    using R = DashboardImproveAvatarPart;
    // The record has seven fields for eight keys, the stage's own share being the one without a
    // target.
    return readRecord<R>(map, {
        {"range_improve_avatar_users", &R::rangeImproveAvatarUsers},
        {"range_improve_avatar_users_percentage", Checked::Decimal},
        {"range_look_tips_users", &R::rangeLookTipsUsers},
        {"range_look_tips_users_percentage", &R::rangeLookTipsUsersPercentage},
        {"range_paid_for_check_avatar_users", &R::rangePaidForCheckAvatarUsers},
        {"range_paid_for_check_avatar_users_percentage", &R::rangePaidForCheckAvatarUsersPercentage},
        {"range_invite_for_bargain_users", &R::rangeInviteForBargainUsers},
        {"range_invite_for_bargain_users_percentage", &R::rangeInviteForBargainUsersPercentage},
    });
}

DashboardConversionFunnel DashboardConversionFunnel::fromJson(const Json &map)
{
    using R = DashboardConversionFunnel;
    // range_login_users is read here and again inside home_page_part; both must be present, and
    // each record keeps its own copy without a comparison.
    return readRecord<R>(map, {
        {"range_login_users", &R::rangeLoginUsers},
        {"home_page_part", &nested<&R::homePagePart>},
        {"submit_analysis_part", &nested<&R::submitAnalysisPart>},
        {"check_analysis_part", &nested<&R::checkAnalysisPart>},
        {"improve_avatar_part", &nested<&R::improveAvatarPart>},
    });
}

OrvikDashboard OrvikDashboard::fromJson(const Json &map)
{
    using R = OrvikDashboard;
    // Entry point of the tree: the four sections are read one after another, so a bad KPI stops
    // the read before the other three are looked at.
    return readRecord<R>(map, {
        {"kpi", &nested<&R::kpi>},
        {"user_profile", &nested<&R::userProfile>},
        {"user_origin_and_payment", &nested<&R::userOriginAndPayment>},
        {"conversion_funnel", &nested<&R::conversionFunnel>},
    });
}

} // namespace quorvine::analytics
