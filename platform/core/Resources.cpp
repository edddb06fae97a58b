/*
 * Answers resource lookups by number through one registered set of function pointers. Each Find
 * function names its own table entry by member pointer, and Lookup calls that entry with the id.
 * RegisterResources has to run first, as until then each lookup gives null.
 */
#include "platform/core/Resources.h"

namespace {
const ResourceTables* g_tables = nullptr;

template <typename Result, typename Find>
Result Lookup(Find ResourceTables::*find, UINT id)
{
    // Null also results when the tables are registered but this one finder was left null.
    return g_tables && g_tables->*find ? (g_tables->*find)(id) : nullptr;
}
}

// Only the address is kept; a second call replaces the whole set.
void RegisterResources(const ResourceTables& tables) { g_tables = &tables; }

const char* FindStringResource(UINT id) { return Lookup<const char*>(&ResourceTables::findString, id); }
const BitmapResource* FindBitmapResource(UINT id)
{
    return Lookup<const BitmapResource*>(&ResourceTables::findBitmap, id);
}
const CursorResource* FindCursorResource(UINT id)
{
    return Lookup<const CursorResource*>(&ResourceTables::findCursor, id);
}
const ToolbarResource* FindToolbarResource(UINT id)
{
    return Lookup<const ToolbarResource*>(&ResourceTables::findToolbar, id);
}
const AcceleratorResource* FindAcceleratorResource(UINT id)
{
    return Lookup<const AcceleratorResource*>(&ResourceTables::findAccelerator, id);
}
