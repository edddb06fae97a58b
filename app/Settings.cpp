#include "app/Settings.h"

#include <iterator>
#include <limits>

namespace {

constexpr Setting kSettings[] = {
    {SettingId::PreViewX, "PreViewX", 60, 300, 99, false},
    {SettingId::PreViewY, "PreViewY", 40, 200, 66, false},
    {SettingId::PanoramaRatio, "PanoramaRatio", 0, 1000, 2, false},
    {SettingId::AutoShowDelay, "AutoShowDelay", 0, std::numeric_limits<int>::max(), 10, false},
    {SettingId::PictureCacheSize, "PictureCacheSize", 0, 1000, 4, true},
    {SettingId::PreViewCacheSize, "PreViewCacheSize", 0, 10000, 25, true},
    // 0 deletes pictures for good instead of moving them to the trash.
    {SettingId::UseTrash, "UseTrash", 0, 1, 1, true},
    // 0 turns off decoding ahead and the decoding threads, for slow network folders.
    {SettingId::ReadAhead, "ReadAhead", 0, 1, 1, false},
    {SettingId::PreviewsFromExif, "PreviewsFromExif", 0, 1, 1, false},
    // 0 shows the stored pixels, whatever the photo's EXIF orientation says.
    {SettingId::AutoRotate, "AutoRotate", 0, 1, 1, false},
    // 0 shows the pictures' numbers as sRGB, whatever their profiles and the display's.
    {SettingId::ColourManagement, "ColourManagement", 0, 1, 1, false},
};

constexpr bool InOrderOfIds()
{
    for (size_t i = 0; i < std::size(kSettings); ++i)
        if (static_cast<size_t>(kSettings[i].id) != i)
            return false;
    return true;
}
static_assert(InOrderOfIds(), "the table is indexed by SettingId");

// Missing values read as -1, which no range holds.
constexpr int kMissing = -1;

}  // namespace

const Setting& GetSetting(SettingId id) { return kSettings[static_cast<size_t>(id)]; }

bool IsInRange(const Setting& setting, int value)
{
    if (setting.unsignedRange) {
        DWORD number = static_cast<DWORD>(value);
        return number >= static_cast<DWORD>(setting.minimum) && number <= static_cast<DWORD>(setting.maximum);
    }
    return value >= setting.minimum && value <= setting.maximum;
}

int ReadSetting(CRegistryKey& key, SettingId id)
{
    const Setting& setting = GetSetting(id);
    int value = key.GetDWORD(setting.name, kMissing);
    if (IsInRange(setting, value))
        return value;
    // On the very first start the key does not exist yet, so Open failed. A key that is open
    // stays so: were creating it to fail (a read-only store), the settings after this one
    // would not be read at all.
    if (!key.m_hKey)
        key.Create(HKEY_CURRENT_USER, kSettingsKey);
    key.SetDWORD(setting.name, setting.defaultValue);
    return setting.defaultValue;
}

int ReadSetting(SettingId id)
{
    CRegistryKey key;
    key.Open(HKEY_CURRENT_USER, kSettingsKey);
    return ReadSetting(key, id);
}
