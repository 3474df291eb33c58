#pragma once
#include <utility>

namespace engine {

// Lends a kept list to one call of a per-frame step and takes it back emptied
// when the call ends, so the step reuses its capacity instead of allocating.
// A nested call finds the list taken and starts an empty one of its own.
template <class List>
class LentList {
public:
    explicit LentList(List& home) : home_(home), list_(std::move(home)) { list_.clear(); }
    ~LentList() {
        list_.clear();
        home_ = std::move(list_);
    }
    LentList(const LentList&) = delete;
    LentList& operator=(const LentList&) = delete;

    List& list() { return list_; }

private:
    List& home_;
    List list_;
};

} // namespace engine
