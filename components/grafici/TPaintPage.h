// One region of the 2-D plot drawn off-screen: a bitmap, where it goes on the
// control (the page rectangle) and its own extent (the bitmap rectangle).
#pragma once

#include "platform/rtl/Colour.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include <string>

class QPainter;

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
// Text measures on an image at the plots' 96 dots per inch, whatever the screen.
QFontMetrics MetricheTesto(const QFont& font);
// Writes the text with its top-left corner at (x, y), as TextOut does.
void ScriviTesto(QPainter& p, int x, int y, const std::string& text);
// Truncates toward zero, keeping results that overflow an int (or are not a
// number) far outside any page instead.
int PixelTroncato(double value);

} // namespace components
