// The objects behind GDI handles. The handle table and every device context that has an
// object selected share it, so deleting a selected object leaves the context working.
#pragma once

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

#include <memory>

class GdiObject {
public:
    enum class Kind { Font, Pen, Bitmap };

    explicit GdiObject(Kind kind) : m_kind(kind) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Kind GetKind() const { return m_kind; }
    HGDIOBJ Handle() const { return m_handle; }

private:
    friend HGDIOBJ AddGdiObject(const std::shared_ptr<GdiObject>& object, bool stock);
    Kind m_kind;
    HGDIOBJ m_handle = nullptr;
};

class FontObject : public GdiObject {
public:
    explicit FontObject(std::shared_ptr<Font> f) : GdiObject(Kind::Font), font(std::move(f)) {}
    std::shared_ptr<Font> font;
};

class PenObject : public GdiObject {
public:
    PenObject(int s, int w, COLORREF c) : GdiObject(Kind::Pen), style(s), width(w), color(c) {}
    int style;
    int width;
    COLORREF color;
};

class BitmapObject : public GdiObject {
public:
    BitmapObject(int width, int height) : GdiObject(Kind::Bitmap), surface(width, height) {}
    Surface surface;
};

// Enters an object in the handle table. Handles are never reused, so a stale handle finds
// nothing instead of a newer object. Stock objects survive DeleteObject.
HGDIOBJ AddGdiObject(const std::shared_ptr<GdiObject>& object, bool stock = false);
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
std::shared_ptr<GdiObject> StockObject(int object);
// The 1 x 1 bitmap a memory context starts with.
std::shared_ptr<GdiObject> DefaultBitmap();
