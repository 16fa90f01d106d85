#pragma once

#include <windows.h>

#include <string>

namespace rt::win32 {

// The name one start of the program holds for its disc while it runs, in the session's `Local\`
// namespace, so that each reader logged on has their own. A disc is the folder the program lies in,
// by its real path: the same disc in a second drive is another disc and runs beside the first.
// Letter case is ignored, as Windows ignores it in paths; the folder is hashed, so no character of
// it reaches the name.
std::wstring singleStartName(std::wstring folder);

// The real path of this program's folder: links and substituted drives resolved, as the system
// names it. The folder as the program was started from it when the system cannot say.
std::wstring realFolderOfThisProgram();

// Starts the program once per disc: AutoPlay's prompt and a double-click, or two double-clicks,
// must not show two intros with two sounds. The first start creates a small named shared memory
// under the disc's name and writes its process number there; the system destroys it when the last
// handle goes, whichever way the program ends. A later start finds it, lets the running start take
// the foreground, and brings its shown window (the intro, the menu or an error box) to the front
// itself: the reader has just started it, so the system lets it set the foreground window, which
// the running start might not be let do. It waits for the window while the running start is still
// opening it, and takes the running start's place when that one ends first.
//
// The guard never stops the program from starting: when the shared memory cannot be had (another
// user's, say), or when the process it names shows no window within about a second or does not
// answer it (stopped, hung, or not this program), this start runs. One that runs beside a silent
// start holds a further name of the disc's, so the starts after it bring its window forward; starts
// beside more silent ones than that run unguarded.
class SingleStart {
public:
    explicit SingleStart(const std::wstring& name);
    ~SingleStart();
    SingleStart(const SingleStart&) = delete;
    SingleStart& operator=(const SingleStart&) = delete;

    // The disc's running start has its window brought to the front, and this start ends.
    bool handedOver() const { return handedOver_; }
    // This start holds a name of the disc's, by which later starts find it.
    bool guards() const { return mapping_ != nullptr; }

private:
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
    bool handedOver_ = false;
};

}  // namespace rt::win32
