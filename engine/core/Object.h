#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared by an object and every weak handle to it; cleared when the object's
// memory is freed, so a handle kept across frames reads empty afterwards.
struct ObjectHandle {
    Object* object = nullptr;
};

// Base of everything with an identity: game objects, components and assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    // Destroy was called; the object still reads as live until the end of the frame.
    bool IsDestroying() const { return destroying_; }

    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

    std::string name;

protected:
    bool destroying_ = false;

private:
    friend class Application;
    friend class GameObject;
    friend class Component;
    int instanceId_;
    std::shared_ptr<ObjectHandle> handle_;
};

// Weak handle: reads empty once its object is freed (at the end of the frame
// after Destroy, or at once after DestroyImmediate). Works for any base or
// interface of the object, since it keeps the typed pointer beside the handle.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(U* p) : ptr_(p) {
        if (p) handle_ = HandleOf(p);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle_(other.handle_), ptr_(other.ptr_) {}

    T* get() const { return handle_ && handle_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        handle_.reset();
        ptr_ = nullptr;
    }

    // Engine equality: a freed object equals none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class>
    friend class Ref;
    template <class U>
    static std::shared_ptr<ObjectHandle> HandleOf(U* p) {
        if constexpr (std::is_base_of_v<Object, U>) {
            return static_cast<const Object*>(p)->Handle();
        } else {
            // An interface: reach the object through a cross cast.
            auto* o = dynamic_cast<const Object*>(p);
            return o ? o->Handle() : nullptr;
        }
    }

    std::shared_ptr<ObjectHandle> handle_;
    T* ptr_ = nullptr;
};

} // namespace engine
