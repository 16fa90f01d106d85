// discmenu-kit's command line: each command takes its own folders and options, and a command line
// it cannot take is refused, with the reason and the usage, before anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/kit/kit_fixture.h"

namespace kit_test {
namespace {

struct Refusal {
    std::vector<std::string> arguments;
    std::string reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    for (const std::string& argument : refusal.arguments) *out << argument << ' ';
}

const Refusal refusals[] = {
    {{}, "no command given"},
    {{"check"}, "give one command and one folder"},
    {{"check", "FOLDER", "OTHER"}, "give one command and one folder"},
    {{"inspect"}, "give one command and one folder"},
    {{"brand", "MENU"}, "brand takes a menu folder and a disc folder"},
    {{"brand", "MENU", "DISC", "MORE"}, "brand takes a menu folder and a disc folder"},
    {{"check", "FOLDER", "--art"}, "--art needs a value"},
    {{"image", "FOLDER", "-o"}, "-o needs a value"},
    {{"check", "FOLDER", "--verbose"}, "unknown option --verbose"},
    {{"inspect", "FOLDER"}, "unknown command inspect"},
    // An option that one command alone takes names that command, whichever command was given.
    {{"inspect", "FOLDER", "--timestamp", "URL"}, "--cert, --key, --password-file and --timestamp are for sign"},
    {{"brand", "MENU", "DISC", "--key", "KEY"}, "--cert, --key, --password-file and --timestamp are for sign"},
    {{"check", "FOLDER", "--programs", "PROGRAMS"}, "--programs is for brand"},
    {{"sign", "FOLDER", "--cert", "C", "--key", "K", "--programs", "P"}, "--programs is for brand"},
    {{"menu", "FOLDER", "--force"}, "menu takes no options"},
    {{"menu", "FOLDER", "--art", "ART"}, "menu takes no options"},
    {{"preview", "FOLDER"}, "preview needs -o PNG-FOLDER and takes nothing else"},
    {{"preview", "FOLDER", "-o", "OUT", "--label", "L"}, "preview needs -o PNG-FOLDER and takes nothing else"},
    {{"brand", "MENU", "DISC", "--label", "L"}, "brand takes only --programs and --force"},
    {{"check", "FOLDER", "--output", "OUT"}, "check takes no -o, --label or --force"},
    {{"check", "FOLDER", "--force"}, "check takes no -o, --label or --force"},
    {{"image", "FOLDER", "--label", "L"}, "image needs -o IMAGE.iso"},
    {{"sign", "FOLDER", "--cert", "C"}, "sign needs --cert CERT.pem and --key KEY.pem"},
    {{"sign", "FOLDER", "--key", "K", "-o", "OUT"}, "sign needs --cert CERT.pem and --key KEY.pem"},
    {{"sign", "FOLDER", "--cert", "C", "--key", "K", "--force"}, "sign takes no -o, --label, --force or --art"},
};

class KitArguments : public ::testing::TestWithParam<Refusal> {};

TEST_P(KitArguments, AreRefusedWithTheReasonAndTheUsage) {
    const DiscFolder disc;
    std::vector<std::string> arguments = GetParam().arguments;
    // The folders named are real ones, so that a command that ran anyway would be seen to.
    for (std::string& argument : arguments) {
        if (argument == "FOLDER" || argument == "DISC") argument = disc.folder().string();
    }
    const KitRun run = runKit(arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("discmenu-kit: " + GetParam().reason + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("usage: discmenu-kit menu"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(disc.folder())) << run.output;
}

INSTANTIATE_TEST_SUITE_P(CommandLines, KitArguments, ::testing::ValuesIn(refusals));

TEST(KitArguments, HelpPrintsTheUsageAndSucceeds) {
    for (const char* help : {"--help", "-h"}) {
        const KitRun run = runKit({help});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.output.starts_with("usage: discmenu-kit menu")) << run.output;
    }
}

}  // namespace
}  // namespace kit_test
