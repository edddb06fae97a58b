// Points XDG_CONFIG_HOME at a fresh temporary folder for one test, so that the settings file
// starts out missing; the variable is restored afterwards.
#pragma once

#include "tests/support/TempDir.h"

#include <optional>
#include <string>

class SettingsHome {
public:
    SettingsHome();
    ~SettingsHome();
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;

    // <home>/tavilon/settings.reg
    std::string FilePath() const;
    std::string FileText() const { return ReadWholeFile(FilePath()); }
    void WriteFileText(const std::string& text) const;

    TempDir dir;

private:
    std::optional<std::string> m_previous;
};

// True when every line of `before` is still in `after`, in the same order.
bool KeepsEveryLine(const std::string& before, const std::string& after);
