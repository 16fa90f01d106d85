#pragma once

#include <ostream>
#include <string>

#include "runtime/language.h"

namespace kit {

// The folder this kit runs from: in a release folder, the programs lie beside it.
std::string programsBesideKit();

// Copies the programs found in `from` (discmenu, discmenu.exe; at least one) into `disc`, each
// written whole before it takes its name there, keeping the Linux program runnable. Says on `out`
// what it copied; false with `why` when it cannot. Both are in `language`.
bool copyPrograms(const std::string& from, const std::string& disc, std::ostream& out, std::string& why,
                  rt::Language language = rt::Language::english);

}  // namespace kit
