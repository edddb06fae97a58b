/*
 * Keeps one shared set of the addresses handed out by CreateObject; the CObject destructor erases
 * its own, so IsCreatedObject answers correctly for objects already deleted.
 */
#include "platform/afx/Object.h"

#include <unordered_set>

namespace {
std::unordered_set<const CObject*>& CreatedObjects()
{
    static std::unordered_set<const CObject*> created;
    return created;
}
}

CObject::~CObject() { CreatedObjects().erase(this); }

CObject* CRuntimeClass::CreateObject() const
{
    CObject* object = m_pfnCreateObject();
    if (object)
        CreatedObjects().insert(object);
    return object;
}

bool IsCreatedObject(const CObject* object) { return CreatedObjects().count(object) != 0; }
