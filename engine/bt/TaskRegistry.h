#pragma once
#include <functional>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/FieldReader.h"
#include "engine/bt/Task.h"

namespace engine::bt {

// Task classes by the class name tree assets store. The platform registers
// its stock tasks; the game registers its own the same way.
class TaskRegistry {
public:
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<Task>()> create;
        void (*readFields)(Task&, FieldReader&);
        // A tree makes its tasks in one block it owns: the class's size and
        // alignment, and its construction at a place in that block.
        std::size_t size = 0;
        std::size_t align = 0;
        Task* (*place)(void* at) = nullptr;
    };

    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Task, T>, "a task class derives from Action, Conditional, Composite or Decorator");
        Add(Entry{std::move(name), [] { return std::make_unique<T>(); },
                  [](Task& task, FieldReader& reader) { static_cast<T&>(task).Fields(reader); }, sizeof(T), alignof(T),
                  [](void* at) -> Task* { return ::new (at) T(); }});
    }
    static const Entry* Find(std::string_view name);
    static std::vector<std::string> Names();

private:
    static void Add(Entry entry);
};

} // namespace engine::bt

// In a source file: registers Class under its own name at start-up.
#define ENGINE_REGISTER_TASK(Class)                                                          \
    namespace {                                                                              \
    const bool registeredTask_##Class = (::engine::bt::TaskRegistry::Register<Class>(#Class), true); \
    }
