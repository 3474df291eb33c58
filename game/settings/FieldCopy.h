#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace game {

namespace field_copy {

struct Collect {
    std::vector<const void*>& out;
    template <class F>
    void operator()(const char*, F& field) {
        out.push_back(&field);
    }
};

struct Assign {
    const std::vector<const void*>& in;
    std::size_t next = 0;
    template <class F>
    void operator()(const char*, F& field) {
        field = *static_cast<const F*>(in[next++]);
    }
};

} // namespace field_copy

// A fresh copy of an asset made of declared fields. Assets are objects with
// an identity and do not copy as a whole, so each field of the declaration
// is copied into a new instance (shared parts stay shared).
template <class T>
std::shared_ptr<T> CopyFields(const T& from) {
    std::vector<const void*> fields;
    field_copy::Collect collect{fields};
    // Collecting only takes the fields' addresses.
    const_cast<T&>(from).Fields(collect);
    auto copy = std::make_shared<T>();
    field_copy::Assign assign{fields};
    copy->Fields(assign);
    return copy;
}

} // namespace game
