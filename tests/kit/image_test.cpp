// discmenu-kit image: the sample disc's image read back with xorriso, and every input it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

namespace fs = std::filesystem;

// The image's files as xorriso lists them, with their Rock Ridge modes: "-rwxr-xr-x ... '/autorun'".
std::string listing(const fs::path& image) {
    return run({KIT_XORRISO, "-indev", image.string(), "-find", "/", "-exec", "lsdl"}).output;
}

bool listed(const std::string& listing, const std::string& mode, const std::string& path) {
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(mode) && line.ends_with("'" + path + "'")) return true;
    }
    return false;
}

struct ImageCase {
    const char* name;
    bool windowsProgram;  // whether discmenu.exe is put beside the sample disc's files
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class SampleDiscImage : public testing::TestWithParam<ImageCase> {};

TEST_P(SampleDiscImage, HoldsTheDiscAndWhatStartsIt) {
    const DiscFolder disc;
    disc.copyIn(KIT_SAMPLE_DISC, ".");
    if (GetParam().windowsProgram) disc.windowsProgram("discmenu.exe");
    const fs::path image = disc.root() / "disc.iso";

    const KitRun made = runKit({"image", disc.folder().string(), "-o", image.string(), "--label", "QUORIN"});
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("writing " + image.string() + ": 0%"), std::string::npos) << made.output;
    EXPECT_NE(made.output.find("wrote " + image.string() + ": " + std::to_string(fs::file_size(image)) + " bytes"),
              std::string::npos)
        << made.output;

    const std::string files = listing(image);
    EXPECT_TRUE(listed(files, "-rwxr-xr-x", "/discmenu")) << files;
    EXPECT_TRUE(listed(files, "-rwxr-xr-x", "/autorun")) << files;
    EXPECT_TRUE(listed(files, "-rwxr-xr-x", "/velkbook/book.exe")) << files;
    EXPECT_TRUE(listed(files, "-rw-r--r--", "/velk.avi")) << files;
    EXPECT_TRUE(listed(files, "-rw-r--r--", "/command.ini")) << files;
    EXPECT_EQ(listed(files, "-", "/autorun.inf"), GetParam().windowsProgram) << files;

    const std::string volume = run({KIT_XORRISO, "-indev", image.string(), "-pvd_info"}).output;
    EXPECT_NE(volume.find("Volume id    : 'QUORIN'"), std::string::npos) << volume;

    const fs::path extracted = disc.root() / "extracted";
    const KitRun extract = run({KIT_OSIRROX, "-indev", image.string(), "-extract", "/", extracted.string()});
    ASSERT_EQ(extract.status, 0) << extract.output;
    EXPECT_EQ(readAll(extracted / "autorun"),
              "#!/bin/sh\n# Starts the disc's menu from the disc's own folder.\ncd \"$(dirname \"$0\")\" && exec "
              "./discmenu\n");
    EXPECT_EQ(readAll(extracted / "velk.avi"), readAll(disc.folder() / "velk.avi"));
    if (GetParam().windowsProgram) {
        EXPECT_EQ(readAll(extracted / "autorun.inf"),
                  "[autorun]\r\nopen=discmenu.exe\r\nicon=discmenu.exe,0\r\nlabel=QUORIN\r\n");
    }
    // The folder is only read: the image's additions never land in it.
    EXPECT_FALSE(fs::exists(disc.folder() / "autorun"));
    EXPECT_FALSE(fs::exists(disc.folder() / "autorun.inf"));
}

INSTANTIATE_TEST_SUITE_P(Discs, SampleDiscImage,
                         testing::Values(ImageCase{"LinuxOnly", false}, ImageCase{"BothPrograms", true}),
                         [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(ImageInput, RefusesEveryBadInputWithAClearError) {
    const DiscFolder disc;
    disc.makeGood();
    const std::string folder = disc.folder().string();
    const fs::path existing = disc.root() / "existing.iso";
    std::ofstream(existing) << "keep me";
    const fs::path emptyBin = disc.root() / "empty-bin";
    fs::create_directories(emptyBin);
    const DiscFolder failing;
    failing.makeGood();
    failing.remove("command.ini");
    const DiscFolder leftover;
    leftover.makeGood();
    leftover.windowsProgram(".discmenu-kit-signing-Xq3e7a/discmenu.exe");

    struct Refusal {
        std::vector<std::string> arguments;
        std::string path;  // the kit's $PATH; empty: this one's
        int status;
        std::string message;
    };
    const std::string fresh = (disc.root() / "fresh.iso").string();
    const Refusal refusals[] = {
        {{"image", (disc.root() / "absent").string(), "-o", fresh}, "", 2, "discmenu-kit: no folder "},
        {{"image", folder, "-o", existing.string()}, "", 2, "exists; give --force to replace it"},
        {{"image", folder, "-o", fresh}, emptyBin.string(), 2, "xorriso is not installed"},
        {{"image", folder, "-o", (disc.folder() / "disc.iso").string()}, "", 2, "is inside the disc folder"},
        {{"image", folder, "-o", fresh, "--label", std::string(33, 'A')}, "", 2, "is not 1 to 32 printable"},
        {{"image", folder}, "", 2, "image needs -o IMAGE.iso"},
        {{"image", failing.folder().string(), "-o", fresh}, "", 1, "error   command.ini: missing"},
        {{"image", failing.folder().string(), "-o", fresh}, "", 1, "fails the check; no image made"},
        {{"image", leftover.folder().string(), "-o", fresh}, "", 1, "left by a discmenu-kit run that was stopped"},
    };
    for (const Refusal& refusal : refusals) {
        const KitRun result = runKit(
            refusal.arguments, refusal.path.empty() ? std::vector<std::string>{} : std::vector{"PATH=" + refusal.path});
        EXPECT_EQ(result.status, refusal.status) << refusal.message << "\n" << result.output;
        EXPECT_NE(result.output.find(refusal.message), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(fresh)) << refusal.message;
    }
    EXPECT_EQ(readAll(existing), "keep me");

    const KitRun forced = runKit({"image", folder, "-o", existing.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.output;
    EXPECT_NE(forced.output.find("label QUORIN_DISC"), std::string::npos) << forced.output;
    EXPECT_GT(fs::file_size(existing), 32768u);
}

}  // namespace
}  // namespace kit_test
