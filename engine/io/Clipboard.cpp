/*
 * Keeps one process-wide text behind a mutex. Both calls lock the same buffer, and Get returns a
 * copy made while the lock is held.
 */
#include "engine/io/Clipboard.h"

#include <mutex>

namespace engine {

namespace {
struct Buffer {
    std::mutex mutex;
    std::string text;
};
Buffer& SystemBuffer() {
    static Buffer buffer;
    return buffer;
}
} // namespace

std::string Clipboard::Get() {
    Buffer& b = SystemBuffer();
    std::lock_guard lock(b.mutex);
    return b.text;
}

void Clipboard::Set(const std::string& text) {
    Buffer& b = SystemBuffer();
    std::lock_guard lock(b.mutex);
    b.text = text;
}

} // namespace engine
