// Points HOME at a fresh temporary folder for one test, so that the shell's desktop shows
// that folder as Home; the variable is restored afterwards. The path is the folder's
// canonical one, as the shell gives paths.
#pragma once

#include "tests/support/TempDir.h"

#include <optional>
#include <string>

class HomeDir {
public:
    HomeDir();
    ~HomeDir();
    HomeDir(const HomeDir&) = delete;
    HomeDir& operator=(const HomeDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }
    std::string MakeDir(const std::string& relative) const { return m_dir.MakeDir(relative); }
    std::string WriteFile(const std::string& relative, const std::string& bytes = "") const
    {
        return m_dir.WriteFile(relative, bytes);
    }

private:
    TempDir m_dir;
    std::string m_path;
    std::optional<std::string> m_previous;
};
