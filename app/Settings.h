// The settings store's names, and the settings that have a valid range: each is read once by
// its reader, and a missing or out-of-range value is replaced by its default, which is then
// written back so that the store always ends up holding valid values.
#pragma once

#include "app/RegistryKey.h"

// Every setting lives under this key of HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKey = "Software\\Tavilon";
inline constexpr const char* kFirstRun = "FirstRun";
inline constexpr const char* kLastUsedFolder = "LastUsedFolder";
// The path of an ICC profile that stands for the display's own; empty: the display's.
inline constexpr const char* kDisplayProfile = "DisplayProfile";

enum class SettingId {
    PreViewX,
    PreViewY,
    PanoramaRatio,
    AutoShowDelay,
    PictureCacheSize,
    PreViewCacheSize,
    UseTrash,
    ReadAhead,
    PreviewsFromExif,
    AutoRotate,
    ColourManagement,
};

struct Setting {
    SettingId id;
    const char* name;
    int minimum;
    int maximum;
    int defaultValue;
    // The stored number is compared as unsigned, so that a negative one is out of range.
    bool unsignedRange;
};

const Setting& GetSetting(SettingId id);
bool IsInRange(const Setting& setting, int value);

// Reads one setting through `key`, which is open on kSettingsKey or not open at all. A value
// that is missing or out of range gives the default, which is written back, creating the key
// first when it is not open; `key` then stays open for the next setting.
int ReadSetting(CRegistryKey& key, SettingId id);
// For a reader of a single setting: opens a key of its own, reads and closes it.
int ReadSetting(SettingId id);
