// What the menu's clicks and keys start, and how "command.ini" is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "menu/form1.h"
#include "test_support.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"

namespace {

namespace fs = std::filesystem;

// A disc folder in a temporary place, with the files a test asks for.
class DiscFolder {
public:
    explicit DiscFolder(const std::string& leaf = "disc") {
        root_ = fs::temp_directory_path() /
                ("discmenu-menu-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        folder_ = root_ / leaf;
        fs::create_directories(folder_);
    }
    ~DiscFolder() { fs::remove_all(root_); }
    std::string path() const { return folder_.string(); }
    // An executable file in the folder that holds the disc folder.
    void plantBeside(const std::string& name) const {
        std::ofstream(root_ / name) << "#!/bin/sh\n";
        fs::permissions(root_ / name, fs::perms::owner_all, fs::perm_options::add);
    }
    void write(const std::string& name, const std::string& contents, bool executable = false) const {
        const fs::path file = folder_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        if (executable) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
    }

private:
    static inline int counter_ = 0;
    fs::path root_, folder_;
};

struct Menu {
    test::HostBackend backend;
    test::HostSystem system;
    rt::Application app{backend, system};
    Form1* form = nullptr;

    explicit Menu(const DiscFolder& disc) {
        system.folder = disc.path();
        app.start<Form1>();
        form = &app.form<Form1>();
    }
    void click(rt::PixelPoint at) {
        backend.click(form->hWnd(), at);
        test::pump(app, backend);
    }
    void releaseKey(rt::Key key) {
        backend.typeKey(form->hWnd(), key);
        test::pump(app, backend);
    }
};

constexpr rt::PixelPoint onA{400, 360}, onB{400, 400}, onC{400, 440}, onD{400, 480}, onE{750, 15}, gapAB{400, 381};

struct CommandCase {
    const char* name;
    std::string commandIni;
    std::vector<std::string> files;  // executable files on the disc
    std::string program;             // relative to the disc folder; empty: the file manager stand-in
    std::vector<std::string> arguments;
};

class ReadCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ReadCommandTest, ClickOnTheFirstButtonStartsTheConfiguredCommandAndEnds) {
    const CommandCase& c = GetParam();
    DiscFolder disc(std::string(c.name).find("olderWithBlanks") != std::string::npos ? "My Disc" : "disc");
    disc.write("command.ini", c.commandIni);
    for (const std::string& file : c.files) disc.write(file, "#!/bin/sh\n", true);
    Menu menu(disc);
    menu.click(onA);

    ASSERT_TRUE(menu.system.errors.empty()) << menu.system.errors[0];
    ASSERT_EQ(menu.system.startedPrograms.size(), 1u);
    const rt::posix::ResolvedCommand& started = menu.system.startedPrograms[0];
    if (c.program.empty()) {
        // No Windows file manager here: the desktop's opener shows the disc folder instead.
        EXPECT_TRUE(started.program.ends_with("xdg-open") || started.program.ends_with("explorer.exe"))
            << started.program;
        EXPECT_EQ(started.arguments, std::vector<std::string>{disc.path()});
    } else {
        EXPECT_EQ(started.program, disc.path() + "/" + c.program);
        EXPECT_EQ(started.arguments, c.arguments);
    }
    EXPECT_EQ(started.windowStyle, 1);
    EXPECT_TRUE(menu.app.ended());
    EXPECT_EQ(menu.app.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadCommandTest,
    ::testing::Values(CommandCase{"keyword", "explorer\r\n", {}, "", {}},
                      CommandCase{"quotedKeyword", "\"explorer\"\n", {}, "", {}},
                      CommandCase{"keywordThenMore", "explorer,more text\n", {}, "", {}},
                      CommandCase{"keywordInAFolderWithBlanks", "explorer\n", {}, "", {}},
                      // Another case is not the keyword: it names a program on the disc like any other item.
                      CommandCase{"capitalised", "Explorer\n", {"Explorer"}, "Explorer", {}},
                      CommandCase{"upperCase", "EXPLORER", {"EXPLORER"}, "EXPLORER", {}},
                      CommandCase{"programWithArguments",
                                  "content\\reader.sh --page 3\nignored line\n",
                                  {"content/reader.sh"},
                                  "content/reader.sh",
                                  {"--page", "3"}},
                      CommandCase{
                          "nameWithBlanks", "my reader.sh intro\n", {"my reader.sh"}, "my reader.sh", {"intro"}},
                      CommandCase{"folderWithBlanks", "reader.sh\n", {"reader.sh"}, "reader.sh", {}},
                      CommandCase{"shellSyntaxIsPlainText",
                                  "reader.sh ; rm -rf x && $(id)\n",
                                  {"reader.sh"},
                                  "reader.sh",
                                  {";", "rm", "-rf", "x", "&&", "$(id)"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::optional<std::string> commandIni;
    std::string errorStart;
    std::string names;
};

class DomainFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DomainFailureTest, ShowsTheErrorBoxStartsNothingAndEndsWithFailure) {
    DiscFolder disc;
    if (GetParam().commandIni) disc.write("command.ini", *GetParam().commandIni);
    Menu menu(disc);
    menu.releaseKey(rt::Key::other);
    ASSERT_EQ(menu.system.errors.size(), 1u);
    EXPECT_TRUE(menu.system.errors[0].starts_with(GetParam().errorStart)) << menu.system.errors[0];
    EXPECT_NE(menu.system.errors[0].find(GetParam().names), std::string::npos) << menu.system.errors[0];
    EXPECT_TRUE(menu.system.startedPrograms.empty());
    test::dismissErrorBox(menu.app, menu.backend);
    EXPECT_TRUE(menu.app.ended());
    EXPECT_NE(menu.app.exitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DomainFailureTest,
    ::testing::Values(FailureCase{"noFile", std::nullopt, "Run-time error '53'", "command.ini"},
                      FailureCase{"emptyFile", "", "Run-time error '62'", "command.ini"},
                      FailureCase{"blankLines", "\n \r\n\t\n", "Run-time error '62'", "command.ini"},
                      FailureCase{"missingProgram", "content/missing.exe\n", "Run-time error '53'", "missing.exe"},
                      FailureCase{"wrongCaseKeyword", "Explorer\n", "Run-time error '53'", "Explorer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuCommands, AnyKeyReleaseStartsTheMainContent) {
    for (rt::Key key : {rt::Key::other, rt::Key::enter, rt::Key::keypadEnter, rt::Key::space, rt::Key::escape}) {
        DiscFolder disc;
        disc.write("command.ini", "run.sh\n");
        disc.write("run.sh", "#!/bin/sh\n", true);
        Menu menu(disc);
        menu.releaseKey(key);
        ASSERT_EQ(menu.system.startedPrograms.size(), 1u) << static_cast<int>(key);
        EXPECT_TRUE(menu.app.ended());
    }
}

TEST(MenuCommands, CatalogueStartsShownEachTimeAndTheMenuStays) {
    DiscFolder disc;
    disc.write("velkbook/book.exe", "#!/bin/sh\n", true);
    Menu menu(disc);
    menu.click(onB);
    menu.click(onB);
    ASSERT_EQ(menu.system.startedPrograms.size(), 2u);
    for (const rt::posix::ResolvedCommand& started : menu.system.startedPrograms) {
        EXPECT_EQ(started.program, disc.path() + "/velkbook/book.exe");
        EXPECT_TRUE(started.arguments.empty());
        EXPECT_EQ(started.windowStyle, 1);
    }
    EXPECT_FALSE(menu.app.ended());
    EXPECT_TRUE(menu.form->Visible());
}

TEST(MenuCommands, DoubleClickIsOneClick) {
    DiscFolder disc;
    disc.write("velkbook/book.exe", "#!/bin/sh\n", true);
    Menu menu(disc);
    using Kind = rt::WindowEvent::Kind;
    for (int clicks : {1, 2}) {
        for (Kind kind : {Kind::mouseDown, Kind::mouseUp}) {
            menu.backend.push({.kind = kind, .window = menu.form->hWnd(), .position = onB, .clicks = clicks});
        }
    }
    test::pump(menu.app, menu.backend);
    EXPECT_EQ(menu.system.startedPrograms.size(), 1u);
}

TEST(MenuCommands, MissingCatalogueIsAnError) {
    DiscFolder disc;
    Menu menu(disc);
    menu.click(onB);
    ASSERT_EQ(menu.system.errors.size(), 1u);
    EXPECT_NE(menu.system.errors[0].find("velkbook/book.exe"), std::string::npos);
    test::dismissErrorBox(menu.app, menu.backend);
    EXPECT_EQ(menu.app.exitStatus(), 1);
}

// The disc folder's name holds a blank; a program named like its first word lies beside it.
// Whatever is missing on the disc, that program is never the one started.
TEST(MenuCommands, ProgramBesideTheDiscFolderIsNeverStarted) {
    DiscFolder disc("Book Disc");
    disc.plantBeside("Book");
    disc.write("command.ini", "content\\missing.exe\n");
    for (rt::PixelPoint button : {onB, onA}) {
        Menu menu(disc);
        menu.click(button);
        ASSERT_EQ(menu.system.errors.size(), 1u);
        EXPECT_TRUE(menu.system.errors[0].starts_with("Run-time error '53'")) << menu.system.errors[0];
        EXPECT_TRUE(menu.system.startedPrograms.empty());
    }
}

TEST(MenuCommands, WebButtonsOpenTheirPagesEveryTimeAndTheMenuStays) {
    DiscFolder disc;
    Menu menu(disc);
    menu.click(onC);
    menu.click(onD);
    menu.click(onC);
    EXPECT_EQ(menu.system.openedAddresses,
              (std::vector<std::string>{"https://www.quorin.example/", "https://edu.quorin.example/",
                                        "https://www.quorin.example/"}));
    EXPECT_EQ(menu.system.openedShowCommands, (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(menu.app.ended());
}

TEST(MenuCommands, CloseButtonEndsAtOnceWithoutStartingAnything) {
    DiscFolder disc;
    Menu menu(disc);
    menu.click(onE);
    EXPECT_TRUE(menu.app.ended());
    EXPECT_EQ(menu.app.exitStatus(), 0);
    EXPECT_TRUE(menu.system.startedPrograms.empty());
    EXPECT_TRUE(menu.system.errors.empty());
}

TEST(MenuCommands, OnlyAPressAndReleaseOnTheSameButtonIsAClick) {
    DiscFolder disc;
    disc.write("command.ini", "explorer\n");
    Menu menu(disc);
    const auto press = [&](rt::PixelPoint at, rt::WindowEvent::Kind kind,
                           rt::MouseButton button = rt::MouseButton::left) {
        menu.backend.push({.kind = kind, .window = menu.form->hWnd(), .position = at, .button = button});
        test::pump(menu.app, menu.backend);
    };
    using Kind = rt::WindowEvent::Kind;
    press(onC, Kind::mouseDown);
    press(onD, Kind::mouseUp);  // dragged off: no click
    press(gapAB, Kind::mouseDown);
    press(gapAB, Kind::mouseUp);  // the hot area does nothing
    press(onA, Kind::mouseDown, rt::MouseButton::right);
    press(onA, Kind::mouseUp, rt::MouseButton::right);  // only the left button clicks
    EXPECT_TRUE(menu.system.openedAddresses.empty());
    EXPECT_TRUE(menu.system.startedPrograms.empty());
    EXPECT_FALSE(menu.app.ended());
}

}  // namespace
