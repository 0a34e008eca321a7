#pragma once

#include "marketing/data/kol.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class AppTextField;
class DialogActionButton;
} // namespace quorvine::foundation

namespace quorvine::marketing {

class MarketingViewModel;

//! The commission rate of one KOL, saved after the administrator password.
//! It closes with true once saved; the status is never changed here.
class KolRateDialog : public QWidget
{
    Q_OBJECT

public:
    KolRateDialog(MarketingViewModel *model, Kol kol, QWidget *parent = nullptr);

    foundation::AppTextField *rateField() const { return _rate; }
    bool saving() const { return _saving; }
    //! Checks the rate, asks for the password, then saves.
    void save();

private:
    void setError(std::optional<QString> error);
    void setSaving(bool saving);
    static QCoro::Task<> run(QPointer<KolRateDialog> self);

    QPointer<MarketingViewModel> _model;
    Kol _kol;
    foundation::AppTextField *_rate = nullptr;
    foundation::DialogActionButton *_save = nullptr;
    bool _saving = false;
};

//! Opens the rate dialog of `kol` over `context`; true when saved.
QCoro::Task<bool> showKolRateDialog(QWidget *context, MarketingViewModel *model, Kol kol);

} // namespace quorvine::marketing
