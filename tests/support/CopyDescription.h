#pragma once
// What an object tree is, written out so two copies can be compared: per
// object in pre-order its header and instance id (from the root's), per
// component its class, enabled flag and written fields, with references as
// places inside the tree or the outside object's id and assets as their
// identity and the path the reference holds.
#include <string>

namespace engine {
class GameObject;
}

namespace copy_description {
std::string Describe(engine::GameObject* root);
}
