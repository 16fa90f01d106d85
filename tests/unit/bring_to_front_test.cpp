// A later start of the program for the same disc asks the running one to bring its window to the
// front: only the window the reader sees comes forward, the error box when it is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "test_support.h"

namespace {

class IntroForm : public rt::Form {
public:
    explicit IntroForm(rt::Application& app) : rt::Form(app, "intro", 3000, 3000) {}
};

class MenuForm : public rt::Form {
public:
    explicit MenuForm(rt::Application& app) : rt::Form(app, "menu", 3000, 3000) {}
};

struct Program {
    rt::headless::HeadlessBackend backend;
    rt::headless::HeadlessSystem system;
    rt::Application app{backend, system};

    // What a later start's request brought to the front, asked from a thread of its own as the
    // platform's listener asks.
    std::vector<std::string> broughtToFront() {
        backend.log.clear();
        std::thread([this] { app.bringToFront(); }).join();
        test::pump(app, backend);
        std::vector<std::string> fronts;
        std::copy_if(backend.log.begin(), backend.log.end(), std::back_inserter(fronts),
                     [](const std::string& entry) { return entry.starts_with("front "); });
        return fronts;
    }
};

TEST(BringToFront, BringsOnlyTheShownFormForwardAsTheIntroHandsOver) {
    Program program;
    program.app.start<IntroForm>();
    program.app.form<MenuForm>();  // made while the intro plays, not yet shown
    EXPECT_EQ(program.broughtToFront(), std::vector<std::string>{"front intro"});

    program.app.form<MenuForm>().setVisible(true);
    program.app.form<IntroForm>().setVisible(false);
    EXPECT_EQ(program.broughtToFront(), std::vector<std::string>{"front menu"});
}

TEST(BringToFront, BringsNothingWhileNoWindowIsShown) {
    Program program;
    program.app.form<IntroForm>();
    EXPECT_TRUE(program.broughtToFront().empty());
}

TEST(BringToFront, BringsTheErrorBoxForwardAndNotTheFormBehindIt) {
    Program program;
    program.app.start<IntroForm>();
    program.app.post([] { throw std::runtime_error("the disc cannot be read"); });
    test::pump(program.app, program.backend);
    ASSERT_NE(program.app.errorBox(), nullptr);
    EXPECT_EQ(program.broughtToFront(), std::vector<std::string>{"front discmenu"});
    EXPECT_NE(program.app.errorBox(), nullptr) << "the box stays up until the reader answers it";
}

}  // namespace
