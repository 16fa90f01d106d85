// The kit's check of command.ini and of the catalogue against the menu itself: for each disc of a
// table, the menu window is clicked on that folder, its started programs recorded as the Linux
// program would start them, and the kit's findings for the same folder must name what the menu
// started, or fail where the menu fails.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/checks/command_check.h"
#include "kit/disc/disc_folder.h"
#include "menu/form1.h"
#include "tests/host/host_backend.h"
#include "tests/host/host_system.h"
#include "tests/kit/kit_fixture.h"
#include "tests/unit/test_support.h"

namespace kit_test {
namespace {

constexpr rt::PixelPoint firstButton{400, 360}, catalogueButton{400, 400};

// What one click on the menu did: the program it started, or the error it showed.
struct MenuOutcome {
    std::optional<rt::posix::ResolvedCommand> started;
    std::string error;
};

MenuOutcome clickMenu(const DiscFolder& disc, rt::PixelPoint button) {
    test::HostBackend backend;
    test::HostSystem system;
    system.folder = disc.folder().string();
    rt::Application app(backend, system);
    app.start<Form1>();
    backend.click(app.form<Form1>().hWnd(), button);
    test::pump(app, backend);
    MenuOutcome outcome;
    if (!system.errors.empty()) outcome.error = system.errors[0];
    if (!system.startedPrograms.empty()) outcome.started = system.startedPrograms[0];
    return outcome;
}

// The kit agrees with a click when its finding for the Linux program names the program the menu
// started, with each of its arguments, and passes; or, where the menu showed an error, when it reports
// one, for Linux or for the file as a whole.
void expectAgreement(const MenuOutcome& menu, const kit::DiscFolder& disc, const kit::Report& report,
                     const std::string& wholeTopic, const std::string& linuxTopic) {
    std::string said;
    std::vector<kit::Finding> onLinux;
    bool failed = false;
    for (const kit::Finding& finding : report.findings()) {
        if (finding.topic != wholeTopic && finding.topic != linuxTopic) continue;
        said += finding.topic + ": " + finding.text + "\n";
        failed = failed || finding.severity == kit::Severity::error;
        if (finding.topic == linuxTopic) onLinux.push_back(finding);
    }
    if (!menu.started) {
        ASSERT_FALSE(menu.error.empty());
        EXPECT_TRUE(failed) << "the menu fails with " << menu.error << "\nthe kit says\n" << said;
        return;
    }
    EXPECT_FALSE(failed) << said;
    ASSERT_EQ(onLinux.size(), 1u) << said;
    EXPECT_EQ(onLinux[0].severity, kit::Severity::ok) << said;
    EXPECT_NE(onLinux[0].text.find(disc.onDisc(menu.started->program)), std::string::npos)
        << "the menu starts " << menu.started->program << "\nthe kit says\n"
        << said;
    for (const std::string& argument : menu.started->arguments) {
        // The file manager's one argument, the disc folder, is named as such.
        const std::string named = argument == disc.path ? "the disc folder" : "\"" + argument + "\"";
        EXPECT_NE(onLinux[0].text.find(named), std::string::npos)
            << "the menu passes " << argument << "\nthe kit says\n"
            << said;
    }
}

struct AgreementCase {
    const char* name;
    std::optional<std::string> commandIni;
    std::vector<std::string> programs;  // Linux programs on the disc beside the menu's own
};

void PrintTo(const AgreementCase& c, std::ostream* out) { *out << c.name; }

const AgreementCase agreementCases[] = {
    {"Keyword", "explorer\r\n", {"velkbook/book.exe"}},
    {"QuotedKeywordThenMore", "\"explorer\",more text\n", {}},
    // Another letter case is no keyword: it names a program on the disc.
    {"CapitalisedKeywordNamesAProgram", "Explorer\n", {"Explorer", "VELKBOOK/BOOK.EXE"}},
    {"UpperCaseKeywordWithNoSuchProgram", "EXPLORER\n", {}},
    {"ProgramWithArguments", "content\\reader.sh --page 3\nnext line\n", {"content/reader.sh"}},
    {"NameWithBlanks", "my reader.sh intro\n", {"my reader.sh", "velkbook/Book.exe"}},
    {"OtherLetterCase", "Content\\Reader.sh\n", {"content/reader.sh"}},
    {"MissingProgram", "missing.sh\n", {}},
    {"NoCommandIni", std::nullopt, {"velkbook/book.exe"}},
};

class CommandAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(CommandAgreement, KitReportsWhatTheMenuStarts) {
    const AgreementCase& c = GetParam();
    DiscFolder folder;
    folder.linuxProgram("discmenu");
    if (c.commandIni) folder.file("command.ini", *c.commandIni);
    for (const std::string& program : c.programs) folder.linuxProgram(program);

    std::string why;
    const std::optional<kit::DiscFolder> disc = kit::DiscFolder::open(folder.folder().string(), why);
    ASSERT_TRUE(disc) << why;
    kit::Report commandReport, programsReport;
    kit::checkCommandIni(*disc, commandReport);
    kit::checkPrograms(*disc, programsReport);

    expectAgreement(clickMenu(folder, firstButton), *disc, commandReport, "command.ini", "command.ini on Linux");
    expectAgreement(clickMenu(folder, catalogueButton), *disc, programsReport, "catalogue", "catalogue on Linux");
}

INSTANTIATE_TEST_SUITE_P(Discs, CommandAgreement, ::testing::ValuesIn(agreementCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit_test
