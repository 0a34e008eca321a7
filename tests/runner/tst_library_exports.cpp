#include "keychain_library.h"

#include "analytics/ui/dashboard/pie_chart_library.h"
#include "foundation/network/http_transport.h"
#include "foundation/phone_rules.h"
#include "foundation/ui/png_image.h"
#include "foundation/ui/svg_picture.h"
#include "office_engine/opc/zip/zip_library.h"
#include "support/mapped_libraries.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace quorvine;

namespace {

//! A shared library's file, mapped, with its section table checked.
class ElfFile
{
public:
    explicit ElfFile(const QString &path)
        : _file(path)
    {
        if (!_file.open(QIODevice::ReadOnly)) {
            error = path + QStringLiteral(": ") + _file.errorString();
            return;
        }
        _size = _file.size();
        _image = _file.map(0, _size);
        if (!_image || _size < qint64(sizeof(Elf64_Ehdr)) || std::memcmp(_image, ELFMAG, SELFMAG) != 0
            || _image[EI_CLASS] != ELFCLASS64) {
            error = path + QStringLiteral(": not a 64-bit ELF file");
            return;
        }
        _header = reinterpret_cast<const Elf64_Ehdr *>(_image);
        if (_header->e_shentsize != sizeof(Elf64_Shdr)
            || !fits(_header->e_shoff, quint64(_header->e_shnum) * sizeof(Elf64_Shdr))
            || _header->e_shstrndx >= _header->e_shnum) {
            error = path + QStringLiteral(": damaged section table");
            return;
        }
        _sections = reinterpret_cast<const Elf64_Shdr *>(_image + _header->e_shoff);
    }

    bool fits(quint64 offset, quint64 length) const
    {
        return offset <= quint64(_size) && length <= quint64(_size) - offset;
    }

    //! The section called `name`, or none.
    const Elf64_Shdr *section(const QByteArray &name) const
    {
        if (!_sections)
            return nullptr;
        const Elf64_Shdr &names = _sections[_header->e_shstrndx];
        if (!fits(names.sh_offset, names.sh_size))
            return nullptr;
        for (int index = 0; index < _header->e_shnum; ++index)
            if (_sections[index].sh_name < names.sh_size && stringAt(names, _sections[index].sh_name) == name)
                return &_sections[index];
        return nullptr;
    }

    //! Calls `visit(name, symbol)` for every named entry of the symbol
    //! tables of `type` (SHT_DYNSYM, SHT_SYMTAB); false when there is none
    //! or it is damaged.
    template<typename Visit>
    bool forEachSymbol(quint32 type, Visit visit) const
    {
        bool found = false;
        for (int index = 0; _sections && index < _header->e_shnum; ++index) {
            const Elf64_Shdr &table = _sections[index];
            if (table.sh_type != type)
                continue;
            if (table.sh_link >= _header->e_shnum || table.sh_entsize != sizeof(Elf64_Sym)
                || !fits(table.sh_offset, table.sh_size) || !fits(_sections[table.sh_link].sh_offset, _sections[table.sh_link].sh_size))
                return false;
            const Elf64_Shdr &names = _sections[table.sh_link];
            const auto *entries = reinterpret_cast<const Elf64_Sym *>(_image + table.sh_offset);
            for (quint64 at = 1; at < table.sh_size / sizeof(Elf64_Sym); ++at) {
                if (entries[at].st_name >= names.sh_size)
                    continue;
                const QByteArray name = stringAt(names, entries[at].st_name);
                if (!name.isEmpty())
                    visit(name, entries[at]);
            }
            found = true;
        }
        return found;
    }

    //! The libraries the dynamic section names as needed; none when it is
    //! missing or damaged.
    std::optional<QList<QByteArray>> neededLibraries() const
    {
        const Elf64_Shdr *dynamic = section(".dynamic");
        if (!dynamic || dynamic->sh_entsize != sizeof(Elf64_Dyn) || !fits(dynamic->sh_offset, dynamic->sh_size)
            || dynamic->sh_link >= _header->e_shnum)
            return std::nullopt;
        const Elf64_Shdr &names = _sections[dynamic->sh_link];
        if (!fits(names.sh_offset, names.sh_size))
            return std::nullopt;
        QList<QByteArray> needed;
        const auto *entries = reinterpret_cast<const Elf64_Dyn *>(_image + dynamic->sh_offset);
        for (quint64 at = 0; at < dynamic->sh_size / sizeof(Elf64_Dyn) && entries[at].d_tag != DT_NULL; ++at) {
            if (entries[at].d_tag == DT_NEEDED && entries[at].d_un.d_val < names.sh_size)
                needed.append(stringAt(names, entries[at].d_un.d_val));
        }
        return needed;
    }

    QString error;

private:
    QByteArray stringAt(const Elf64_Shdr &names, quint64 offset) const
    {
        const char *text = reinterpret_cast<const char *>(_image + names.sh_offset) + offset;
        return QByteArray(text, qstrnlen(text, names.sh_size - offset));
    }

    QFile _file;
    qint64 _size = 0;
    const uchar *_image = nullptr;
    const Elf64_Ehdr *_header = nullptr;
    const Elf64_Shdr *_sections = nullptr;
};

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
    const ElfFile file(path);
    if (!file.error.isEmpty()) {
        symbols.error = file.error;
        return symbols;
    }
    const bool read = file.forEachSymbol(SHT_DYNSYM, [&symbols](const QByteArray &name, const Elf64_Sym &symbol) {
        const int binding = ELF64_ST_BIND(symbol.st_info);
        if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE)
            return;
        if (symbol.st_shndx == SHN_UNDEF) {
            symbols.undefined.insert(name);
            return;
        }
        // The linker's own markers (_edata, _end, __bss_start) have no type.
        const int type = ELF64_ST_TYPE(symbol.st_info);
        if (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC || type == STT_TLS)
            symbols.defined.insert(name);
    });
    if (!read)
        symbols.error = path + QStringLiteral(": no readable dynamic symbol table");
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
        QTest::newRow("svg") << besideTheConsole(foundation::SvgLibrary::libraryName);
        QTest::newRow("network") << besideTheConsole(foundation::NetworkLibrary::libraryName);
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

    // The libraries behind the modules are not linked by the console's
    // library itself: the loader would map them at every start.
    void theConsoleLinksNoLibraryOfAModule_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("network") << QByteArray("libQt6Network.so");
        QTest::newRow("network coroutines") << QByteArray("libQCoro6Network.so");
        QTest::newRow("svg") << QByteArray("libQt6Svg.so");
        QTest::newRow("charts") << QByteArray("libQt6Charts.so");
        QTest::newRow("archives") << QByteArray("libzip.so");
        QTest::newRow("phone rules") << QByteArray("libphonenumber.so");
        QTest::newRow("keychain") << QByteArray("libqt6keychain.so");
    }

    void theConsoleLinksNoLibraryOfAModule()
    {
        QFETCH(QByteArray, library);
        const ElfFile file(besideTheConsole("App"));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        const std::optional<QList<QByteArray>> needed = file.neededLibraries();
        QVERIFY(needed);
        // Qt Core is always there: the reading works.
        QVERIFY(std::any_of(needed->begin(), needed->end(), [](const QByteArray &name) { return name.startsWith("libQt6Core.so"); }));
        for (const QByteArray &name : *needed)
            QVERIFY2(!name.startsWith(library), name.constData());
    }

    // The code the start runs sits together at the head of libApp's code
    // (cmake/startup_functions.txt): the runner's entry and the login
    // screen inside it, the workspace, made at the sign-in, outside.
    void theStartsCodeIsLaidOutTogether_data()
    {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<bool>("early");
        QTest::newRow("runner's entry") << QByteArray("quorvine_console_main") << true;
        QTest::newRow("login screen") << QByteArray("_ZN8quorvine3app9LoginViewC2ERNS0_16SessionViewModelEP7QWidget") << true;
        QTest::newRow("login logo") << QByteArray("_ZN8quorvine3app9LoginLogo10paintEventEP11QPaintEvent") << true;
        QTest::newRow("workspace") << QByteArray("_ZN8quorvine3app13WorkspacePageC2ENS0_21WorkspacePageServicesEP7QWidget") << false;
    }

    void theStartsCodeIsLaidOutTogether()
    {
        QFETCH(QByteArray, function);
        QFETCH(bool, early);
        const ElfFile file(besideTheConsole("App"));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        const Elf64_Shdr *head = file.section(".text.early");
        QVERIFY(head);
        QVERIFY(head->sh_size > 0);
        std::optional<quint64> address;
        QVERIFY(file.forEachSymbol(SHT_SYMTAB, [&](const QByteArray &name, const Elf64_Sym &symbol) {
            if (name == function && ELF64_ST_TYPE(symbol.st_info) == STT_FUNC)
                address = symbol.st_value;
        }));
        QVERIFY2(address.has_value(), function.constData());
        QCOMPARE(*address >= head->sh_addr && *address < head->sh_addr + head->sh_size, early);
    }

    // Two console libraries in one process would hold two of every
    // singleton: the tests use the one with every symbol, and only it.
    void testsMapOneConsoleLibrary()
    {
        if (!testing::mappingsReadable())
            QSKIP("this system does not list a process's mappings");
        // Something of the console in use, as in every other test (a link
        // drops a library nothing uses).
        QVERIFY(foundation::decodePng(QByteArray()).isNull());
        QVERIFY(testing::mapped("/libAppInternals.so"));
        QVERIFY(!testing::mapped("/libApp.so"));
    }
};

QTEST_GUILESS_MAIN(LibraryExportsTest)
#include "tst_library_exports.moc"
