// What the menu's buttons and keys do, and how the disc's main content is found.
#include "common/command_rule.h"
#include "menu/form1.h"

namespace {

// Show command of the shell's open operation: the page's window is shown normally, as the started
// programs' are (see commandrule::windowStyle).
constexpr int showNormal = 1;

}  // namespace

std::string Form1::readCommand() {
    const std::string path = commandrule::inFolder(app().path(), commandrule::configurationFile);
    const std::unique_ptr<rt::TextFile> fileNumber1 = app().openForInput(path);
    const std::string v = fileNumber1->readItem();
    fileNumber1->close();
    return commandrule::mainContentLine(app().path(), v);
}

void Form1::domain() {
    const std::string cmd = readCommand();
    app().shell(cmd, commandrule::windowStyle);
    app().end();
}

void Form1::Form_KeyUp() { domain(); }

void Form1::imgA_Click() { domain(); }

void Form1::imgB_Click() { app().shell(commandrule::catalogueLine(app().path()), commandrule::windowStyle); }

void Form1::imgC_Click() { app().shellExecute(hWnd(), "Open", menuArt_.homePage(), "", "", showNormal); }

void Form1::imgD_Click() { app().shellExecute(hWnd(), "Open", menuArt_.educationSite(), "", "", showNormal); }

void Form1::imgE_Click() { app().end(); }
