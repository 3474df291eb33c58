/*
 * Finds the type of a boxed value and compares two of them without static types, by testing the
 * held type against a fixed list. Comparison settles nulls first, then objects by identity, then
 * numbers through double, and last a few exact types.
 */
#include "engine/bt/BoxedValue.h"

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::bt {

const std::type_info& BoxedValue::type() const {
    if (isObject_) {
        if (const Object* o = object_.get()) return typeid(*o);
        // A destroyed object reports void, just as an empty std::any does.
        return typeid(void);
    }
    return value_.type();
}

// Types outside this list, bool among them, return false and leave out untouched, so a boxed true
// does not equal a boxed 1.
bool BoxedValue::ToNumber(double& out) const {
    if (isObject_ || !value_.has_value()) return false;
    const std::type_info& t = value_.type();
    if (t == typeid(int)) out = std::any_cast<int>(value_);
    else if (t == typeid(float)) out = std::any_cast<float>(value_);
    else if (t == typeid(double)) out = std::any_cast<double>(value_);
    else if (t == typeid(long)) out = static_cast<double>(std::any_cast<long>(value_));
    else if (t == typeid(long long)) out = static_cast<double>(std::any_cast<long long>(value_));
    else if (t == typeid(unsigned)) out = std::any_cast<unsigned>(value_);
    else if (t == typeid(std::int16_t)) out = std::any_cast<std::int16_t>(value_);
    else if (t == typeid(std::uint8_t)) out = std::any_cast<std::uint8_t>(value_);
    else return false;
    return true;
}

namespace {
// The return value says whether both sides hold T; the comparison itself goes into equal. The
// caller's || chain therefore stops at the matching type even when the values differ.
template <class T>
bool SameAs(const std::any& a, const std::any& b, bool& equal) {
    const auto* x = std::any_cast<T>(&a);
    const auto* y = std::any_cast<T>(&b);
    if (!x || !y) return false;
    equal = *x == *y;
    return true;
}
} // namespace

bool operator==(const BoxedValue& a, const BoxedValue& b) {
    // Has to precede the object test: a destroyed object equals an empty box although only one has
    // isObject_ set.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.isObject_ || b.isObject_) return a.isObject_ && b.isObject_ && a.object() == b.object();
    double x = 0, y = 0;
    if (a.ToNumber(x) && b.ToNumber(y)) return x == y;
    bool equal = false;
    if (SameAs<bool>(a.value_, b.value_, equal) || SameAs<std::string>(a.value_, b.value_, equal) ||
        SameAs<Vector2>(a.value_, b.value_, equal) || SameAs<Vector3>(a.value_, b.value_, equal))
        return equal;
    return false;
}

} // namespace engine::bt
