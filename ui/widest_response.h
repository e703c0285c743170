#pragma once

#include <string>

class CFontMetrics;

namespace zorvan {

// The widest text a response can be in a font: the dictionary's widest word
// (of words equally wide, the first), in lower case as the response field
// shows it, six times, joined by single spaces. No response is wider, up to
// kerning across the spaces, which fonts seldom apply (DejaVu Sans applies
// none).
std::string WidestResponse(const CFontMetrics& metrics);

}  // namespace zorvan
