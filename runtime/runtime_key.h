#pragma once

namespace rt {

class Application;
class Control;
class Form;
class MediaPlayer;
namespace testing {
struct RuntimeAccess;
}

// A pass that only the runtime itself can make. The runtime's internal entry points (drawing,
// pointer dispatch, window registration) take one, so a form, which cannot make one, can only use
// the documented services. Friendship is not inherited: a form derived from Form gets no pass.
// Tests reach these entry points through rt::testing::RuntimeAccess, which only the test support
// defines.
class RuntimeKey {
    friend class Application;
    friend class Control;
    friend class Form;
    friend class MediaPlayer;
    friend struct testing::RuntimeAccess;
    RuntimeKey() = default;
};

}  // namespace rt
