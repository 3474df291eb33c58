#include "engine/core/Object.h"

namespace engine {
namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
} // namespace

Object::Object() : instanceId_(NextInstanceId()), handle_(std::make_shared<ObjectHandle>()) {
    handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

} // namespace engine
