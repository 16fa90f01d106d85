#include "runtime/win32/text_input_file.h"

#include <utility>

#include "runtime/item_text.h"
#include "runtime/runtime_error.h"
#include "runtime/win32/legacy_code_page.h"
#include "runtime/win32/wide_text.h"

namespace rt::win32 {

std::size_t TextInputFile::FileSource::read(char* buffer, std::size_t size) {
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr)) {
        readFailed = true;
        return 0;
    }
    return got;
}

void TextInputFile::FileSource::close() noexcept {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(file, INVALID_HANDLE_VALUE));
}

TextInputFile::TextInputFile(std::string path) : path_(std::move(path)) {
    if (path_.find('\0') != std::string::npos) {
        throw RuntimeError(error::invalidArgument, RuntimeMessage::fileNameHoldsNul);
    }
    source_.file = CreateFileW(widen(path_).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (source_.file == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        if (reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND) {
            throw RuntimeError(error::fileNotFound, RuntimeMessage::fileNotFound, {path_});
        }
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccess, {path_});
    }
    // A pipe or a device (CON, a named pipe) could keep the program waiting for ever.
    if (GetFileType(source_.file) != FILE_TYPE_DISK) {
        source_.close();
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccessNotRegularFile, {path_});
    }
}

std::string TextInputFile::readItem() {
    if (source_.file == INVALID_HANDLE_VALUE) {
        throw RuntimeError(error::pathAccess, RuntimeMessage::pathAccessNotOpen, {path_});
    }
    ItemResult result = reader_.next();
    static const LegacyCodePage legacy = legacyCodePage();
    return itemText(std::move(result), source_.readFailed, decoder_.decodesUtf16(), path_, legacy);
}

}  // namespace rt::win32
