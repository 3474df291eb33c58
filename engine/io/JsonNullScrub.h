#pragma once
#include <cstddef>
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
        // Files are usually in declaration order: look after the last member found first.
        auto& members = current_->get_ref<JsonValue::object_t&>();
        const std::size_t n = members.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (cursor_ + k) % n;
            auto& member = *(members.begin() + static_cast<std::ptrdiff_t>(i));
            if (member.first != name) continue;
            if (member.second.is_null()) {
                if constexpr (!Nullable<T>()) {
                    members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
                    cursor_ = i;
                    return;
                }
            } else {
                JsonValue* saved = current_;
                const std::size_t savedCursor = cursor_;
                ScrubValue<T>(member.second);
                current_ = saved;
                cursor_ = savedCursor;
            }
            cursor_ = i + 1;
            return;
        }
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
            const std::size_t savedCursor = cursor_;
            current_ = &json;
            cursor_ = 0;
            probe.Fields(*this);
            current_ = saved;
            cursor_ = savedCursor;
        }
    }

    JsonValue* current_ = nullptr;
    std::size_t cursor_ = 0;
};

} // namespace engine
