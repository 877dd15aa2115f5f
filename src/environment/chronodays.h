// Whole days as a std::chrono duration. C++17 has no std::chrono::days; this one has the same period
// and, like the C++20 type of the common standard libraries, a signed 64-bit count, so that any
// 32-bit setting converts without loss.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace Tamber
{
using days = std::chrono::duration<std::int64_t, std::ratio<86400>>;
}
