#pragma once

#include "foundation/components/fields/input_decorator.h"

#include <QColor>

class QWidget;

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::finance {

//! The colours of the finance sheets (the flow editor, the flow filter).
struct SheetColors
{
    QColor background;
    //! Fill of a group of fields (corner radius 10).
    QColor group;
    //! The 0.5 px lines between the rows of a group.
    QColor separator;
    QColor segmentTrack;
    QColor segmentThumb;

    static const SheetColors &light();
    static const SheetColors &dark();
    //! By the workspace appearance at `context`.
    static const SheetColors &of(const QWidget *context);
};

//! A field decoration for a sheet: the floating label `floatingLabelSize`
//! pixels (the flow filter passes 16), the resting one 14, both in the
//! muted colour the kit's labels already use.
foundation::InputDecoration sheetTheme(foundation::InputDecoration decoration, qreal floatingLabelSize = 12);

//! The small remove buttons on attached files: no overlay, and the content
//! (a glyph of `iconSize`) grows to 1.2 while hovered or focused. One
//! shared style, made on first use, serves every caller.
void fileRemoveButtonStyle(foundation::AppButton *button, int iconSize);

} // namespace quorvine::finance
