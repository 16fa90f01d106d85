#pragma once

#include "kit/commands/arguments.h"
#include "runtime/language.h"

namespace kit {

// The kit's commands, one file each, as the command table runs them: each says what it does on
// standard output and why it stops on standard error, in `language`, and returns the kit's exit
// status.

// `menu FOLDER`: starts a menu folder from the built-in menu.
int menuCommand(const Arguments& arguments, rt::Language language);
// `preview FOLDER -o PNG-FOLDER`: draws the menu as readers will see it.
int previewCommand(const Arguments& arguments, rt::Language language);
// `brand FOLDER DISC`: puts the menu file and the programs into a disc folder.
int brandCommand(const Arguments& arguments, rt::Language language);
// `check DISC`: reports what each kind of reader would meet; 0 when it passes, 1 when not.
int checkCommand(const Arguments& arguments, rt::Language language);
// `image DISC -o IMAGE.iso`: builds the disc's image from a folder that passes the check.
int imageCommand(const Arguments& arguments, rt::Language language);
// `sign FOLDER --cert CERT --key KEY`: signs the Windows programs.
int signCommand(const Arguments& arguments, rt::Language language);

}  // namespace kit
