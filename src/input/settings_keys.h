#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "input/settings.h"

// The field a settings-file key fills.
using SettingsField = std::variant<int settings_values::*, long settings_values::*,
                                   double settings_values::*, bool settings_values::*,
                                   std::string settings_values::*>;

struct SettingsKey {
  const char* name;
  SettingsField field;
};

// Every key of the settings file, in reading order. From EMEstimHaplFreqs on, a missing
// key keeps the field's value; before it, a missing key gives the field's default.
extern const SettingsKey settings_keys[];
extern const int settings_key_count;
extern const int first_keep_when_missing_key;

// The entry of a key, or null for an unknown name.
const SettingsKey* find_settings_key(std::string_view name);
