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
    // Where the header's checksum and the certificate table's entry lie, which signing sets.
    std::uint32_t checksumAt = 0;
    std::uint32_t tableEntryAt = 0;
};
std::optional<SignatureLocation> findSignature(const std::string& path, KitMessage& why);

// Whether the Windows program at `signedPath` is the one at `unsignedPath` signed: the same
// program apart from what signing adds and sets. False when either is no program, the first is
// unsigned or the second signed.
bool isSignedCopyOf(const std::string& signedPath, const std::string& unsignedPath);

}  // namespace kit
