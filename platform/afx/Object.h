// Run-time classes: what the framework needs to create views, frames and documents by class.
#pragma once

#include "platform/core/Types.h"

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject();
};

struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();

    // The object belongs to the framework: frames and views made this way delete themselves
    // when their window is destroyed.
    CObject* CreateObject() const;
};

// Whether the object was made by CreateObject and still lives (members and objects on the
// stack are never deleted by the framework).
bool IsCreatedObject(const CObject* object);

template <class T>
CRuntimeClass* RuntimeClassOf(const char* name)
{
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): CreateObject hands its caller a new object
    static CRuntimeClass info{name, []() -> CObject* { return new T; }};
    return &info;
}

// The run-time class of a default-constructible class derived from CObject.
#define RUNTIME_CLASS(T) (::RuntimeClassOf<T>(#T))
