// A DLL standing in for a system DLL: it imports from planted_dependency.dll, so loading it makes
// the system look for that DLL the way it looks for a system DLL's dependencies.
#include <windows.h>

extern "C" __declspec(dllimport) int plantedDependencyValue();

extern "C" __declspec(dllexport) int dependentLibraryValue() { return plantedDependencyValue() + 1; }
