// Stands in for the disc's book catalogue on the Windows sample disc: a reader who clicks the
// catalogue button sees a small window saying the catalogue was started.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    MessageBoxW(nullptr, L"The book catalogue of this sample disc has started.", L"Quorin book catalogue",
                MB_OK | MB_ICONINFORMATION);
    return 0;
}
