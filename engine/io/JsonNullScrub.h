#pragma once
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/io/Fields.h"

namespace engine {

// Drops the members holding null whose field cannot hold null (numbers,
// flags, enumerations, lists, maps and records), so the reader keeps the
// field's constructor value there instead of failing. Nullable fields
// (optional, shared pointers, references) and texts keep their null. Walks
// the same field declarations the reader uses.
class JsonNullScrub {
public:
    template <class T>
    static void Scrub(JsonValue& json) {
        JsonNullScrub scrub;
        scrub.ScrubValue<T>(json);
    }

    template <class T>
    void operator()(std::string_view name, T& /*field*/) {
        if (!current_ || !current_->is_object()) return;
        auto it = current_->find(std::string(name));
        if (it == current_->end()) return;
        if (it->is_null()) {
            if constexpr (!Nullable<T>()) current_->erase(it);
            return;
        }
        JsonValue* saved = current_;
        ScrubValue<T>(*it);
        current_ = saved;
    }

private:
    template <class T>
    static constexpr bool Nullable() {
        using namespace fields;
        return IsOptional<T>::value || IsSharedPtr<T>::value || IsAssetRef<T>::value || IsRef<T>::value ||
               std::is_same_v<T, std::string>;
    }

    template <class T>
    void ScrubValue(JsonValue& json) {
        using namespace fields;
        if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
            using Inner = std::remove_cvref_t<decltype(*std::declval<T&>())>;
            ScrubValue<Inner>(json);
        } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
            using Item = typename T::value_type;
            if (!json.is_array()) return;
            for (auto& item : json)
                if (!item.is_null()) ScrubValue<Item>(item);
        } else if constexpr (requires { typename T::mapped_type; typename T::key_type; }) {
            using Item = typename T::mapped_type;
            if (!json.is_object()) return;
            for (auto it = json.begin(); it != json.end(); ++it)
                if (!it->is_null()) ScrubValue<Item>(it.value());
        } else if constexpr (DeclaresFields<T, JsonNullScrub> && !HasAdapter<T>) {
            if (!json.is_object()) return;
            T probe{};
            JsonValue* saved = current_;
            current_ = &json;
            probe.Fields(*this);
            current_ = saved;
        }
    }

    JsonValue* current_ = nullptr;
};

} // namespace engine
