// The info screen names the settings file where it really is.
#include "pictureview/PictureView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Sets or unsets a variable for one case and puts it back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string because setenv and unsetenv may invalidate the pointer getenv
        // returns. A variable that was unset leaves m_old empty, so the destructor unsets it again
        // rather than setting it to "".
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals below
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};
}

TEST(InfoScreen, SettingsLineNamesTheFileWhereItIs)
{
    // A null configHome leaves XDG_CONFIG_HOME unset. In the last case "/home/anna" starts with
    // the characters of "/home/ann" but is another directory; a bare prefix match would print
    // "~a/cfg".
    struct {
        const char* home;
        const char* configHome;
        const char* line;
    } cases[] = {
        {"/home/ann", nullptr, "Settings are kept in ~/.config/tavilon/settings.reg"},
        {"/home/ann", "/etc/elsewhere", "Settings are kept in /etc/elsewhere/tavilon/settings.reg"},
        {"/home/ann", "/home/ann/cfg", "Settings are kept in ~/cfg/tavilon/settings.reg"},
        {"/home/ann", "/home/anna/cfg", "Settings are kept in /home/anna/cfg/tavilon/settings.reg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScopedVariable home("HOME", c.home);
        ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(CPictureView::SettingsFileLine(), c.line);
    }
}
