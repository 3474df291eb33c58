/*
 * Turns a task status into fixed text; a value outside the enum gives "?" rather than an error.
 */
#include "engine/bt/TaskStatus.h"

namespace engine::bt {

const char* ToString(TaskStatus status) {
    switch (status) {
    case TaskStatus::Inactive: return "Inactive";
    case TaskStatus::Failure: return "Failure";
    case TaskStatus::Success: return "Success";
    case TaskStatus::Running: return "Running";
    }
    return "?";
}

} // namespace engine::bt
