// One start per disc on Linux: the name a start holds for its disc, user and display, and what a
// later start finds under it.
#include "runtime/posix/single_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "runtime/posix/single_start_name.h"

namespace {

using rt::posix::LaterStartAnswerer;
using rt::posix::SingleStart;
using rt::posix::singleStartName;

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
