// One start per disc on Windows: the name a start holds for its disc, and what a later start does
// while one runs.
#include <gtest/gtest.h>
#include <windows.h>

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

TEST(Win32SingleStart, RealFolderIsTheProgramsFolder) {
    wchar_t program[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::wstring folder = program;
    folder.resize(folder.find_last_of(L'\\'));
    const std::wstring real = rt::win32::realFolderOfThisProgram();
    EXPECT_EQ(singleStartName(real), singleStartName(L"\\\\?\\" + folder)) << std::string(real.begin(), real.end());
}

}  // namespace
