#pragma once

#include <QChar>
#include <QString>

namespace quorvine::foundation {

//! Chinese to pinyin through one ICU transliterator
//! ("Traditional-Simplified; Han-Latin; Latin-ASCII"), made on first use and
//! shared by every caller on the UI thread and elsewhere (calls are
//! serialised). Readings come out in lower-case Latin letters without tone
//! marks, one syllable per character separated by spaces; multi-character
//! words take the reading of the phrase dictionary; characters that are not
//! Chinese pass through. Each distinct text is transliterated once and its
//! reading kept (up to a bound), so sorting the same names again is cheap.
class PinyinConverter
{
public:
    //! `text` converted; a Chinese character without a reading becomes
    //! `placeholder`. Should ICU lack the transliterator, every Chinese
    //! character becomes the placeholder and the rest passes unchanged.
    static QString toLatin(const QString &text, QChar placeholder = QLatin1Char('#'));

    //! Whether the transliterator could be made (for diagnostics and tests).
    static bool available();
};

} // namespace quorvine::foundation
