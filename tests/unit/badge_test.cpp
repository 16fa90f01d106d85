// The passkeys of the runtime's internal entry points: a badge is made only inside the class it
// names, not by a form derived from it nor by anyone else, and cannot be handed on.
#include "runtime/badge.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "runtime/application.h"
#include "runtime/forms/form.h"

namespace {

// Whether the class can make a badge of `Caller` in its own members.
template <class Caller, class Maker>
concept makesBadgeOf = requires {
    Maker::template make<Caller>();
};

struct Outsider {
    template <class Caller>
    static auto make() -> decltype(rt::Badge<Caller>{}) {
        return rt::Badge<Caller>{};
    }
};

// A form, as the forms are: derived from rt::Form, which friendship does not pass on to it.
class DerivedForm : public rt::Form {
public:
    template <class Caller>
    static auto make() -> decltype(rt::Badge<Caller>{}) {
        return rt::Badge<Caller>{};
    }
};

TEST(Badge, OnlyTheClassItNamesCanMakeIt) {
    static_assert(makesBadgeOf<Outsider, Outsider>, "a class cannot make its own badge");
    static_assert(!makesBadgeOf<rt::Application, Outsider>);
    static_assert(!makesBadgeOf<rt::Form, Outsider>);
    static_assert(!makesBadgeOf<rt::Form, DerivedForm>, "a form derived from Form made Form's badge");
    static_assert(!makesBadgeOf<rt::Application, DerivedForm>, "a form made the application's badge");
    static_assert(!std::is_default_constructible_v<rt::Badge<rt::Form>>);
}

TEST(Badge, CannotBeHandedOn) {
    static_assert(!std::is_copy_constructible_v<rt::Badge<rt::Form>>);
    static_assert(!std::is_move_constructible_v<rt::Badge<rt::Form>>);
    static_assert(!std::is_copy_assignable_v<rt::Badge<rt::Form>>);
}

}  // namespace
