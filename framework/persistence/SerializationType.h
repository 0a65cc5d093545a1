/*
 * The explicit values keep each format's number independent of declaration order.
 */
#pragma once
#include <cstdint>

namespace KorvelGames::SerializationModule::Scripts::Runtime {

enum class SerializationType : std::int32_t { JSON = 0, CSV = 1 };

}  // namespace KorvelGames::SerializationModule::Scripts::Runtime
