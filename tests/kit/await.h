// Waiting on events in tests: a condition asked again every two milliseconds until it holds.
// The bound of two minutes is a safety net that no loaded machine reaches for an event that
// comes, so that a fault shows as a failure rather than as a test that never ends; a test
// never waits for a time to pass.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace velmo {

inline bool eventually(const std::function<bool()>& condition) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > bound) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace velmo
