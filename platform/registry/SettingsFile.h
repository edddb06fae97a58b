// The per-user settings file: where it lives, reading it, and replacing it under a lock.
#pragma once

#include "platform/registry/RegistryText.h"

#include <functional>
#include <optional>
#include <string>

// $XDG_CONFIG_HOME/tavilon/settings.reg, with $HOME/.config when XDG_CONFIG_HOME is unset or
// not absolute; empty when there is no home either.
std::string SettingsFilePath();

// The file's lines; a missing file reads as an empty one. Nothing when it cannot be read, is
// not a regular file, or is too large to be a settings file.
std::optional<RegistryText> ReadSettingsFile();

// Takes the lock, reads the file afresh, lets `change` edit its lines and, when the text
// changed, replaces the file atomically. False when the file could not be read or written; the
// file is then left as it was. Temporary files that killed writers left beside it go, once
// they are a minute old.
bool UpdateSettingsFile(const std::function<void(RegistryText&)>& change);
