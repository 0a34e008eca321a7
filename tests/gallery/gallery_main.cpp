// kit-gallery: renders every registered control in each of its states, light
// and dark, to PNG files in the folder given on the command line.
//
//     kit-gallery <output folder> [name filter]

#include "gallery_registry.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme_manager.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QVBoxLayout>

using namespace quorvine::foundation;
using namespace quorvine::testing;


namespace {

// Letters and digits of any script are kept, so Chinese names stay readable, while "a/b c" becomes
// "a_b_c". Replacing the slash also keeps the image inside the output folder.
QString fileSafe(QString text)
{
    for (QChar &c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return text;
}

bool render(const GallerySample &sample, const QString &themeName, const QDir &folder)
{
    const Theme &theme = ThemeManager::instance().theme();
    QWidget frame;
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, theme.pageBackground);
    frame.setPalette(palette);
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(16, 16, 16, 16);
    // Built here rather than at registration, so the widget picks up the theme that main() has
    // just set.
    QWidget *content = sample.build();
    // A builder that returns null counts as a failed image in main(), and the run goes on.
    if (!content)
        return false;
    // The layout makes the frame the parent of the content, so both are destroyed when render()
    // returns.
    layout->addWidget(content);
    frame.show();
    frame.adjustSize();
    // Runs the zero-delay timers that builders queue to scroll or drag, so their effect is in
    // place before the grab.
    QCoreApplication::processEvents();
    // A sample without a state is named by its control alone ("shell-light.png").
    const QString state = sample.state.isEmpty() ? QString() : fileSafe(sample.state) + QLatin1Char('-');
    const QString name = fileSafe(sample.control) + QLatin1Char('-') + state + themeName + QStringLiteral(".png");
    return frame.grab().save(folder.filePath(name));
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, which picks its platform plugin then. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        err << "usage: kit-gallery <output folder> [name filter]\n";
        return 2;
    }
    QDir folder(arguments.at(1));
    // Creates the folder with any missing parents, and succeeds if it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << arguments.at(1) << "\n";
        return 1;
    }
    const QString filter = arguments.size() > 2 ? arguments.at(2) : QString();

    ThemeManager &themes = ThemeManager::instance();
    themes.install(application);
    int written = 0;
    int failed = 0;
    for (const bool dark : {false, true}) {
        // Set before the samples are built, since some builders read theme colours while building.
        themes.setDark(dark);
        const QString themeName = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const auto &[pageName, builder] : GalleryRegistry::instance().pages()) {
            GalleryPage page;
            builder(page);
            for (const GallerySample &sample : page.samples()) {
                // The filter is a case-sensitive substring of the control or page name; the state
                // is not matched.
                if (!filter.isEmpty() && !sample.control.contains(filter) && !pageName.contains(filter))
                    continue;
                if (render(sample, themeName, folder)) {
                    ++written;
                } else {
                    ++failed;
                    err << "failed: " << sample.control << " " << sample.state << " " << themeName << "\n";
                }
            }
        }
    }
    out << "wrote " << written << " images to " << folder.absolutePath() << "\n";
    return failed == 0 ? 0 : 1;
}
