/*
 * Prints an integer vector as "(x, y)" for any output stream.
 */
#include "engine/math/Vector2Int.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, const Vector2Int& v) { return os << '(' << v.x << ", " << v.y << ')'; }

} // namespace engine
