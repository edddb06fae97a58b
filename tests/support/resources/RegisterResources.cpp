// The platform's tests draw and look up the program's own resources, as the program does
// once it has started.
#include "res/ProgramResources.h"

namespace {
const bool g_registered = (RegisterResources(ProgramResources()), true);
}
