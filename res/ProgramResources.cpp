/*
 * Bundles the five resource lookup functions into one constant table, returned by reference.
 */
#include "res/ProgramResources.h"

const ResourceTables& ProgramResources()
{
    static const ResourceTables tables = {ProgramString, ProgramBitmap, ProgramCursor, ProgramToolbar,
                                          ProgramAccelerators};
    return tables;
}
