#pragma once

class QCoreApplication;

namespace quorvine::app {

//! Installs Qt's own Chinese texts (the file dialogs' buttons, columns and
//! messages) on `application`. False when the translation is not installed;
//! the dialogs then read in English.
bool installQtTranslations(QCoreApplication &application);

} // namespace quorvine::app
