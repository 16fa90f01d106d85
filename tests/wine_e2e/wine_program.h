#pragma once

#include <string>

namespace e2e {

// Wine's loaders as tools/wine.sh found them when it made this run's prefix, each by its path.
struct WineLoaders {
    std::string bits64;
    std::string bits32;  // empty where wine32 is not installed
};
// Throws std::runtime_error when the prefix was not made by tools/wine.sh.
WineLoaders wineLoaders();

// Whether the program under test is the 32-bit one (E2E_WINE_BITS=32), started by the 32-bit loader.
bool runs32BitProgram();

}  // namespace e2e
