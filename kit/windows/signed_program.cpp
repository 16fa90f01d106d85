#include "kit/windows/signed_program.h"

#include <fstream>
#include <iterator>

namespace kit {

namespace {

std::uint32_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::optional<SignatureLocation> findSignature(const std::string& path, KitMessage& why) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.size() < 64 || !head.starts_with("MZ")) {
        why = KitMessage::noWindowsProgramToRead;
        return std::nullopt;
    }
    const std::uint32_t pe = little(head, 60, 4);
    // The PE signature, the file header (20 bytes) and the optional header's magic.
    if (pe > head.size() - 26 || head.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
        why = KitMessage::noPeHeader;
        return std::nullopt;
    }
    const std::size_t optional = pe + 24;
    const std::uint32_t magic = little(head, optional, 2);
    // The data directories follow the fixed fields: 96 bytes of them in PE32, 112 in PE32+. The
    // fifth directory is the certificate table, which holds the Authenticode signature.
    const std::size_t fixed = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
    if (fixed == 0) {
        why = KitMessage::peHeaderOfNeitherKind;
        return std::nullopt;
    }
    const std::size_t certificateTable = optional + fixed + 4 * 8;
    if (certificateTable + 8 > head.size()) {
        why = KitMessage::peHeaderCutShort;
        return std::nullopt;
    }
    // The checksum lies 64 bytes into the optional header in either kind.
    SignatureLocation location{0, 0, static_cast<std::uint32_t>(optional + 64),
                               static_cast<std::uint32_t>(certificateTable)};
    if (little(head, optional + fixed - 4, 4) < 5) return location;  // no certificate table
    location.offset = little(head, certificateTable, 4);
    location.size = little(head, certificateTable + 4, 4);
    return location;
}

bool isSignedCopyOf(const std::string& signedPath, const std::string& unsignedPath) {
    KitMessage ignored{};
    const std::optional<SignatureLocation> signature = findSignature(signedPath, ignored);
    const std::optional<SignatureLocation> none = findSignature(unsignedPath, ignored);
    if (!signature || !none || signature->size == 0 || none->size != 0) return false;
    const auto whole = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string withSignature = whole(signedPath);
    const std::string without = whole(unsignedPath);
    // The signature is appended at the end, after at most 7 zeros that align it to 8 bytes.
    const std::size_t end = signature->offset;
    if (std::size_t{end} + signature->size != withSignature.size() || without.size() > end ||
        end - without.size() >= 8 || withSignature.find_first_not_of('\0', without.size()) < end) {
        return false;
    }
    // Signing sets the header's checksum and the certificate table's entry; nothing else before
    // the signature changes.
    for (std::size_t at = 0; at < without.size(); ++at) {
        const bool setBySigning = (at >= signature->checksumAt && at < signature->checksumAt + 4) ||
                                  (at >= signature->tableEntryAt && at < signature->tableEntryAt + 8);
        if (!setBySigning && withSignature[at] != without[at]) return false;
    }
    return true;
}

}  // namespace kit
