/*
 * Holds a three-second duration; inline makes it one object program-wide.
 */
#pragma once

#include <chrono>
#include <string>

namespace values {
inline constexpr std::chrono::milliseconds kPatience{3000};
}
