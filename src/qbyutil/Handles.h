#pragma once
// The handles the library gives out: positive numbers, each one free in its
// table when given, counting up from the last one and starting again at 1
// after the largest.
#include <cstdint>
#include <map>

template <typename Value>
std::int32_t NextFreeHandle(const std::map<std::int32_t, Value>& table, std::int32_t& next)
{
    std::int32_t handle = next;
    while (table.count(handle))
        handle = handle == INT32_MAX ? 1 : handle + 1;
    next = handle == INT32_MAX ? 1 : handle + 1;
    return handle;
}
