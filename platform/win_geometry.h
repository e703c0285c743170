#pragma once

// Points, sizes and rectangles as the windows count them, in pixels. A
// rectangle's right and bottom edges lie just outside it, so its width is
// right - left.

struct CPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(CPoint, CPoint) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    CSize Size() const { return {right - left, bottom - top}; }
};
