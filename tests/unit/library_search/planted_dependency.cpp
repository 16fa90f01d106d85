// A DLL a stranger might plant in the working folder or on PATH under the name of a DLL that a
// system DLL depends on.
#include <windows.h>

extern "C" __declspec(dllexport) int plantedDependencyValue() { return 1; }
