/*
 * Redirects XDG_CONFIG_HOME to a temporary folder while the object lives, and compares settings
 * texts line by line.
 */
#include "tests/support/SettingsHome.h"

#include <cstdlib>
#include <sstream>
#include <vector>

SettingsHome::SettingsHome()
{
    // The text is copied because setenv may invalidate getenv's pointer; an unset variable leaves
    // m_previous empty, so the destructor unsets it again.
    if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
        m_previous = previous;
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
}

SettingsHome::~SettingsHome()
{
    if (m_previous)
        setenv("XDG_CONFIG_HOME", m_previous->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

std::string SettingsHome::FilePath() const { return dir / "tavilon/settings.reg"; }

void SettingsHome::WriteFileText(const std::string& text) const { dir.WriteFile("tavilon/settings.reg", text); }

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

bool KeepsEveryLine(const std::string& before, const std::string& after)
{
    std::vector<std::string> old = Lines(before);
    std::vector<std::string> now = Lines(after);
    // The index of the next old line to find: lines a, b against a, x, b reach 2 and pass, against
    // b, a only 1.
    size_t found = 0;
    for (const std::string& line : now)
        if (found < old.size() && line == old[found])
            ++found;
    return found == old.size();
}
