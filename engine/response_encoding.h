#pragma once

namespace zorvan {

// How a response is written: the six words, or the key in hex.
enum class ResponseEncoding { Words, Hex };

}  // namespace zorvan
