#include "foundation/pinyin_converter.h"

#include "foundation/logging.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <memory>

namespace quorvine::foundation {

namespace {

struct SharedTransliterator
{
    SharedTransliterator()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Traditional-Simplified; Han-Latin; Latin-ASCII"), UTRANS_FORWARD,
            status));
        if (U_FAILURE(status)) {
            qCWarning(lcFoundation) << "pinyin transliterator unavailable:" << u_errorName(status);
            transliterator.reset();
        }
    }

    std::unique_ptr<icu::Transliterator> transliterator;
    QMutex mutex;
    //! What the transliterator made of each text seen, guarded by `mutex`:
    //! a list sorted again converts the same names, and converting is most
    //! of the cost of a sort.
    QHash<QString, QString> converted;
};

//! Texts kept converted; past it the cache starts again, which keeps its
//! memory bounded for any input.
constexpr qsizetype convertedLimit = 20'000;

SharedTransliterator &shared()
{
    // Made once: building the rule set costs far more than converting a name.
    static SharedTransliterator instance;
    return instance;
}

bool isHan(char32_t codePoint)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(codePoint), &status);
    return U_SUCCESS(status) && script == USCRIPT_HAN;
}

//! Every Chinese character left in `text` (one the converter could not
//! spell) replaced by `placeholder`; lone surrogates are kept as they are.
QString replaceHan(const QString &text, QChar placeholder)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, text.at(i + 1));
            if (isHan(codePoint)) {
                result.append(placeholder);
            } else {
                result.append(unit);
                result.append(text.at(i + 1));
            }
            ++i;
            continue;
        }
        result.append(!unit.isSurrogate() && isHan(unit.unicode()) ? placeholder : unit);
    }
    return result;
}

} // namespace

QString PinyinConverter::toLatin(const QString &text, QChar placeholder)
{
    if (text.isEmpty())
        return text;
    SharedTransliterator &converter = shared();
    if (!converter.transliterator)
        return replaceHan(text, placeholder);
    QString converted;
    {
        const QMutexLocker lock(&converter.mutex);
        const auto found = converter.converted.constFind(text);
        if (found != converter.converted.constEnd()) {
            converted = *found;
        } else {
            // UTF-16 both sides: lone surrogates reach ICU and come back untouched.
            icu::UnicodeString value(reinterpret_cast<const UChar *>(text.utf16()),
                                     static_cast<int32_t>(text.size()));
            converter.transliterator->transliterate(value);
            converted = QString(reinterpret_cast<const QChar *>(value.getBuffer()),
                                static_cast<qsizetype>(value.length()));
            if (converter.converted.size() >= convertedLimit)
                converter.converted.clear();
            converter.converted.insert(text, converted);
        }
    }
    return replaceHan(converted, placeholder);
}

bool PinyinConverter::available()
{
    return shared().transliterator != nullptr;
}

} // namespace quorvine::foundation
