// The baseline of bench_startup.sh: an empty Qt Widgets window that links
// nothing but Qt Widgets. Prints the time of its first paint and quits,
// unless "--stay" is given.

#include "first_paint.h"

#include <QApplication>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QApplication application(argc, argv);
    quorvine::bench::FirstPaint probe(stay);
    application.installEventFilter(&probe);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    return application.exec();
}
