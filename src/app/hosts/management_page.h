#pragma once

#include "app/hosts/module_page_host.h"
#include "tenancy/organisation_services.h"

#include <QStringList>

namespace quorvine::app {

//! The host of the four organisation modules, chosen by module code: users,
//! roles, companies, departments and positions.
class ManagementPage final : public ModulePageHost
{
    Q_OBJECT

public:
    //! The codes this host serves, in the order of their screens.
    static const QStringList &moduleCodes();

    //! Throws the InvalidArgument "module" ("没有对应的管理页面", the code) for
    //! any other code, before a widget or view model is made.
    static ManagementPage *create(tenancy::OrganisationServices &services, tenancy::ManagementPageArguments arguments,
                                  QWidget *header, QWidget *parent);

    const QString &moduleCode() const { return _moduleCode; }

private:
    ManagementPage(tenancy::OrganisationServices &services, tenancy::ManagementPageArguments arguments,
                   QWidget *header, QWidget *parent);

    QString _moduleCode;
};

} // namespace quorvine::app
