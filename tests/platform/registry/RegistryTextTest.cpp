/*
 * Feeds randomly built text and values to RegistryText without touching a file. One test parses
 * arbitrary text, expects it back unchanged, then sets a value and expects the old lines to
 * survive; the other formats single values and parses them back. Fixed seeds make each run repeat
 * the same cases.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText.h"
#include "tests/support/SettingsHome.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Texts built from pieces of the format and stray bytes, to reach every branch of the parser.
std::string RandomText(std::mt19937& random)
{
    static const char* const pieces[] = {
        "REGEDIT4", "[Software\\Tavilon]",
        "[Other]",  "[",
        "]",        "\"Count\"",
        "\"Name\"", "@",
        "=",        "\"",
        "\\",       "\\\\",
        "\\\"",     "dword:",
        "0000000a", "hex:",
        "hex(1):",  "01",
        ",",        "ff",
        "\n",       "\n",
        "\r",       "\xC3\xA9",
    };
    std::string text;
    int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
        // About one piece in eight is a raw byte, which brings in input that the list of pieces
        // does not contain.
        if (random() % 8 == 0)
            text += static_cast<char>(random() & 0xFF);
        else
            text += pieces[random() % std::size(pieces)];
    }
    return text;
}

TEST(RegistryText, AnyTextIsWrittenBackAsItWasAndKeepsItsLinesWhenAValueIsSet)
{
    std::mt19937 random(1);
    const RegistryValue value{REG_DWORD, {5, 0, 0, 0}};
    for (int round = 0; round < 2000; ++round) {
        std::string text = RandomText(random);
        SCOPED_TRACE(testing::PrintToString(text));
        RegistryText lines = RegistryText::Parse(text);
        ASSERT_EQ(lines.Write(), text);
        lines.SetValue("Software\\Tavilon", "Count", value);
        std::string written = lines.Write();
        ASSERT_TRUE(KeepsEveryLine(text, written));
        ASSERT_EQ(RegistryText::Parse(written).FindValue("Software\\Tavilon", "Count"), value);
    }
}

TEST(RegistryText, EveryNameAndValueIsReadBackFromItsLine)
{
    std::mt19937 random(2);
    // REG_SZ appears twice to be drawn more often, since it has both a quoted and a hex form.
    const DWORD types[] = {REG_SZ, REG_SZ, REG_DWORD, REG_BINARY, 0x1234};
    for (int round = 0; round < 2000; ++round) {
        std::string name;
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
            char c = static_cast<char>(random() % 4 == 0 ? "\\\"@="[random() % 4] : random() & 0xFF);
            // A name has to fit on one line, so line breaks are left out, as is NUL. The name may
            // end up empty, which tests the @ form.
            if (c != '\n' && c != '\r' && c != '\0')
                name += c;
        }
        RegistryValue value{types[random() % std::size(types)], {}};
        for (int i = static_cast<int>(random() % 8); i > 0; --i)
            value.data.push_back(static_cast<BYTE>(random() % 3 == 0 ? '\\' : random() & 0xFF));
        // About half of the strings get a terminator. Those without one cannot use the quoted form
        // and must come back through hex(1).
        if (value.type == REG_SZ && random() % 2)
            value.data.push_back(0);
        std::string line = RegistryText::FormatValueLine(name, value);
        SCOPED_TRACE(testing::PrintToString(line));
        RegistryText lines = RegistryText::Parse("[Key]\n" + line + "\n");
        ASSERT_EQ(lines.FindValue("Key", name), value);
    }
}

}  // namespace
