/*
 * Registers Light as a component; its behaviour sits in the header.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {
ENGINE_REGISTER_COMPONENT(Light)
} // namespace engine
