#pragma once

#include <string>

#include "runtime/ports/system_services.h"
#include "runtime/posix/command_line.h"

namespace rt::posix {

// Starts request.program with request.arguments, never through a shell, and returns the started
// program's process id as its task number. The program runs detached from this one: in a session
// of its own, with default signal dispositions and an empty signal mask, stdin from /dev/null,
// none of this program's other descriptors, its own folder as working folder, and no parent that
// waits for it, so it outlives this program and leaves no zombie behind. windowStyle has no
// counterpart here and is ignored.
//
// A program given without a folder is searched for in $PATH, never in the current folder.
// Raises RuntimeError:
// - fileNotFound "File not found: <program>" when there is no such file;
// - permissionDenied "Permission denied: <program>" when it is a folder or may not be executed;
// - invalidArgument when the program or an argument holds a NUL byte, or, as "Exec format error:
//   <program>", when the file is no program this system can run (a Windows one, say);
// - for other failures of the start itself, the number that fits the system's reason and its
//   text followed by ": <program>".
long startDetached(const ResolvedCommand& request);

// Starts the program a form's command line names: the line is resolved by the rules of
// resolveCommandLine, with the request's program folder as the known folder and the real $PATH, and
// the result started as above.
long startCommandLine(const ProcessRequest& request);

// Hands `address` to the desktop's opener, xdg-open, found through `lookup`. Whether it starts is
// not reported: a missing opener or a failed start is ignored by design, as the forms ignore the
// result of opening an address.
void openAddressDetached(const std::string& address, const ProgramLookup& lookup);
// The same with the real $PATH.
void openAddressDetached(const std::string& address);

}  // namespace rt::posix
