// The program run from its disc's image as a reader's system shows it: the sample disc made into an
// image by discmenu-kit, extracted, its names in upper case as a disc without extensions shows
// them, and nothing in it writable, started through the image's own autorun script.
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>

#include "e2e_test.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every entry below the folder with its size and modification time: a write anywhere changes it.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        entries[entry.path().string()] = std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) +
                                         "." + std::to_string(info.st_mtim.tv_nsec);
    }
    return entries;
}

// Takes the write bits off everything below the folder, and gives the owner's back at the end so
// the disc can be removed. A process with root's rights writes regardless; the snapshot catches that.
class ReadOnly {
public:
    explicit ReadOnly(fs::path folder) : folder_(std::move(folder)) { set(fs::perm_options::remove); }
    ~ReadOnly() { set(fs::perm_options::add); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    void set(fs::perm_options how) const {
        const fs::perms bits = how == fs::perm_options::add
                                   ? fs::perms::owner_write
                                   : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_, ignored)) {
            if (!entry.is_symlink()) fs::permissions(entry.path(), bits, how, ignored);
        }
        fs::permissions(folder_, bits, how, ignored);
    }
    fs::path folder_;
};

class DiscImageTest : public E2eTest {};

TEST_F(DiscImageTest, ProgramRunsFromTheExtractedImageWithUpperCaseNamesAndWritesNothing) {
    const fs::path image = disc.folder().parent_path() / "disc.iso";
    const ToolResult made =
        runTool({E2E_DISCMENU_KIT, "image", E2E_SAMPLE_DISC, "-o", image.string(), "--label", "QUORIN"});
    ASSERT_TRUE(made.ok()) << made.output;
    const ToolResult extracted =
        runTool({E2E_OSIRROX, "-indev", image.string(), "-overwrite", "on", "-extract", "/", disc.folder().string()});
    ASSERT_TRUE(extracted.ok()) << extracted.output;

    const fs::path folder = disc.folder();
    fs::rename(folder / "velk.avi", folder / "VELK.AVI");
    fs::rename(folder / "command.ini", folder / "COMMAND.INI");
    fs::rename(folder / "velkbook", folder / "VELKBOOK");
    // The catalogue becomes a recorder, so that the test sees it started.
    fs::remove(folder / "VELKBOOK" / "book.exe");
    disc.putStandIn("VELKBOOK/BOOK.EXE");

    const std::map<std::string, std::string> before = snapshot(folder);
    const ReadOnly readOnly(folder);
    program = disc.start(Disc::StartOptions{.program = "autorun"});

    const std::optional<WindowId> intro = waitForViewable(introTitle);
    ASSERT_TRUE(intro) << "the intro never appeared";
    // The sample intro plays where it always lands: VELK.AVI was found and opened.
    const Rect video{76, 127, 640, 360};
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<Image> shot = display->capture(*intro);
        return shot && litBounds(*shot, {0, 0, shot->width, shot->height}) == video;
    })) << "the intro never showed its picture";
    const std::optional<WindowId> menu = waitForViewable(menuTitle, 20s);
    ASSERT_TRUE(menu) << "the menu never appeared";

    const Point catalogue = layout::buttons.at(1).rect.centre();
    hand->moveAlong({{onScreen(*menu, {100, 300})}, {onScreen(*menu, catalogue)}});
    hand->click(1);
    ASSERT_TRUE(waitUntil([&] { return disc.launches().size() == 1; })) << "the catalogue was not started";

    hand->moveAlong({{onScreen(*menu, {100, 500})}});
    hand->focus(*menu);
    hand->pressKey("Return");
    const std::optional<int> status = program->waitExit(10s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);

    const std::vector<Launch> want{{disc.onDisc("VELKBOOK/BOOK.EXE"), {}},
                                   {disc.recorderOnPath("xdg-open"), {folder.string()}}};
    const std::vector<Launch> got = launchesSettledAt(want.size());
    EXPECT_EQ(got, want) << "got: " << toString(got) << "\nwant: " << toString(want);
    EXPECT_EQ(snapshot(folder), before) << "the program wrote to its folder";
}

}  // namespace
}  // namespace e2e
