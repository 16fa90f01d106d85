#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "kit/disc_folder.h"
#include "kit/findings.h"
#include "kit/kit_messages.h"
#include "runtime/language.h"

namespace kit {

// What `discmenu-kit sign` is asked to do: sign the disc's Windows program with the publisher's
// certificate and RSA key, PEM files both, the key's password read from a file when it has one.
struct SignRequest {
    std::string folder;
    std::string certificate;
    std::string key;
    std::optional<std::string> passwordFile;
    std::optional<std::string> timestampUrl;        // an RFC 3161 time-stamp server
    rt::Language language = rt::Language::english;  // of what it says
};

// Authenticode-signs discmenu.exe through osslsigncode, SHA-256, into a file beside it that takes
// its name only once whole. Returns the exit status: 0 signed, 1 not signed (and why on `err`),
// 2 when the folder is no disc folder. Never prints the key or its password.
int signPrograms(const SignRequest& request, std::ostream& out, std::ostream& err);

// How discmenu.exe is signed, as Windows will judge it when a reader who downloaded the disc
// starts it: unsigned, changed since it was signed, its certificate expired or about to, its key
// one Smart App Control refuses.
void checkSignature(const DiscFolder& disc, Report& report);

// Where the Authenticode signature of the Windows program at `path` lies: its size is 0 when the
// program is unsigned. Nothing, with the reason's message in `why`, when the file is no program Windows
// would load as PE32 or PE32+.
struct SignatureLocation {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};
std::optional<SignatureLocation> findSignature(const std::string& path, KitMessage& why);

}  // namespace kit
