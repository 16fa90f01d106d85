#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "runtime/language.h"

namespace kit {

// What `discmenu-kit sign` is asked to do: sign the Windows programs of a disc folder or a release
// folder (discmenu.exe, and windows-32/discmenu.exe where there is one) with the publisher's
// certificate and RSA key, PEM files both, the key's password read from a file when it has one.
struct SignRequest {
    std::string folder;
    std::string certificate;
    std::string key;
    std::optional<std::string> passwordFile;
    std::optional<std::string> timestampUrl;        // an RFC 3161 time-stamp server
    rt::Language language = rt::Language::english;  // of what it says
};

// Authenticode-signs the programs through osslsigncode, SHA-256, in a private folder outside the
// one given; each signed program takes its name there only once whole, and only once every one is
// signed. Returns the exit status: 0 signed, 1 not signed (and why on `err`, in the kit's words),
// 2 when the folder is no folder. Never prints the key or its password, and never writes the
// password to a file.
int signPrograms(const SignRequest& request, std::ostream& out, std::ostream& err);

}  // namespace kit
