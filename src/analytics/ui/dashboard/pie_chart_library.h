#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QChartView;
class QPieSeries;
class QWidget;

namespace quorvine::analytics {

//! One slice of a pie: its label, its value and its colour.
struct PieSlice
{
    QString title;
    double value = 0;
    QColor colour;
};

//! Qt Charts lives in a module of its own beside the console's library, loaded
//! the first time a pie is made: no screen but the dashboard's draws one.
struct PieChartLibrary
{
    //! A frameless, transparent, antialiased view of a full pie (no hole, no
    //! legend, no margins) of the slices, labelled inside in white at
    //! `labelPixels` (the empty ones unlabelled), animated once over
    //! `animationMs` (0: not at all). Its view and series through the last two.
    QWidget *(*make)(const QList<PieSlice> *slices, int labelPixels, int animationMs, QWidget *parent,
                     QChartView **view, QPieSeries **series);
    //! The view as a square of `side` whose whole area is the plot.
    void (*resize)(QChartView *view, int side);

    //! The module's file name and the entry it exports.
    static constexpr const char *libraryName = "quorvine-charts";
    static constexpr const char *entryName = "quorvine_pie_chart_library";
    using Entry = const PieChartLibrary *(*)();

    //! The module's functions, loaded on the first call; null, with a warning
    //! logged once, when the module cannot be loaded.
    static const PieChartLibrary *get();
};

} // namespace quorvine::analytics
