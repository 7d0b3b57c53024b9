// Where the reboot time lives in the settings file, and what a missing one gives.
#pragma once

inline constexpr char kSettingsSection[] = "Defaults";
inline constexpr char kSettingsKey[] = "Time";
inline constexpr char kDefaultRebootTime[] = "6:00:00 AM";
