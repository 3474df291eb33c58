#pragma once
#include <cstdint>

namespace engine::bt {

// What a task's update reports. Inactive is the state of a task that has not
// run (or was stopped); tasks themselves return Failure, Success or Running.
enum class TaskStatus : std::uint8_t { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

// Which running branches a composite's conditionals may interrupt when their
// answer changes: its own later children (Self), the branches after it under
// a running ancestor (LowerPriority), both, or none.
enum class AbortType : std::uint8_t { None = 0, Self = 1, LowerPriority = 2, Both = 3 };

const char* ToString(TaskStatus status);

} // namespace engine::bt
