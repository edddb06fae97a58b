// CPoint, CSize and CRect: the framework's value classes over POINT, SIZE and RECT.
#pragma once

#include "platform/core/Types.h"

#include <algorithm>

// Adds no data to POINT, so converting to a plain POINT and back loses nothing. The same holds for
// CSize over SIZE and CRect over RECT.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}

    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE s) : SIZE(s) {}

    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    // Negative when right lies left of left; nothing here puts the edges in order.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // The right and bottom edges lie outside: a rectangle (0, 0, 10, 10) holds (9, 9) but not (10,
    // 9). An empty rectangle therefore holds no point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Each side moves, so the width grows by twice dx: (10, 10, 20, 20) inflated by 2 and 3
    // becomes (8, 7, 22, 23). Negative amounts shrink the rectangle and can turn its edges round.
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }

    // The intersection; empty rectangles become (0, 0, 0, 0) as the framework's do.
    BOOL IntersectRect(const RECT& a, const RECT& b)
    {
        // SetRect takes its numbers by value, so all four are worked out before an edge is written
        // and a or b may be this very rectangle. (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10,
        // 10); with (10, 0, 20, 10) left and right are both 10, so rectangles that only touch give
        // FALSE.
        SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        return TRUE;
    }

    // One signature each, so that C++20's reversed comparisons are not ambiguous; a RECT
    // converts.
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    // The pointer is to this object itself, so a function that fills a RECT writes straight into
    // it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
