/*
 * Builds one dashboard reply as JSON in four sections: fixed figures for the KPIs and section
 * totals, running numbers for the distributions and funnel stages. One counter goes by reference
 * through addCounts and stage, so a value depends on how many keys were filled before it. Adding,
 * dropping or moving a counted key shifts the numbers of the counted keys after it, and
 * expectations written as literals must follow.
 */
#pragma once

// A whole dashboard reply in which every key holds a distinct valid value.

#include "foundation/json.h"

#include <QtGlobal>

#include <initializer_list>
#include <string>

namespace quorvine::testing {

//! Counts numbered from `first` up, each followed by its share when `shares`.
inline void addCounts(foundation::Json &map, std::initializer_list<const char *> keys, qint64 &next, bool shares = true)
{
    for (const char *key : keys) {
        // The share is taken after the increment, so it is the count plus 1.25: with next at 1,
        // male_users becomes 1 and male_users_percentage 2.25. The shares are not worked out from
        // the counts and do not add up to 100. A quarter is exact in binary, so they compare
        // without rounding.
        map[key] = next++;
        if (shares)
            map[std::string(key) + "_percentage"] = double(next) + 0.25;
    }
}

// The stage's own count comes first, then its steps, each with a share. The two calls must keep
// this order for the stage to get the lowest number: 27 for the home page, then 28 to 30 for its
// steps.
inline foundation::Json stage(const char *own, std::initializer_list<const char *> steps, qint64 &next)
{
    foundation::Json part = foundation::Json::object();
    addCounts(part, {own}, next);
    addCounts(part, steps, next);
    return part;
}

//! A reply every key of which holds a distinct valid value.
inline foundation::Json wholeReply()
{
    qint64 next = 1;
    foundation::Json kpi = foundation::Json::object();
    kpi["total_users"] = 1200;
    kpi["total_daily_average_new_users"] = 12; // an integer where a real is allowed
    kpi["range_new_users"] = 30;
    kpi["range_daily_average_new_users"] = 1.5;
    kpi["today_active_users"] = 40;
    kpi["today_active_paid_users_percentage"] = 12.5;
    kpi["range_shared_users"] = 7;
    kpi["range_shared_new_users"] = 5;
    kpi["range_shared_users_percentage"] = 16.67;
    kpi["range_paid_users"] = 9;
    kpi["range_paid_new_users"] = 3;
    kpi["range_paid_users_percentage"] = 10.0;
    kpi["range_paid_amount"] = 1999.99;
    kpi["range_paid_amount_per_user"] = 222.22;

    foundation::Json gender = foundation::Json::object();
    addCounts(gender, {"male_users", "female_users", "unknown_users"}, next);
    foundation::Json married = foundation::Json::object();
    // A base figure has no share key but still uses up a number: known_users is 4 here, so
    // single_users is 5. In the age part it is 9.
    addCounts(married, {"known_users"}, next, false);
    addCounts(married, {"single_users", "divorced_single_users", "dating_users", "married_users"}, next);
    foundation::Json age = foundation::Json::object();
    addCounts(age, {"known_users"}, next, false);
    addCounts(age, {"under16_users", "between16_and17_users", "between18_and21_users", "between22_and30_users",
                    "between31_and40_users", "between41_and50_users", "over50_users"},
              next);
    foundation::Json profile = foundation::Json::object();
    // The same figure as in kpi; both are literals, so changing one leaves the other as it was.
    profile["range_new_users"] = 30;
    profile["gender_distribution"] = gender;
    profile["married_distribution"] = married;
    profile["age_distribution"] = age;

    foundation::Json origin = foundation::Json::object();
    addCounts(origin, {"range_spontaneous_users", "range_invited_users", "range_marketed_users"}, next);
    foundation::Json conversion = foundation::Json::object();
    addCounts(conversion, {"range_browser_no_next_users", "range_browser_to_wx_users", "range_direct_wx_users"},
              next);
    foundation::Json payment = foundation::Json::object();
    addCounts(payment, {"range_marketed_friend_paid_users", "range_common_friend_paid_users",
                        "range_without_friend_paid_users", "range_unpaid_users"},
              next);
    foundation::Json virus = foundation::Json::object();
    virus["range_invitee_users"] = 8;
    virus["range_inviter_users"] = 4;
    virus["range_virus_index"] = 2;
    foundation::Json originAndPayment = foundation::Json::object();
    originAndPayment["range_visit_users"] = 50;
    originAndPayment["visit_origin"] = origin;
    originAndPayment["conversion"] = conversion;
    originAndPayment["payment"] = payment;
    originAndPayment["virus_index"] = virus;

    foundation::Json funnel = foundation::Json::object();
    // home_page_part holds a key of the same name with 27 from the counter, so a reader that looks
    // in the wrong object gets a different number.
    funnel["range_login_users"] = 60;
    funnel["home_page_part"] = stage("range_login_users",
                                     {"range_upload_hd_avatar_users", "range_look_history_users",
                                      "range_unlock_new_avatar_users"},
                                     next);
    funnel["submit_analysis_part"] = stage(
        "range_submit_analysis_users", {"range_chosen_users", "range_loading_users", "range_contact_human_users"},
        next);
    funnel["check_analysis_part"] = stage("range_check_analysis_users",
                                          {"range_paid_for_senior_analysis_users",
                                           "range_generate_share_poster_users",
                                           "range_paid_for_improve_avatar_users"},
                                          next);
    funnel["improve_avatar_part"] = stage("range_improve_avatar_users",
                                          {"range_look_tips_users", "range_paid_for_check_avatar_users",
                                           "range_invite_for_bargain_users"},
                                          next);

    foundation::Json reply = foundation::Json::object();
    // Assignment copies the objects, so each part has to be filled before this point; later
    // changes to the locals would not reach the reply.
    reply["kpi"] = kpi;
    reply["user_profile"] = profile;
    reply["user_origin_and_payment"] = originAndPayment;
    reply["conversion_funnel"] = funnel;
    return reply;
}

} // namespace quorvine::testing
