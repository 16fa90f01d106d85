#include "runtime/win32/text_input_file.h"

#include <windows.h>

#include <utility>

#include "runtime/runtime_error.h"
#include "runtime/win32/legacy_code_page.h"
#include "runtime/win32/wide_text.h"

namespace rt::win32 {

namespace {

// An open file handle, read with ReadFile.
class OpenHandle final : public OpenedFile {
public:
    explicit OpenHandle(HANDLE file) : file_(file) {}
    ~OpenHandle() override { CloseHandle(file_); }
    OpenHandle(const OpenHandle&) = delete;
    OpenHandle& operator=(const OpenHandle&) = delete;
    std::optional<std::size_t> read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) return std::nullopt;
        return got;
    }

private:
    HANDLE file_;
};

std::unique_ptr<OpenedFile> openForReading(const std::string& path) {
    HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        if (reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND) {
            throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {path});
        }
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccess, {path});
    }
    auto opened = std::make_unique<OpenHandle>(file);
    // A pipe or a device (CON, a named pipe) could keep the program waiting for ever.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccessNotRegularFile, {path});
    }
    return opened;
}

const LegacyCodePage& discCodePage() {
    static const LegacyCodePage legacy = legacyCodePage();
    return legacy;
}

}  // namespace

TextInputFile::TextInputFile(std::string path) : SequentialTextFile(std::move(path), openForReading, discCodePage()) {}

}  // namespace rt::win32
