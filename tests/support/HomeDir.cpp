/*
 * Redirects HOME while the object lives; the constructor saves the old value, or its absence,
 * before overwriting it.
 */
#include "tests/support/HomeDir.h"

#include <cstdlib>

HomeDir::HomeDir()
{
    char* canonical = realpath(m_dir.path().c_str(), nullptr);
    m_path = canonical ? canonical : m_dir.path();
    std::free(canonical);
    if (const char* previous = std::getenv("HOME"))
        m_previous = previous;
    setenv("HOME", m_path.c_str(), 1);
}

HomeDir::~HomeDir()
{
    if (m_previous)
        setenv("HOME", m_previous->c_str(), 1);
    else
        unsetenv("HOME");
}
