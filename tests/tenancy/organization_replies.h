/*
 * Supplies a small department tree with two positions, as JSON and as typed entries, and sets up a
 * fixture to serve them. One builder shapes both kinds of entry, since they differ in the name of
 * the link to their department. The sample lists are built from it, and answerDirectory registers
 * them for reading along with plain success replies for changes. Those replies are fixed, so a
 * reload after a change gets the same lists again.
 */
#pragma once

// Department and position replies shared by the organisation screen tests.

#include "foundation/json.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/tenancy_fixture.h"

#include <QString>

#include <optional>

namespace quorvine::testing {

//! One department or position as the service sends it.
inline foundation::Json directoryJson(const char *entryId, const QString &name, const char *parent = nullptr,
                                      const char *status = "ENABLED",
                                      std::optional<QString> description = std::nullopt, bool position = false)
{
    foundation::Json value = foundation::Json::object();
    value["id"] = entryId;
    value["name"] = name.toStdString();
    value["status"] = status;
    // The same for all entries, so sort gives no order between them.
    value["sort"] = 1;
    value["description"] = description ? foundation::Json(description->toStdString()) : foundation::Json();
    // Just one of the two keys is present. Position 21 gets "department_id": "2", while department
    // 2 gets "parent_id": "1"; a root department sends null under its key.
    value[position ? "department_id" : "parent_id"] = parent ? foundation::Json(parent) : foundation::Json();
    return value;
}

// Fills the entry directly instead of parsing JSON, so a comparison with a parsed reply also
// checks the parsing.
inline tenancy::DirectoryEntry directoryEntry(const char *entryId, const QString &name, const char *parent = nullptr,
                                              const char *status = "ENABLED",
                                              std::optional<QString> description = std::nullopt)
{
    tenancy::DirectoryEntry entry{foundation::DomainId(QString::fromLatin1(entryId)), name,
                                  QString::fromLatin1(status), std::move(description), std::nullopt};
    // A null parent must not reach fromLatin1 and become an id, so a root leaves parentId as
    // initialised above.
    if (parent)
        entry.parentId = foundation::DomainId(QString::fromLatin1(parent));
    return entry;
}

//! 总部 (1) > 华东 (2) > 上海 (3); 华南 (4, disabled) > 深圳 (5); 研发 (6).
inline foundation::Json sampleDepartments()
{
    foundation::Json list = foundation::Json::array();
    list.push_back(directoryJson("1", QStringLiteral("总部")));
    list.push_back(directoryJson("2", QStringLiteral("华东"), "1"));
    list.push_back(directoryJson("3", QStringLiteral("上海"), "2"));
    // Its parent is 1, so the disabled branch runs 1 > 4 > 5, with the enabled 深圳 below a disabled
    // department.
    list.push_back(directoryJson("4", QStringLiteral("华南"), "1", "DISABLED", QStringLiteral("已撤销")));
    list.push_back(directoryJson("5", QStringLiteral("深圳"), "4"));
    list.push_back(directoryJson("6", QStringLiteral("研发")));
    return list;
}

//! 工程师 (21) in 华东, 设计师 (22) in 研发.
inline foundation::Json samplePositions()
{
    foundation::Json list = foundation::Json::array();
    list.push_back(directoryJson("21", QStringLiteral("工程师"), "2", "ENABLED", QStringLiteral("写代码"), true));
    list.push_back(directoryJson("22", QStringLiteral("设计师"), "6", "DISABLED", std::nullopt, true));
    return list;
}

// Either list can be replaced, for instance by an empty array, and the change replies still get
// registered.
inline void answerDirectory(TenancyFixture &fixture, const foundation::Json &departments = sampleDepartments(),
                            const foundation::Json &positions = samplePositions())
{
    fixture.answer("GET", QStringLiteral("/departments"), departments);
    fixture.answer("GET", QStringLiteral("/positions"), positions);
    for (const char *kind : {"departments", "positions"}) {
        const QString base = QStringLiteral("/") + QString::fromLatin1(kind);
        fixture.answer("POST", base, FakeService::envelope());
        // The trailing wildcard lets one answer serve any id, such as /departments/3.
        fixture.answer("PUT", base + QStringLiteral("/*"), FakeService::envelope());
        fixture.answer("DELETE", base + QStringLiteral("/*"), FakeService::envelope());
    }
}

// Separate codes let a test grant reading without writing.
inline const QString readCode = QStringLiteral("SYSTEM_DEPARTMENT_POSITION.READ");
inline const QString writeCode = QStringLiteral("SYSTEM_DEPARTMENT_POSITION.WRITE");

} // namespace quorvine::testing
