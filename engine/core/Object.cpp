#include "engine/core/Object.h"

#include "engine/core/KeptBlocks.h"

namespace engine {
namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
} // namespace

// Every object's handle is made and let go with it: a kept block.
Object::Object()
    : instanceId_(NextInstanceId()), handle_(std::allocate_shared<ObjectHandle>(KeptAllocator<ObjectHandle>())) {
    handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

} // namespace engine
