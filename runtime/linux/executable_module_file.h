#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/posix/unique_fd.h"

namespace rt {

// A file holding a module the program carries, unpacked from its xz data, that the system's loader can map as code
// and that no one else can name, change or swap before it is loaded: a sealed memory file, or where the system
// refuses executable memory files, a private file made without a name (O_TMPFILE) in a folder not mounted noexec.
// Loaded through /proc/self/fd. `name` names a memory file where the system lists the process's files. An invalid
// descriptor when no way works, with the reason in `whyNot`: first the process's own limit that ran out, if one did
// (see shortageNamedIn), as the one thing to change, then what each way met.
posix::UniqueFd executableModuleFile(const char* name, std::span<const std::uint8_t> compressed, std::string& whyNot);

// Loads the module in `file` (made by executableModuleFile) with every symbol bound now, and keeps the file open for
// as long as the process runs: the system's loader knows a module by the name it was loaded under, so a module loaded
// later through the same /proc/self/fd number would be taken for this one. Null when the loader refuses the module (a
// library it needs is missing, say), with the loader's reason in `whyNot`.
void* loadModule(posix::UniqueFd file, std::string& whyNot);

// The process's own limit that ran out, when `reason` (a reason given here, or the system loader's) ends with the
// system's words for a shortage of memory or of descriptors: see posix::shortageOf.
std::optional<std::string> shortageNamedIn(const std::string& reason);

}  // namespace rt
