#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <new>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/bt/BoxedValue.h"
#include "engine/bt/FieldValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::bt {

template <class T>
class TypedVariable;

// The name of a slot that shares no variable.
const std::string& EmptyVariableName();

// A named value of a tree (or a global one), or the local value of a task
// slot. Shared: a tree or global variable, or a slot bound to one. None: a
// slot whose author chose no variable; it reads as its type's empty value and
// drops writes.
class SharedVariable {
public:
    virtual ~SharedVariable() = default;

    const std::string& name() const { return name_; }
    bool isShared() const { return shared_; }
    bool isGlobal() const { return global_; }
    bool isNone() const { return none_; }

    virtual std::type_index valueType() const = 0;
    // The registered kind's name ("SharedFloat"), or the value type's name when unregistered.
    std::string kindName() const;

    // Untyped read and write; a write of a value that does not fit is refused (false).
    virtual BoxedValue GetBoxedValue() const = 0;
    virtual bool SetBoxedValue(const BoxedValue& value) = 0;
    virtual bool ValueEquals(const SharedVariable& other) const = 0;
    // Copies the value of a variable of the same value type.
    virtual void CopyValueFrom(const SharedVariable& other) = 0;
    // The authored literal; throws FieldError when it does not fit.
    virtual void ReadValue(const nlohmann::json& value) = 0;
    // An unshared copy of the value (names and flags too).
    virtual std::unique_ptr<SharedVariable> Clone() const = 0;
    // The same copy made in room the caller owns (a tree keeps its variables
    // side by side): its size and alignment, and the copy made there.
    virtual std::size_t placeSize() const = 0;
    virtual std::size_t placeAlign() const = 0;
    virtual SharedVariable* CloneInto(void* place) const = 0;

    template <class T>
    TypedVariable<T>* As() {
        return valueType() == std::type_index(typeid(T)) ? static_cast<TypedVariable<T>*>(this) : nullptr;
    }
    template <class T>
    const TypedVariable<T>* As() const {
        return valueType() == std::type_index(typeid(T)) ? static_cast<const TypedVariable<T>*>(this) : nullptr;
    }

    // Set by the loaders that declare variables and mark slots.
    void Declare(std::string name, bool global) {
        name_ = std::move(name);
        shared_ = true;
        global_ = global;
    }
    void MarkNone() {
        shared_ = true;
        none_ = true;
        name_.clear();
    }

protected:
    std::string name_;
    bool shared_ = false;
    bool global_ = false;
    bool none_ = false;
};

template <class T>
class TypedVariable final : public SharedVariable {
public:
    TypedVariable() = default;
    explicit TypedVariable(T value) : value_(std::move(value)) {}

    const T& value() const { return value_; }
    void SetValue(T value) {
        if (!none_) value_ = std::move(value);
    }

    std::type_index valueType() const override { return std::type_index(typeid(T)); }
    BoxedValue GetBoxedValue() const override { return BoxedValue(value_); }
    bool SetBoxedValue(const BoxedValue& value) override {
        T v{};
        if (!value.To(v)) return false;
        SetValue(std::move(v));
        return true;
    }
    bool ValueEquals(const SharedVariable& other) const override {
        const auto* o = other.As<T>();
        if (!o) return false;
        if constexpr (std::equality_comparable<T>) return value_ == o->value_;
        else return false;
    }
    void CopyValueFrom(const SharedVariable& other) override {
        if (const auto* o = other.As<T>()) value_ = o->value_;
    }
    void ReadValue(const nlohmann::json& value) override {
        if constexpr (HasLiteralForm<T>()) ReadFieldValue(value, value_);
        else if (!value.is_null()) throw FieldError("variable kind " + kindName() + " has no literal form");
    }
    std::unique_ptr<SharedVariable> Clone() const override { return std::make_unique<TypedVariable>(*this); }
    std::size_t placeSize() const override { return sizeof(TypedVariable); }
    std::size_t placeAlign() const override { return alignof(TypedVariable); }
    SharedVariable* CloneInto(void* place) const override { return ::new (place) TypedVariable(*this); }

private:
    template <class>
    friend class Shared;
    T value_{};
};

// A task parameter of one value type: a literal local to the task, a slot
// bound to a tree or global variable (shared with the tasks and the actor),
// or marked none. A bare value makes an unbound slot holding it. A literal
// lives in the slot itself, and a bound slot points straight at its
// variable's value, so a read chases no pointer but that one.
template <class T>
class Shared {
public:
    using ValueType = T;

    Shared() : value_(&local_) {}
    Shared(T value) : value_(&local_), local_(std::move(value)) {}
    // The slot points into itself (or at a variable it shares): it stays where its task is.
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    const T& value() const { return *value_; }
    void SetValue(T value) {
        if (!none_) *value_ = std::move(value);
    }
    BoxedValue GetBoxedValue() const { return BoxedValue(*value_); }
    bool SetBoxedValue(const BoxedValue& value) {
        T v{};
        if (!value.To(v)) return false;
        SetValue(std::move(v));
        return true;
    }

    bool isNone() const { return none_; }
    bool isShared() const { return shared_; }
    const std::string& name() const { return bound_ ? bound_->name() : EmptyVariableName(); }

    // Loader side: share a variable of the same value type (the binder keeps
    // it alive as long as the slot: a tree keeps its own and the globals its
    // slots bind), hold a literal of the task's own, or mark none.
    void Bind(TypedVariable<T>& variable) {
        value_ = &variable.value_;
        none_ = variable.isNone();
        shared_ = variable.isShared();
        bound_ = &variable;
    }
    void SetLiteral(T value) {
        local_ = std::move(value);
        value_ = &local_;
        none_ = false;
        shared_ = false;
        bound_ = nullptr;
    }
    void MarkNone() {
        local_ = T{};
        value_ = &local_;
        none_ = true;
        shared_ = true;
        bound_ = nullptr;
    }

private:
    // What a read takes first: where the value is, the flags, the literal.
    T* value_;
    bool none_ = false;
    bool shared_ = false;
    T local_{};
    TypedVariable<T>* bound_ = nullptr;  // the variable shared (none for a literal)
};

// A task parameter of any value type (where a task stores event arguments).
// Empty (reads as none) unless authored.
class SharedAny {
public:
    bool isNone() const { return !var_ || var_->isNone(); }
    BoxedValue GetBoxedValue() const { return var_ ? var_->GetBoxedValue() : BoxedValue(); }
    bool SetBoxedValue(const BoxedValue& value) { return var_ && var_->SetBoxedValue(value); }
    SharedVariable* variable() const { return var_.get(); }
    const std::string& name() const;

    void Bind(std::shared_ptr<SharedVariable> variable) { var_ = std::move(variable); }
    void Clear() { var_.reset(); }

private:
    std::shared_ptr<SharedVariable> var_;
};

template <class T>
struct IsShared : std::false_type {};
template <class U>
struct IsShared<Shared<U>> : std::true_type {};

// The platform's kinds; the game adds its own (an actor, a wall, a skill)
// as Shared<its type> registered by name.
using SharedFloat = Shared<float>;
using SharedInt = Shared<int>;
using SharedBool = Shared<bool>;
using SharedString = Shared<std::string>;
using SharedVector2 = Shared<Vector2>;
using SharedVector3 = Shared<Vector3>;
using SharedGameObject = Shared<Ref<GameObject>>;
using SharedTransform = Shared<Ref<Transform>>;
using SharedObject = Shared<Ref<Object>>;
using SharedObjectList = Shared<std::vector<Ref<Object>>>;
using SharedGameObjectList = Shared<std::vector<Ref<GameObject>>>;
using SharedCurve = Shared<AnimationCurve>;

// Variable kinds by name, as tree assets declare them. A value type has one
// kind; the first name registered for it is the one reported.
class SharedVariableRegistry {
public:
    struct Kind {
        std::string name;
        std::type_index valueType;
        std::function<std::unique_ptr<SharedVariable>()> create;
    };

    template <class TShared>
    static void Register(std::string name) {
        using T = typename TShared::ValueType;
        Add(Kind{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<TypedVariable<T>>(); }});
    }
    static const Kind* Find(std::string_view name);
    static const Kind* Find(std::type_index valueType);
    static std::vector<std::string> Names();

private:
    static void Add(Kind kind);
};

} // namespace engine::bt

// In a source file: registers a kind (an alias of Shared<T>) under its own name.
#define ENGINE_REGISTER_SHARED_VARIABLE(Alias)                                                         \
    namespace {                                                                                        \
    const bool registeredShared_##Alias = (::engine::bt::SharedVariableRegistry::Register<Alias>(#Alias), true); \
    }
