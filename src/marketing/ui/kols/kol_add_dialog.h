#pragma once

#include "marketing/data/kol_candidate.h"
#include "marketing/ui/kols/marketing_dialogs.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quorvine::foundation {
class AppTextField;
class DialogActionButton;
class ManagementToolbar;
class TablePagination;
} // namespace quorvine::foundation

namespace quorvine::marketing {

class MarketingCandidateViewModel;

//! One candidate of the add dialog: a radio mark, the nickname and the user
//! id; highlighted while selected.
class KolCandidateRow : public QAbstractButton
{
    Q_OBJECT

public:
    KolCandidateRow(const KolCandidate &candidate, bool selected, QWidget *parent = nullptr);

    bool selected() const { return _selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _selected;
};

//! Picking a user from the paged, searchable candidates and giving a rate;
//! the opener's `submit` makes the KOL after the administrator password. It
//! closes with true once a submission made the KOL; a refused one keeps the
//! selection and the typed rate.
class KolAddDialog : public QWidget
{
    Q_OBJECT

public:
    KolAddDialog(MarketingCandidateViewModel *model, KolSubmission submit, QSize window, QWidget *parent = nullptr);

    foundation::AppTextField *rateField() const { return _rate; }
    foundation::DialogActionButton *addButton() const { return _add; }
    //! Checks the rate, asks for the password, then submits.
    void submit();

private:
    void sync();
    void syncList();
    static QCoro::Task<> run(QPointer<KolAddDialog> self);

    QPointer<MarketingCandidateViewModel> _model;
    KolSubmission _submit;
    foundation::ManagementToolbar *_search = nullptr;
    QStackedWidget *_body = nullptr;
    QVBoxLayout *_rows = nullptr;
    foundation::TablePagination *_pager = nullptr;
    foundation::AppTextField *_rate = nullptr;
    foundation::DialogActionButton *_add = nullptr;
};

//! Opens the add dialog over `context`; completes when it has closed.
QCoro::Task<> showKolAdd(QWidget *context, MarketingCandidateViewModel *model, KolSubmission submit);

} // namespace quorvine::marketing
