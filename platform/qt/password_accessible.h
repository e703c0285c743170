#pragma once

namespace zorvan {

// Tells screen readers of every password field that it is one, and gives
// them its text as mask characters, one for each character, never the
// characters themselves. Once is enough; later calls do nothing.
void InstallPasswordAccessibility();

}  // namespace zorvan
