#pragma once

namespace rt {

// A passkey naming the one class that may call an internal entry point. An entry point takes
// Badge<Caller> and so can be called only where a Badge<Caller> can be made, which is inside
// Caller's own members: a form cannot make the badge of the application, and a class derived from
// Caller cannot make Caller's, as friendship is not inherited. A badge can be neither copied nor
// moved, so a caller cannot hand its badge on. Tests reach the entry points they need through
// rt::testing::RuntimeAccess, which only the test support defines.
template <class Caller>
class Badge {
    friend Caller;
    constexpr Badge() = default;

public:
    Badge(const Badge&) = delete;
    Badge& operator=(const Badge&) = delete;
};

}  // namespace rt
