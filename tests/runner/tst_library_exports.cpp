#include "keychain_library.h"

#include "analytics/ui/dashboard/pie_chart_library.h"
#include "foundation/phone_rules.h"
#include "office_engine/opc/zip/zip_library.h"
#include "support/mapped_libraries.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <elf.h>

#include <algorithm>
#include <cstring>

using namespace quorvine;

namespace {

//! The functions and data a shared library defines and those it needs from
//! others, read from its dynamic symbol table.
struct DynamicSymbols
{
    QSet<QByteArray> defined;
    QSet<QByteArray> undefined;
    QString error;
};

DynamicSymbols dynamicSymbols(const QString &path)
{
    DynamicSymbols symbols;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        symbols.error = path + QStringLiteral(": ") + file.errorString();
        return symbols;
    }
    const qint64 size = file.size();
    const uchar *image = file.map(0, size);
    if (!image || size < qint64(sizeof(Elf64_Ehdr)) || std::memcmp(image, ELFMAG, SELFMAG) != 0
        || image[EI_CLASS] != ELFCLASS64) {
        symbols.error = path + QStringLiteral(": not a 64-bit ELF file");
        return symbols;
    }
    const auto *header = reinterpret_cast<const Elf64_Ehdr *>(image);
    const auto fits = [size](quint64 offset, quint64 length) {
        return offset <= quint64(size) && length <= quint64(size) - offset;
    };
    if (header->e_shentsize != sizeof(Elf64_Shdr) || !fits(header->e_shoff, quint64(header->e_shnum) * sizeof(Elf64_Shdr))) {
        symbols.error = path + QStringLiteral(": damaged section table");
        return symbols;
    }
    const auto *sections = reinterpret_cast<const Elf64_Shdr *>(image + header->e_shoff);
    for (int index = 0; index < header->e_shnum; ++index) {
        const Elf64_Shdr &table = sections[index];
        if (table.sh_type != SHT_DYNSYM)
            continue;
        if (table.sh_link >= header->e_shnum || table.sh_entsize != sizeof(Elf64_Sym) || !fits(table.sh_offset, table.sh_size)) {
            symbols.error = path + QStringLiteral(": damaged symbol table");
            return symbols;
        }
        const Elf64_Shdr &names = sections[table.sh_link];
        if (!fits(names.sh_offset, names.sh_size)) {
            symbols.error = path + QStringLiteral(": damaged symbol names");
            return symbols;
        }
        const auto *entries = reinterpret_cast<const Elf64_Sym *>(image + table.sh_offset);
        const char *text = reinterpret_cast<const char *>(image + names.sh_offset);
        for (quint64 at = 1; at < table.sh_size / sizeof(Elf64_Sym); ++at) {
            const Elf64_Sym &symbol = entries[at];
            if (symbol.st_name >= names.sh_size)
                continue;
            const QByteArray name(text + symbol.st_name, qstrnlen(text + symbol.st_name, names.sh_size - symbol.st_name));
            const int binding = ELF64_ST_BIND(symbol.st_info);
            if (name.isEmpty() || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
                continue;
            if (symbol.st_shndx == SHN_UNDEF) {
                symbols.undefined.insert(name);
                continue;
            }
            // The linker's own markers (_edata, _end, __bss_start) have no type.
            const int type = ELF64_ST_TYPE(symbol.st_info);
            if (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC || type == STT_TLS)
                symbols.defined.insert(name);
        }
        return symbols;
    }
    symbols.error = path + QStringLiteral(": no dynamic symbol table");
    return symbols;
}

QString besideTheConsole(const char *name)
{
    return QStringLiteral(QUORVINE_LIBRARY_DIR "/lib") + QLatin1String(name) + QStringLiteral(".so");
}

QString listed(QSet<QByteArray> names)
{
    QList<QByteArray> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    if (sorted.size() > 8)
        sorted = sorted.mid(0, 8) << QByteArray("...");
    return QString::fromLatin1(sorted.join(' '));
}

} // namespace

// The released console library shows the dynamic loader nothing but the
// runner's entry, and no module beside it needs anything of the console's
// (the released library would not have it).
class LibraryExportsTest : public QObject
{
    Q_OBJECT

private slots:
    void theConsoleExportsOnlyTheRunnersEntry()
    {
        const DynamicSymbols symbols = dynamicSymbols(besideTheConsole("App"));
        QVERIFY2(symbols.error.isEmpty(), qPrintable(symbols.error));
        QVERIFY2(symbols.defined == QSet<QByteArray>{"quorvine_console_main"}, qPrintable(listed(symbols.defined)));
    }

    void modulesNeedNothingOfTheConsole_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("phone rules") << besideTheConsole(foundation::PhoneRules::libraryName);
        QTest::newRow("zip") << besideTheConsole(office_engine::ZipLibrary::libraryName);
        QTest::newRow("charts") << besideTheConsole(analytics::PieChartLibrary::libraryName);
        QTest::newRow("keychain") << besideTheConsole(runner::KeychainLibrary::libraryName);
    }

    void modulesNeedNothingOfTheConsole()
    {
        QFETCH(QString, module);
        const DynamicSymbols console = dynamicSymbols(besideTheConsole("AppInternals"));
        QVERIFY2(console.error.isEmpty(), qPrintable(console.error));
        QVERIFY(console.defined.size() > 1000);
        const DynamicSymbols symbols = dynamicSymbols(module);
        QVERIFY2(symbols.error.isEmpty(), qPrintable(symbols.error));
        QVERIFY(!symbols.undefined.isEmpty());
        const QSet<QByteArray> needed = symbols.undefined & console.defined;
        QVERIFY2(needed.isEmpty(), qPrintable(listed(needed)));
    }

    // Two console libraries in one process would hold two of every
    // singleton: the tests use the one with every symbol, and only it.
    void testsMapOneConsoleLibrary()
    {
        if (!testing::mappingsReadable())
            QSKIP("this system does not list a process's mappings");
        QVERIFY(testing::mapped("/libAppInternals.so"));
        QVERIFY(!testing::mapped("/libApp.so"));
    }
};

QTEST_GUILESS_MAIN(LibraryExportsTest)
#include "tst_library_exports.moc"
