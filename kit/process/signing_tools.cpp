#include "kit/process/signing_tools.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "kit/messages/printable.h"
#include "runtime/posix/command_line.h"
#include "runtime/posix/unique_fd.h"

namespace kit {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(const fs::path& parent, const std::string& prefix, rt::Language language)
    : language_(language) {
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        const std::string values[] = {printableName(parent.string()), std::strerror(errno)};
        throw std::runtime_error(kitText(language_, KitMessage::cannotMakeFolderIn, values));
    }
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string PrivateFolder::write(const std::string& name, const std::string& bytes) const {
    const std::string file = (path_ / name).string();
    const rt::posix::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0 || ::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        const std::string values[] = {printableName(path_.string())};
        throw std::runtime_error(kitText(language_, KitMessage::cannotWritePrivateFile, values));
    }
    return file;
}

bool Ran::has(std::string_view text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string Ran::value(std::string_view name) const {
    const std::string prefix = std::string(name) + "=";
    for (const std::string& line : lines) {
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    }
    return {};
}

Ran runQuietly(const std::vector<std::string>& argv, rt::Language language, const ChildOptions& options) {
    Ran ran;
    const ChildEnd end = runProgram(
        argv, [&](std::string_view line) { ran.lines.emplace_back(line); }, options, language);
    ran.status = end.status;
    ran.outOfTime = end.outOfTime;
    return ran;
}

std::optional<std::string> findTool(const char* name) { return rt::posix::SystemProgramLookup().searchPath(name); }

bool Certificate::forCodeSigning() const {
    if (purposes.empty()) return true;
    for (const std::string& purpose : purposes) {
        if (purpose == "Code Signing" || purpose == "Any Extended Key Usage") return true;
    }
    return false;
}

std::optional<Certificate> readCertificate(const std::string& openssl, const std::string& pem, KitMessage& why,
                                           rt::Language language) {
    const Ran names = runQuietly({openssl, "x509", "-in", pem, "-noout", "-subject", "-issuer", "-enddate"}, language);
    if (names.status != 0) {
        why = KitMessage::noReadableCertificate;
        return std::nullopt;
    }
    Certificate certificate;
    certificate.subject = names.value("subject");
    certificate.issuer = names.value("issuer");
    certificate.notAfter = names.value("notAfter");
    const Ran text = runQuietly({openssl, "x509", "-in", pem, "-noout", "-text"}, language);
    constexpr std::string_view keyLine = "Public Key Algorithm:";
    constexpr std::string_view usageLine = "X509v3 Extended Key Usage:";
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string& line = text.lines[i];
        if (const std::size_t at = line.find(keyLine); at != std::string::npos && certificate.keyType.empty()) {
            const std::size_t start = line.find_first_not_of(' ', at + keyLine.size());
            certificate.keyType = start == std::string::npos ? "" : line.substr(start);
        }
        // The purposes follow on the next line: "Code Signing, Time Stamping".
        if (line.find(usageLine) != std::string::npos && i + 1 < text.lines.size()) {
            std::string_view rest = text.lines[i + 1];
            while (!rest.empty()) {
                const std::size_t comma = rest.find(',');
                std::string_view purpose = rest.substr(0, comma);
                const std::size_t first = purpose.find_first_not_of(' ');
                if (first != std::string_view::npos) certificate.purposes.emplace_back(purpose.substr(first));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        }
    }
    // -checkend N fails when the certificate ends within N seconds: no date is parsed here.
    certificate.expired = runQuietly({openssl, "x509", "-in", pem, "-noout", "-checkend", "0"}, language).status != 0;
    certificate.endsSoon =
        runQuietly({openssl, "x509", "-in", pem, "-noout", "-checkend", std::to_string(renewalDays * 86400)}, language)
            .status != 0;
    return certificate;
}

std::string keyName(rt::Language language, const Certificate& certificate) {
    if (certificate.keyType == "id-ecPublicKey") return kitText(language, KitMessage::anEccKey);
    if (certificate.keyType.empty()) return kitText(language, KitMessage::aKeyOfUnknownType);
    const std::string type[] = {certificate.keyType};
    return kitText(language, KitMessage::aKeyOfType, type);
}

}  // namespace kit
