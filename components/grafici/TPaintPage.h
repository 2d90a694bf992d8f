// One region of the 2-D plot drawn off-screen: a bitmap, where it goes on the
// control (the page rectangle) and its own extent (the bitmap rectangle).
#pragma once

#include "platform/rtl/Colour.h"

#include <QFont>
#include <QImage>
#include <QRect>

namespace components {

struct TPaintPage {
    QImage Bitmap;
    QRect PageRect;   // on the control
    QRect BitmapRect; // (0, 0, width, height)
    QFont Font;       // the font the page writes with

    // Sizes the bitmap to right - left by bottom - top and sets both rectangles.
    void SetPage(int left, int top, int right, int bottom);
    void ClearPaintPage(rtl::TColor colour);
    void AssignFont(const QFont& font) { Font = font; }
};

// A class-library colour (system colours by their classic value) as a QColor.
QColor ColoreGrafico(rtl::TColor colour);

} // namespace components
