#pragma once
// JSON form of the saved records.
//
// A record describes its members once, in file order, with JsonMembersOf (found by
// argument-dependent lookup in the record's own namespace):
//
//     inline constexpr auto JsonMembersOf(const Wallet*) {
//         return std::tuple{JsonMember{"Money", &Wallet::Money}, JsonMember{"Energy", &Wallet::Energy}};
//     }
//
// Writing puts every member under its key in that order (nlohmann::ordered_json keeps
// insertion order). A member that is an empty reference (an unset std::optional or a
// null std::shared_ptr) is left out; everything else, zeros and false included, is
// written. Reading starts from the record as its default construction leaves it and
// sets only the members whose key is present; unknown keys are passed over. Reading
// is as lenient as the meaning allows: a number for a bool (0 is false, anything else
// true), an integral number written as a float (5.0) for an integer, null for a float
// (read as 0). A value of the wrong JSON type (text where a number belongs), a number
// out of the member's range, or null for any other member that cannot be empty raises
// JsonReadError: the caller treats the whole text as unreadable.
// Floats are written in the shortest decimal form that reads back to the same 32-bit
// value (0.583f as 0.583, 1.0f as 1.0). A float that is infinite or NaN has no JSON
// form: it is written as 0 with a warning naming the member, so one bad coordinate
// never costs the rest of the save.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace KorvelGames::BaseProject::SerializationModule {

using JsonValue = nlohmann::ordered_json;

struct JsonReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class Record, class Member>
struct JsonMember {
    const char* key;
    Member Record::*member;
};

namespace json_detail {

template <class T>
concept HasMembers = requires(const T* p) { JsonMembersOf(p); };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

[[noreturn]] inline void Fail(const char* expected, const JsonValue& j) {
    throw JsonReadError(std::string("expected ") + expected + ", found " + j.type_name());
}

}  // namespace json_detail

// The JSON number for a float: the shortest decimal that reads back to the same float.
inline double JsonNumberFromFloat(float f) {
    if (!std::isfinite(f)) return 0.0;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    auto back = std::from_chars(buf, res.ptr, d);
    if (back.ec == std::errc() && static_cast<float>(d) == f) return d;
    return static_cast<double>(f);  // exact, always reads back
}

// ---- writing ----

inline void WriteValue(JsonValue& j, bool v) { j = v; }
inline void WriteValue(JsonValue& j, std::int32_t v) { j = v; }
inline void WriteValue(JsonValue& j, std::int64_t v) { j = v; }
inline void WriteValue(JsonValue& j, float v) {
    if (!std::isfinite(v)) engine::Log::Warning("A saved number was not finite and is written as 0");
    j = JsonNumberFromFloat(v);
}
inline void WriteValue(JsonValue& j, double v) {
    if (!std::isfinite(v)) engine::Log::Warning("A saved number was not finite and is written as 0");
    j = std::isfinite(v) ? v : 0.0;
}
inline void WriteValue(JsonValue& j, const std::string& v) { j = v; }
template <class E>
    requires std::is_enum_v<E>
void WriteValue(JsonValue& j, E v) {
    j = static_cast<std::underlying_type_t<E>>(v);
}
template <json_detail::HasMembers T>
void WriteValue(JsonValue& j, const T& record);
template <class T>
void WriteValue(JsonValue& j, const std::vector<T>& list);
template <class T>
void WriteValue(JsonValue& j, const std::shared_ptr<T>& ref);
template <class T>
void WriteValue(JsonValue& j, const std::optional<T>& ref);

template <class T>
void WriteValue(JsonValue& j, const std::vector<T>& list) {
    j = JsonValue::array();
    auto& arr = j.get_ref<JsonValue::array_t&>();
    arr.reserve(list.size());
    for (const auto& item : list) {
        arr.emplace_back();
        WriteValue(arr.back(), item);
    }
}
template <class T>
void WriteValue(JsonValue& j, const std::shared_ptr<T>& ref) {
    if (ref) WriteValue(j, *ref);
    else j = nullptr;
}
template <class T>
void WriteValue(JsonValue& j, const std::optional<T>& ref) {
    if (ref) WriteValue(j, *ref);
    else j = nullptr;
}

template <class T>
bool IsEmptyReference(const T& v) {
    if constexpr (json_detail::IsOptional<T>::value) return !v.has_value();
    else if constexpr (json_detail::IsSharedPtr<T>::value) return v == nullptr;
    else return false;
}

template <json_detail::HasMembers T>
void WriteValue(JsonValue& j, const T& record) {
    j = JsonValue::object();
    std::apply(
        [&](const auto&... m) {
            (
                [&] {
                    const auto& value = record.*(m.member);
                    using V = std::decay_t<decltype(value)>;
                    if constexpr (std::is_floating_point_v<V>) {
                        if (!std::isfinite(value)) {
                            engine::Log::Warning(std::string("The saved member \"") + m.key + "\" was not finite and is written as 0");
                            j[m.key] = 0.0;
                            return;
                        }
                    }
                    if (!IsEmptyReference(value)) WriteValue(j[m.key], value);
                }(),
                ...);
        },
        JsonMembersOf(static_cast<const T*>(nullptr)));
}

template <class T>
JsonValue ToJson(const T& value) {
    JsonValue j;
    WriteValue(j, value);
    return j;
}

// ---- reading ----

inline void ReadValue(const JsonValue& j, bool& v) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<std::int64_t>() != 0;
    else if (j.is_number_float()) v = j.get<double>() != 0.0;
    else json_detail::Fail("a boolean", j);
}

template <class I>
void ReadInteger(const JsonValue& j, I& v) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) throw JsonReadError("integer out of range");
        v = static_cast<I>(u);
    } else if (j.is_number_integer()) {
        auto s = j.get<std::int64_t>();
        if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) || s > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
            throw JsonReadError("integer out of range");
        v = static_cast<I>(s);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) json_detail::Fail("an integer", j);
        // Compared as doubles: max + 1 is a power of two, exact as a double even where
        // max itself is not.
        if (d < static_cast<double>(std::numeric_limits<I>::min()) || d >= static_cast<double>(std::numeric_limits<I>::max()) + 1.0)
            throw JsonReadError("integer out of range");
        v = static_cast<I>(d);
    } else {
        json_detail::Fail("an integer", j);
    }
}
inline void ReadValue(const JsonValue& j, std::int32_t& v) { ReadInteger(j, v); }
inline void ReadValue(const JsonValue& j, std::int64_t& v) { ReadInteger(j, v); }
inline void ReadValue(const JsonValue& j, double& v) {
    if (j.is_null()) {
        v = 0.0;
        return;
    }
    if (!j.is_number()) json_detail::Fail("a number", j);
    v = j.get<double>();
}
inline void ReadValue(const JsonValue& j, float& v) {
    // Older saves wrote a non-finite float as null.
    if (j.is_null()) {
        v = 0.0f;
        return;
    }
    if (!j.is_number()) json_detail::Fail("a number", j);
    double d = j.get<double>();
    // Values from 2^128 - 2^103 up would round to infinity.
    if (std::isfinite(d) && std::fabs(d) >= 0x1.ffffffp+127) throw JsonReadError("number out of range");
    v = static_cast<float>(d);
}
inline void ReadValue(const JsonValue& j, std::string& v) {
    if (!j.is_string()) json_detail::Fail("a string", j);
    v = j.get<std::string>();
}
template <class E>
    requires std::is_enum_v<E>
void ReadValue(const JsonValue& j, E& v) {
    std::underlying_type_t<E> raw{};
    ReadInteger(j, raw);
    v = static_cast<E>(raw);
}
template <json_detail::HasMembers T>
void ReadValue(const JsonValue& j, T& record);
template <class T>
void ReadValue(const JsonValue& j, std::vector<T>& list);
template <class T>
void ReadValue(const JsonValue& j, std::shared_ptr<T>& ref);
template <class T>
void ReadValue(const JsonValue& j, std::optional<T>& ref);

template <class T>
void ReadValue(const JsonValue& j, std::vector<T>& list) {
    if (!j.is_array()) json_detail::Fail("an array", j);
    std::vector<T> out;
    out.reserve(j.size());
    for (const auto& item : j) {
        out.emplace_back();
        ReadValue(item, out.back());
    }
    list = std::move(out);
}
template <class T>
void ReadValue(const JsonValue& j, std::shared_ptr<T>& ref) {
    if (j.is_null()) {
        ref = nullptr;
        return;
    }
    auto made = std::make_shared<T>();
    ReadValue(j, *made);
    ref = std::move(made);
}
template <class T>
void ReadValue(const JsonValue& j, std::optional<T>& ref) {
    if (j.is_null()) {
        ref.reset();
        return;
    }
    T made{};
    ReadValue(j, made);
    ref = std::move(made);
}

template <json_detail::HasMembers T>
void ReadValue(const JsonValue& j, T& record) {
    if (!j.is_object()) json_detail::Fail("an object", j);
    std::apply(
        [&](const auto&... m) {
            (
                [&] {
                    auto it = j.find(m.key);
                    if (it != j.end()) ReadValue(*it, record.*(m.member));
                }(),
                ...);
        },
        JsonMembersOf(static_cast<const T*>(nullptr)));
}

template <class T>
void FromJson(const JsonValue& j, T& value) {
    ReadValue(j, value);
}

}  // namespace KorvelGames::BaseProject::SerializationModule
