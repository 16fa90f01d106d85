// One start per disc on Linux: the name a start holds for its disc, user and display, and what a
// later start finds under it.
#include "runtime/posix/single_start.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/posix/single_start_name.h"
#include "runtime/posix/unique_fd.h"

namespace {

using rt::posix::LaterStartAnswerer;
using rt::posix::SingleStart;
using rt::posix::singleStartName;
using rt::posix::UniqueFd;

// --- The name ---

struct NameCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // must differ from case to case.
    const char* name;
    unsigned user;
    std::string display, folder;
};

const NameCase reference{"reference", 1000, "x11 :0", "/media/reader/BOOK"};

class SingleStartNameDiffers : public ::testing::TestWithParam<NameCase> {};

TEST_P(SingleStartNameDiffers, FromTheReference) {
    const NameCase& c = GetParam();
    EXPECT_NE(singleStartName(c.user, c.display, c.folder),
              singleStartName(reference.user, reference.display, reference.folder));
}

// All but the last case change one part of the reference, some by very little: a digit at the end,
// or only the case of the letters. In the last, display and folder joined without a mark between
// them would give "x11 :0/media/reader/BOOK", exactly as the reference does.
INSTANTIATE_TEST_SUITE_P(OtherDiscsUsersAndDisplays, SingleStartNameDiffers,
                         ::testing::Values(NameCase{"anotherDrive", 1000, "x11 :0", "/media/reader/BOOK1"},
                                           NameCase{"anotherFolder", 1000, "x11 :0", "/media/reader/book"},
                                           NameCase{"aFolderBelow", 1000, "x11 :0", "/media/reader/BOOK/BOOK"},
                                           NameCase{"anotherUser", 1001, "x11 :0", "/media/reader/BOOK"},
                                           NameCase{"anotherDisplay", 1000, "x11 :1", "/media/reader/BOOK"},
                                           NameCase{"waylandInstead", 1000, "wayland wayland-0", "/media/reader/BOOK"},
                                           // The display's end and the folder's start must not run together.
                                           NameCase{"partsShifted", 1000, "x11 :0/media", "/reader/BOOK"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two starts are separate processes that must arrive at one name on their own, so nothing that
// changes from run to run may go into it.
TEST(SingleStartName, IsTheSameForTheSameDiscUserAndDisplay) {
    EXPECT_EQ(singleStartName(1000, "x11 :0", "/media/reader/BOOK"),
              singleStartName(1000, "x11 :0", "/media/reader/BOOK"));
}

TEST(SingleStartName, HoldsOnlyLettersDigitsAndDashesAndFitsAnAbstractSocket) {
    // The length 9 keeps the zero byte and the x after it; without it the string would end after
    // "/media/". The 4000 slashes are far longer than a socket name may be.
    const std::string odd[] = {"/media/a b/\"quoted\"\n", "/media/光盘/книга", std::string("/media/\0x", 9),
                               std::string(4000, '/'), ""};
    for (const std::string& folder : odd) {
        // The largest 32-bit user number, which also has the most digits, ten.
        const std::string name = singleStartName(4294967295u, "x11 odd:0\x01\xff", folder);
        // Linux gives a socket address 108 bytes, and an abstract name spends the first on a zero
        // byte.
        EXPECT_LE(name.size(), 100u);
        // The cast matters for bytes above 127: isalnum is undefined for a negative char.
        for (const char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-') << name;
    }
}

// --- Starts ---

// A name no other test and no running program holds.
std::string freshName() {
    // The counter separates names within this process, the process number those of test processes
    // running at once.
    static int count = 0;
    return singleStartName(::geteuid(), "unit test",
                           "/test/" + std::to_string(::getpid()) + "/" + std::to_string(++count));
}

TEST(SingleStart, ALaterStartHandsOverToTheRunningOneWhichBringsItsWindowForward) {
    const std::string name = freshName();
    const SingleStart first(name);
    ASSERT_FALSE(first.handedOver());
    ASSERT_GE(first.listeningSocket(), 0);
    // Has to exist before the next start is made on this same thread, because that start waits in
    // its constructor for an answer.
    LaterStartAnswerer answerer(first.listeningSocket());
    std::atomic<int> broughtForward = 0;
    answerer.setHandler([&] { ++broughtForward; });

    EXPECT_TRUE(SingleStart(name).handedOver());
    // Read straight after the later start returns, so the handler must have run before the answer
    // goes out.
    EXPECT_EQ(broughtForward, 1);
    // One answer does not use up the running start: a third is handed over as well, and holds no
    // socket of its own.
    const SingleStart third(name);
    EXPECT_TRUE(third.handedOver());
    EXPECT_EQ(third.listeningSocket(), -1);
    EXPECT_EQ(broughtForward, 2);
    // The counter was declared after the answerer and is destroyed before it, so the handler must
    // be taken away first.
    answerer.setHandler({});
}

TEST(SingleStart, AStartThatCameBeforeTheWindowIsPassedOnOnceThereIsOne) {
    const std::string name = freshName();
    const SingleStart first(name);
    LaterStartAnswerer answerer(first.listeningSocket());
    // Answered although no handler is set yet, so the later start need not wait for the window.
    EXPECT_TRUE(SingleStart(name).handedOver());
    int broughtForward = 0;
    answerer.setHandler([&] { ++broughtForward; });
    // The earlier start must be passed on by the time setHandler returns; the test does not wait
    // for it.
    EXPECT_EQ(broughtForward, 1);
    answerer.setHandler({});
}

TEST(SingleStart, ALaterStartWaitsForTheRunningOneToAnswer) {
    const std::string name = freshName();
    const SingleStart first(name);
    // The running start is still opening its display: the later one has connected and waits.
    auto later = std::async(std::launch::async, [&name] { return SingleStart(name).handedOver(); });
    LaterStartAnswerer answerer(first.listeningSocket());
    EXPECT_TRUE(later.get());
}

TEST(SingleStart, TheNextStartRunsOnceTheRunningOneHasGone) {
    const std::string name = freshName();
    {
        const SingleStart first(name);
        // Declared after the start whose socket it uses, so it stops before that start gives up
        // the name.
        const LaterStartAnswerer answerer(first.listeningSocket());
    }
    const SingleStart next(name);
    EXPECT_FALSE(next.handedOver());
    EXPECT_GE(next.listeningSocket(), 0);
}

TEST(SingleStart, AStartThatGoesWithoutAnsweringLetsTheWaitingStartRun) {
    const std::string name = freshName();
    // Held in an optional so that the test can end it at a chosen moment while the later start is
    // under way.
    std::optional<SingleStart> first(std::in_place, name);
    auto later = std::async(std::launch::async, [&name] {
        const SingleStart start(name);
        // The start ends with this function, so both answers are taken from it while it still
        // exists.
        return std::make_pair(start.handedOver(), start.listeningSocket() >= 0);
    });
    // The later start is either waiting for an answer or not yet connected; either way the running
    // start ends without answering, and the later one must then run.
    first.reset();
    EXPECT_EQ(later.get(), std::make_pair(false, true));
}

// --- A running start that gives no answer ---

// A running start's answerer that counts the starts it brought its window forward for.
struct CountingAnswerer {
    explicit CountingAnswerer(int listeningSocket) : answerer(listeningSocket) {
        answerer.setHandler([this] { ++broughtForward; });
    }
    ~CountingAnswerer() { answerer.setHandler({}); }
    LaterStartAnswerer answerer;
    std::atomic<int> broughtForward = 0;
};

// Something holding the disc's name that never answers a later start.
class SilentStart {
public:
    virtual ~SilentStart() = default;
};

// A start still opening its display for good, its answerer never made: nobody takes the later start.
class NeverAccepts : public SilentStart {
public:
    explicit NeverAccepts(const std::string& name) : start_(name) {}

private:
    SingleStart start_;
};

// A stray process of the same user that takes the later start and holds it without a word.
class AcceptsAndNeverAnswers : public SilentStart {
public:
    explicit AcceptsAndNeverAnswers(const std::string& name)
        : start_(name), thread_([this, stopped = stop_.get_future()] {
              pollfd waiting{start_.listeningSocket(), POLLIN, 0};
              if (::poll(&waiting, 1, 30000) <= 0) return;
              const UniqueFd held(::accept(start_.listeningSocket(), nullptr, nullptr));
              stopped.wait();
          }) {}
    ~AcceptsAndNeverAnswers() override {
        stop_.set_value();
        thread_.join();
    }

private:
    SingleStart start_;
    std::promise<void> stop_;
    std::thread thread_;
};

// A running start of the disc, in a process of its own, stopped (SIGSTOP) after it has shown that it
// answers.
class Stopped : public SilentStart {
public:
    explicit Stopped(const std::string& name) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("no pipe");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const SingleStart start(name);
            LaterStartAnswerer answerer(start.listeningSocket());
            answerer.setHandler([] {});
            const char running = start.listeningSocket() >= 0 ? 'y' : 'n';
            if (::write(ready[1], &running, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char running = 0;
        const bool told = ::read(ready[0], &running, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(told && running == 'y') << "the running start did not take the disc";
        EXPECT_TRUE(SingleStart(name).handedOver()) << "the running start did not answer before it was stopped";
        ::kill(child_, SIGSTOP);
        int status = 0;
        ::waitpid(child_, &status, WUNTRACED);
        EXPECT_TRUE(WIFSTOPPED(status));
    }
    ~Stopped() override {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_ = -1;
};

struct SilentCase {
    const char* name;
    std::function<std::unique_ptr<SilentStart>(const std::string&)> make;
    friend void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.name; }
};

template <class Silent>
SilentCase silentCase(const char* name) {
    return {name, [](const std::string& disc) { return std::make_unique<Silent>(disc); }};
}

class SilentRunningStart : public ::testing::TestWithParam<SilentCase> {};

// The reader's double-click is not lost to a start that never shows itself: the later start runs,
// guarding the disc in its turn, and the start after it is brought to its window.
TEST_P(SilentRunningStart, LetsTheLaterStartRunAndTheNextOneComesToIt) {
    const std::string name = freshName();
    const std::unique_ptr<SilentStart> silent = GetParam().make(name);

    const SingleStart later(name);
    EXPECT_FALSE(later.handedOver());
    ASSERT_GE(later.listeningSocket(), 0) << "the later start runs unguarded";
    const CountingAnswerer answerer(later.listeningSocket());
    EXPECT_TRUE(SingleStart(name).handedOver());
    EXPECT_EQ(answerer.broughtForward, 1);
}

INSTANTIATE_TEST_SUITE_P(Holders, SilentRunningStart,
                         ::testing::Values(silentCase<NeverAccepts>("NeverAccepts"),
                                           silentCase<AcceptsAndNeverAnswers>("AcceptsAndNeverAnswers"),
                                           silentCase<Stopped>("Stopped")),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleStart, BesideEverySilentStartItCanGuardWithTheStartRunsUnguarded) {
    const std::string name = freshName();
    std::vector<std::unique_ptr<SingleStart>> silent;
    for (;;) {
        auto start = std::make_unique<SingleStart>(name);
        ASSERT_FALSE(start->handedOver());
        if (start->listeningSocket() < 0) break;
        silent.push_back(std::move(start));
        ASSERT_LE(silent.size(), 10u) << "every later start beside a silent one takes a further name";
    }
    EXPECT_GE(silent.size(), 2u);
}

// A start that gave up waiting has a window of its own: the running start, once it answers again,
// does not come in front of it for that start.
TEST(SingleStart, AStartThatGaveUpWaitingIsNotBroughtToTheRunningWindow) {
    const std::string name = freshName();
    const SingleStart first(name);
    const SingleStart gaveUp(name);
    ASSERT_FALSE(gaveUp.handedOver());

    const CountingAnswerer answerer(first.listeningSocket());
    // Answered after the one that gave up, as starts are taken in turn.
    EXPECT_TRUE(SingleStart(name).handedOver());
    EXPECT_EQ(answerer.broughtForward, 1);
}

TEST(SingleStart, StartsOfTwoDiscsBothRun) {
    const SingleStart one(freshName());
    const SingleStart other(freshName());
    EXPECT_FALSE(one.handedOver());
    EXPECT_FALSE(other.handedOver());
    EXPECT_GE(other.listeningSocket(), 0);
}

// An empty name means no guard: the start neither hands over nor listens, and simply runs.
TEST(SingleStart, WithoutANameGuardsNothing) {
    const SingleStart unguarded("");
    EXPECT_FALSE(unguarded.handedOver());
    EXPECT_EQ(unguarded.listeningSocket(), -1);
}

}  // namespace
