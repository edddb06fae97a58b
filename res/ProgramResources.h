// The program's own resource tables, which start-up hands to the platform.
#pragma once

#include "platform/core/Resources.h"

const char* ProgramString(UINT id);
const BitmapResource* ProgramBitmap(UINT id);
const CursorResource* ProgramCursor(UINT id);
const ToolbarResource* ProgramToolbar(UINT id);
const AcceleratorResource* ProgramAccelerators(UINT id);

const ResourceTables& ProgramResources();
