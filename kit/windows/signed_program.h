#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/messages/kit_messages.h"

namespace kit {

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
