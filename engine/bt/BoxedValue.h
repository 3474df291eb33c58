#pragma once
#include <any>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"

namespace engine::bt {

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Element = U;
};

// A value handed to a tree without its static type: event arguments and
// writes by variable name. Engine objects are held weakly (a destroyed actor
// reads as none) and unbox into any base or derived handle that fits;
// numbers unbox into any arithmetic type; everything else by exact type.
class BoxedValue {
public:
    BoxedValue() = default;
    BoxedValue(std::nullptr_t) {}
    BoxedValue(const char* text) : value_(std::string(text)) {}

    template <class T, class D = std::decay_t<T>,
              class = std::enable_if_t<!std::is_same_v<D, BoxedValue> && !std::is_same_v<D, std::nullptr_t>>>
    BoxedValue(T&& value) {
        if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>) {
            SetObject(const_cast<Object*>(static_cast<const Object*>(value)));
        } else if constexpr (IsRef<D>::value) {
            if constexpr (std::is_base_of_v<Object, typename IsRef<D>::Element>)
                SetObject(value.get());
            else
                SetObject(dynamic_cast<Object*>(value.get()));
        } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
            value_ = std::string(value);
        } else {
            value_ = std::forward<T>(value);
        }
    }

    // No value, or an object that has been destroyed since.
    bool isNull() const { return isObject_ ? !object_ : !value_.has_value(); }
    bool isObject() const { return isObject_; }
    Object* object() const { return object_.get(); }
    const std::any& any() const { return value_; }
    // The held value's type (void for none; Object's dynamic type for objects).
    const std::type_info& type() const;

    // Writes the value into out when it fits out's type; false (out untouched) otherwise.
    template <class T>
    bool To(T& out) const;

    // Equality as the shared variables see it: same kind of value, equal values.
    friend bool operator==(const BoxedValue& a, const BoxedValue& b);

private:
    void SetObject(Object* object) {
        isObject_ = true;
        object_ = Ref<Object>(object);
    }
    bool ToNumber(double& out) const;

    std::any value_;
    Ref<Object> object_;
    bool isObject_ = false;
};

template <class T>
bool BoxedValue::To(T& out) const {
    if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Element;
        if (isNull()) {
            out = T();
            return true;
        }
        if (!isObject_) {
            if (const auto* held = std::any_cast<T>(&value_)) {
                out = *held;
                return true;
            }
            return false;
        }
        U* typed = dynamic_cast<U*>(object_.get());
        if (!typed) return false;
        out = T(typed);
        return true;
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        if (isNull()) {
            out = nullptr;
            return true;
        }
        auto* typed = dynamic_cast<T>(object_.get());
        if (!typed) return false;
        out = typed;
        return true;
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        if (const auto* held = std::any_cast<T>(&value_)) {
            out = *held;
            return true;
        }
        double d = 0;
        if (!ToNumber(d)) return false;
        out = static_cast<T>(d);  // towards zero for integers, as the game casts
        return true;
    } else {
        if (const auto* held = std::any_cast<T>(&value_)) {
            out = *held;
            return true;
        }
        if constexpr (std::is_enum_v<T>) {
            double d = 0;
            if (!ToNumber(d)) return false;
            out = static_cast<T>(static_cast<std::underlying_type_t<T>>(d));
            return true;
        }
        return false;
    }
}

} // namespace engine::bt
