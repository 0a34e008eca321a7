// Start-up probe of the console for bench_startup.sh: starts it through the
// runner's entry in libApp, prints the time of its first paint and quits,
// unless "--stay" is given.

#include "first_paint.h"

#include "console_main.h"

#include <QApplication>

#include <cstring>

namespace {

bool stay = false;

void watchFirstPaint(QApplication &application)
{
    auto *probe = new quorvine::bench::FirstPaint(stay);
    probe->setParent(&application);
    application.installEventFilter(probe);
}

} // namespace

int main(int argc, char *argv[])
{
    stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    return quorvine_console_main(argc, argv, watchFirstPaint);
}
