#pragma once
#include <string>

#include "engine/io/Json.h"

namespace engine {

// The text form the save file keeps (what the JsonWriter built, turned to
// text): compact; members in the order written; a float as the shortest of 7
// or 9 significant digits that reads back to the same float, a double as 15
// or 17, with exponents as "1E-05" or "1.5E+10"; only ASCII, with "<", every
// control and every character from 127 up escaped as \uXXXX of its UTF-16
// code units (upper-case digits). Nesting deeper than maxDepth fails with a
// DataError.
std::string StoredJsonText(const JsonValue& value, int maxDepth = 25);

// The number forms above, also for callers that format one number.
std::string StoredFloatText(float value);
std::string StoredDoubleText(double value);

} // namespace engine
