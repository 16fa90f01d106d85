// One start per disc on Windows: the name a start holds for its disc, and what a later start does
// while one runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "runtime/win32/single_start.h"

namespace {

using rt::win32::SingleStart;
using rt::win32::singleStartName;

TEST(Win32SingleStartName, IsOneForEachDiscFolderWhateverItsLetterCase) {
    const std::wstring disc = L"\\\\?\\D:\\Book Disc";
    EXPECT_EQ(singleStartName(disc), singleStartName(L"\\\\?\\d:\\BOOK DISC"));
    for (const std::wstring other :
         {L"\\\\?\\E:\\Book Disc", L"\\\\?\\D:\\Book Disc\\Book", L"\\\\?\\D:\\Book Dis", L"\\\\?\\D:\\Book Disc 2"}) {
        EXPECT_NE(singleStartName(other), singleStartName(disc)) << std::string(other.begin(), other.end());
    }
}

TEST(Win32SingleStartName, IsInTheSessionsNamespaceWithNoCharacterOfTheFolder) {
    for (const std::wstring& folder :
         {std::wstring(L"D:\\光盘\\\"a\\b\"\n"), std::wstring(40000, L'\\'), std::wstring()}) {
        const std::wstring name = singleStartName(folder);
        ASSERT_EQ(name.rfind(L"Local\\", 0), 0u);
        const std::wstring rest = name.substr(6);
        EXPECT_LE(rest.size(), 64u);
        for (const wchar_t c : rest) EXPECT_TRUE(iswalnum(c) || c == L'-') << static_cast<int>(c);
    }
}

// A name no other test and no running program holds.
std::wstring freshName() {
    static int count = 0;
    return singleStartName(L"test " + std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(++count));
}

TEST(Win32SingleStart, TheFirstStartRunsAndTheNextRunsOnceItHasGone) {
    const std::wstring name = freshName();
    {
        const SingleStart first(name);
        EXPECT_FALSE(first.handedOver());
    }
    const SingleStart next(name);
    EXPECT_FALSE(next.handedOver());
}

TEST(Win32SingleStart, ALaterStartBringsTheRunningStartsShownWindowForward) {
    const std::wstring name = freshName();
    const SingleStart first(name);
    HWND shown = CreateWindowExW(0, L"STATIC", L"running start", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(SingleStart(name).handedOver());
    DestroyWindow(shown);
}

// --- A running start that does not bring its window forward ---

// The disc's shared memory as a start makes it, naming the process `processId`.
class SharedObject {
public:
    SharedObject(const std::wstring& name, DWORD processId) {
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name.c_str());
        EXPECT_NE(mapping_, nullptr);
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        view_ = mapping_ ? MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(LONG)) : nullptr;
        if (view_) *static_cast<volatile LONG*>(view_) = static_cast<LONG>(processId);
    }
    ~SharedObject() {
        if (view_) UnmapViewOfFile(view_);
        if (mapping_) CloseHandle(mapping_);
    }
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

private:
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
};

// Something under the disc's name that does not bring a window forward.
class SilentStart {
public:
    virtual ~SilentStart() = default;
};

// This test's own process, which shows no window: not this program, or a start stuck before its window.
class ProcessWithNoWindow : public SilentStart {
public:
    explicit ProcessWithNoWindow(const std::wstring& name) : object_(name, GetCurrentProcessId()) {}

private:
    SharedObject object_;
};

// A process that has ended, its number still kept from another by the handle held here.
class EndedProcess : public SilentStart {
public:
    explicit EndedProcess(const std::wstring& name) : process_(ended()), object_(name, GetProcessId(process_)) {}
    ~EndedProcess() override {
        if (process_) CloseHandle(process_);
    }

private:
    // This test program, started to run no test.
    static HANDLE ended() {
        wchar_t program[MAX_PATH];
        EXPECT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
        std::wstring line = L"\"" + std::wstring(program) + L"\" --gtest_filter=-*";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                            &started)) {
            ADD_FAILURE() << "the program to end could not be started";
            return nullptr;
        }
        CloseHandle(started.hThread);
        EXPECT_EQ(WaitForSingleObject(started.hProcess, 60000), WAIT_OBJECT_0);
        return started.hProcess;
    }

    HANDLE process_;
    SharedObject object_;
};

// This process, showing a window whose thread takes no messages: a hung start.
class HungWindow : public SilentStart {
public:
    explicit HungWindow(const std::wstring& name)
        : object_(name, GetCurrentProcessId()),
          shown_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          wake_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = CreateThread(nullptr, 0, &HungWindow::hang, this, 0, nullptr);
        EXPECT_NE(thread_, nullptr);
        if (thread_) {
            EXPECT_EQ(WaitForSingleObject(shown_, 60000), WAIT_OBJECT_0);
        }
    }
    ~HungWindow() override {
        SetEvent(wake_);
        if (thread_) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        CloseHandle(wake_);
        CloseHandle(shown_);
    }

private:
    static DWORD WINAPI hang(void* context) {
        auto& self = *static_cast<HungWindow*>(context);
        HWND window = CreateWindowExW(0, L"STATIC", L"hung start", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        SetEvent(self.shown_);
        // Waits without taking a message, as a start stuck in a call does.
        WaitForSingleObject(self.wake_, INFINITE);
        if (window) DestroyWindow(window);
        return 0;
    }

    SharedObject object_;
    HANDLE shown_;
    HANDLE wake_;
    HANDLE thread_ = nullptr;
};

struct SilentCase {
    const char* name;
    std::function<std::unique_ptr<SilentStart>(const std::wstring&)> make;
    friend void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.name; }
};

template <class Silent>
SilentCase silentCase(const char* name) {
    return {name, [](const std::wstring& disc) { return std::make_unique<Silent>(disc); }};
}

class Win32SilentRunningStart : public ::testing::TestWithParam<SilentCase> {};

// The reader's double-click is not lost to a start whose window never comes forward: the later
// start runs, guarding the disc in its turn.
TEST_P(Win32SilentRunningStart, LetsTheLaterStartRun) {
    const std::wstring name = freshName();
    const std::unique_ptr<SilentStart> silent = GetParam().make(name);
    const SingleStart later(name);
    EXPECT_FALSE(later.handedOver());
    EXPECT_TRUE(later.guards());
}

INSTANTIATE_TEST_SUITE_P(Holders, Win32SilentRunningStart,
                         ::testing::Values(silentCase<ProcessWithNoWindow>("ProcessWithNoWindow"),
                                           silentCase<EndedProcess>("EndedProcess"),
                                           silentCase<HungWindow>("HungWindow")),
                         [](const auto& info) { return std::string(info.param.name); });

// The start after one that runs beside a silent start comes to that one's window.
TEST(Win32SingleStart, TheStartAfterOneBesideASilentStartComesToIt) {
    const std::wstring name = freshName();
    const EndedProcess silent(name);
    const SingleStart later(name);
    ASSERT_TRUE(later.guards());
    HWND shown = CreateWindowExW(0, L"STATIC", L"later start", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shown, nullptr);
    const SingleStart next(name);
    EXPECT_TRUE(next.handedOver());
    EXPECT_FALSE(next.guards());
    DestroyWindow(shown);
}

TEST(Win32SingleStart, RealFolderIsTheProgramsFolder) {
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::wstring folder = program;
    folder.resize(folder.find_last_of(L'\\'));
    const std::wstring real = rt::win32::realFolderOfThisProgram();
    EXPECT_EQ(singleStartName(real), singleStartName(L"\\\\?\\" + folder)) << std::string(real.begin(), real.end());
}

}  // namespace
