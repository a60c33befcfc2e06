#pragma once

/// A rectangle in pixels, y down. The right and bottom edges lie outside it.
struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
