#include "frame/MainFrame.h"

#include "app/Settings.h"

CMainFrame::CMainFrame()
{
    CRegistryKey key;
    key.Open(HKEY_CURRENT_USER, kSettingsKey);
    m_nPreViewX = ReadSetting(key, SettingId::PreViewX);
    m_nPreViewY = ReadSetting(key, SettingId::PreViewY);
    m_nPanoramaRatio = ReadSetting(key, SettingId::PanoramaRatio);
    m_nAutoShowDelay = ReadSetting(key, SettingId::AutoShowDelay);
    key.Close();
}
