/*
 * Forks two processes that write to the same registry key at the same time and then checks in the
 * parent that each value arrived. A pipe holds both children back until the parent closes it, so
 * that their writes overlap. Each child reports its failures through its exit status, and the
 * parent reads the values only after both have ended.
 */
#include "platform/registry/Registry.h"
#include "tests/support/SettingsHome.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// WriteMany can count two failures a round, and its result becomes an exit status, of which eight
// bits survive. 100 rounds give at most 200; from 128 rounds on, 256 failures could read as 0.
constexpr int kWrites = 100;

// Writes values "<prefix>0" .. and "<prefix>Last" in a key of its own each time, as separate
// program starts would; returns the number of writes that failed.
int WriteMany(char prefix)
{
    int failures = 0;
    for (int i = 0; i < kWrites; ++i) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS) {
            ++failures;
            continue;
        }
        const BYTE value[4] = {static_cast<BYTE>(i), 0, 0, 0};
        std::string name = prefix + std::to_string(i);
        std::string last = prefix + std::string("Last");
        failures += RegSetValueExA(key, name.c_str(), 0, REG_DWORD, value, 4) != ERROR_SUCCESS;
        failures += RegSetValueExA(key, last.c_str(), 0, REG_DWORD, value, 4) != ERROR_SUCCESS;
        RegCloseKey(key);
    }
    return failures;
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing)
{
    // Made before the forks, so that both writers and the parent use the same settings.
    SettingsHome home;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // Both begin when the parent closes its end of the pipe.
            close(start[1]);
            char byte;
            // read returns 0 only when every copy of the write end is closed. A child that kept
            // its own copy would wait for ever.
            while (read(start[0], &byte, 1) > 0) {
            }
            // _exit runs no destructors or exit handlers, so a child neither destroys its copy of
            // home nor goes on with the parent's tests.
            _exit(WriteMany(w == 0 ? 'A' : 'B'));
        }
    }
    close(start[0]);
    close(start[1]);
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavilon", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    int lost = 0;
    for (char prefix : {'A', 'B'})
        for (int i = 0; i < kWrites; ++i) {
            DWORD value = 0;
            DWORD size = 4;
            std::string name = prefix + std::to_string(i);
            lost += RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
                        ERROR_SUCCESS ||
                    value != static_cast<DWORD>(i);
        }
    EXPECT_EQ(lost, 0);
    for (const char* last : {"ALast", "BLast"}) {
        DWORD value = 0;
        DWORD size = 4;
        EXPECT_EQ(RegQueryValueExA(key, last, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
        // Each writer overwrites its own Last value every round, so the final round's 99 must
        // remain.
        EXPECT_EQ(value, static_cast<DWORD>(kWrites - 1)) << last;
    }
    RegCloseKey(key);
}

}  // namespace
