// The program's resources, numbered as the framework numbers them. The program registers
// its tables at start-up; the platform finds them through the Find functions, which give
// null for anything not registered.
#pragma once

#include "platform/core/Types.h"

// Text of string-table entry id, or null when there is none.
const char* FindStringResource(UINT id);

// A colour image as XPM text (one string a line, as in an .xpm file).
struct BitmapResource {
    UINT id;
    const char* const* xpm;
};
const BitmapResource* FindBitmapResource(UINT id);

// A monochrome cursor of width x height cells: '#' black, 'o' white, any other character
// transparent.
struct CursorResource {
    UINT id;
    int width;
    int height;
    int hotX;
    int hotY;
    const char* const* rows;
};
const CursorResource* FindCursorResource(UINT id);

// A toolbar: images of imageWidth x imageHeight (XPM, numbered in button order) and its
// buttons, where command 0 stands for a separator.
struct ToolbarResource {
    UINT id;
    int imageWidth;
    int imageHeight;
    const UINT* commands;
    int commandCount;
    const char* const* const* images;
    int imageCount;
};
const ToolbarResource* FindToolbarResource(UINT id);

// Accelerator flags and entries; keys are virtual-key codes when FVIRTKEY is set.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct AcceleratorEntry {
    BYTE flags;
    WORD key;
    WORD command;
};

struct AcceleratorResource {
    UINT id;
    const AcceleratorEntry* entries;
    int count;
};
const AcceleratorResource* FindAcceleratorResource(UINT id);

struct ResourceTables {
    const char* (*findString)(UINT id);
    const BitmapResource* (*findBitmap)(UINT id);
    const CursorResource* (*findCursor)(UINT id);
    const ToolbarResource* (*findToolbar)(UINT id);
    const AcceleratorResource* (*findAccelerator)(UINT id);
};
// The tables must outlive every lookup.
void RegisterResources(const ResourceTables& tables);
