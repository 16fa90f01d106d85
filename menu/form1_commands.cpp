// What the menu's buttons and keys do, and how the disc's main content is found.
#include "menu/form1.h"

namespace {

// Window styles of the start operation. The catalogue is started shown too: started hidden, as a
// window style of 0 asks, its first window would never appear and the click would seem lost.
constexpr int normalFocusedWindow = 1;
// Show command of the shell's open operation: the page's window is shown normally, for the same
// reason.
constexpr int showNormal = 1;

}  // namespace

std::string Form1::readCommand() {
    const std::string path = app().path() + "\\command.ini";
    const std::unique_ptr<rt::TextFile> fileNumber1 = app().openForInput(path);
    const std::string v = fileNumber1->readItem();
    fileNumber1->close();
    // Only this exact spelling is the keyword; anything else names a program on the disc.
    if (v == "explorer") return "explorer.exe " + app().path();
    return app().path() + "\\" + v;
}

void Form1::domain() {
    const std::string cmd = readCommand();
    app().shell(cmd, normalFocusedWindow);
    app().end();
}

void Form1::Form_KeyUp() { domain(); }

void Form1::imgA_Click() { domain(); }

void Form1::imgB_Click() { app().shell(app().path() + "\\velkbook\\book.exe", normalFocusedWindow); }

void Form1::imgC_Click() { app().shellExecute(hWnd(), "Open", menuArt_.homePage(), "", "", showNormal); }

void Form1::imgD_Click() { app().shellExecute(hWnd(), "Open", menuArt_.educationSite(), "", "", showNormal); }

void Form1::imgE_Click() { app().end(); }
