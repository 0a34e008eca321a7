#pragma once

// Choosing in a drop-down the way the operator does: open its menu and click
// the row with the label.

#include "foundation/components/fields/app_dropdown_field.h"

#include <QAbstractButton>
#include <QTest>

namespace quorvine::testing {

//! Picks the entry labelled `label`; false (menu closed again) when none is offered.
template<typename T>
bool pickEntry(foundation::AppDropdownField<T> *choice, const QString &label)
{
    choice->openMenu();
    for (QWidget *row : choice->menuRows()) {
        auto *button = qobject_cast<QAbstractButton *>(row);
        if (button && button->text() == label) {
            QTest::mouseClick(row, Qt::LeftButton);
            return true;
        }
    }
    choice->closeMenu();
    return false;
}

} // namespace quorvine::testing
