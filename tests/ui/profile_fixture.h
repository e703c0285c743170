#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace zorvan::testing {

// The test's profile file, "zorvan.ini" in the $XDG_CONFIG_HOME of its own
// that ctest gives each test program.
QString ProfilePath();
void RemoveProfile();
// Writes section "Defaults" with these keys and values, in this order.
void WriteProfile(std::initializer_list<std::pair<const char*, const char*>> entries);
// The file's text, empty when there is none.
QString ProfileText();
// A key's value in section "Defaults", or "(absent)".
QString StoredValue(const char* key);

}  // namespace zorvan::testing
