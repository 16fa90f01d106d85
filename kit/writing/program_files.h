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
//
// Windows earns a signed program its reputation file by file, so a signed discmenu.exe in `disc`
// is not lost to an unsigned one: it is kept when it is the unsigned program of `from` signed, and
// otherwise the copying is refused, before anything is copied, unless `force` is given.
bool copyPrograms(const std::string& from, const std::string& disc, std::ostream& out, std::string& why,
                  rt::Language language = rt::Language::english, bool force = false);

}  // namespace kit
