#include "kit/code_signing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "kit/child_process.h"
#include "kit/printable.h"
#include "kit/stop_signals.h"
#include "runtime/posix/command_line.h"
#include "runtime/posix/unique_fd.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr const char* topic = "Windows signature";
// A certificate that ends within this many days is due for renewal; code-signing certificates
// last at most 460 days now, so a publisher renews about once a year.
constexpr int renewalDays = 60;
constexpr const char* unsignedMeets =
    "readers who download the disc meet \"Windows protected your PC\", and Smart App Control blocks it";
constexpr const char* eccRefused = "Smart App Control accepts only programs signed with an RSA key";

// A folder only this user may enter, removed with everything in it.
class PrivateFolder {
public:
    PrivateFolder(const fs::path& parent, const std::string& prefix) {
        std::string pattern = (parent / (prefix + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a folder in " + printableName(parent.string()) + ": " +
                                     std::strerror(errno));
        }
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // A new file in the folder that only this user may read, holding `bytes`.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = (path_ / name).string();
        const rt::posix::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0 || ::write(fd.get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("cannot write a private file in " + printableName(path_.string()));
        }
        return file;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Ran {
    int status = -1;
    std::vector<std::string> lines;
    bool has(std::string_view text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The text after "name=" on the line that begins so, as `openssl x509 -subject` prints it.
    std::string value(std::string_view name) const {
        const std::string prefix = std::string(name) + "=";
        for (const std::string& line : lines) {
            if (line.starts_with(prefix)) return line.substr(prefix.size());
        }
        return {};
    }
};

Ran runQuietly(const std::vector<std::string>& argv, int stopFd = -1) {
    Ran ran;
    ran.status = runProgram(
        argv, [&](std::string_view line) { ran.lines.emplace_back(line); }, stopFd);
    return ran;
}

// OpenSSL's own error dump, "40E0...:error:0688010A:asn1 encoding routines:...", which says
// nothing a publisher can act on.
bool isErrorDump(std::string_view line) {
    const std::size_t colon = line.find(':');
    return colon != std::string_view::npos && colon >= 8 && line.substr(colon).starts_with(":error:") &&
           line.find_first_not_of("0123456789ABCDEF") == colon;
}

std::optional<std::string> findTool(const char* name) { return rt::posix::SystemProgramLookup().searchPath(name); }

std::uint32_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What the signing certificate is, as openssl reads it from a PEM file.
struct Certificate {
    std::string subject;
    std::string issuer;
    std::string notAfter;  // "Oct 10 10:57:19 2027 GMT"
    std::string keyType;   // "rsaEncryption", "id-ecPublicKey"
    bool expired = false;
    bool endsSoon = false;  // within renewalDays
    bool rsa() const { return keyType == "rsaEncryption" || keyType == "rsassaPss"; }
};

std::optional<Certificate> readCertificate(const std::string& openssl, const std::string& pem, std::string& why) {
    const Ran names = runQuietly({openssl, "x509", "-in", pem, "-noout", "-subject", "-issuer", "-enddate"});
    if (names.status != 0) {
        why = "is no PEM certificate openssl can read";
        return std::nullopt;
    }
    Certificate certificate;
    certificate.subject = names.value("subject");
    certificate.issuer = names.value("issuer");
    certificate.notAfter = names.value("notAfter");
    const Ran text = runQuietly({openssl, "x509", "-in", pem, "-noout", "-text"});
    constexpr std::string_view keyLine = "Public Key Algorithm:";
    for (const std::string& line : text.lines) {
        if (const std::size_t at = line.find(keyLine); at != std::string::npos) {
            const std::size_t start = line.find_first_not_of(' ', at + keyLine.size());
            certificate.keyType = start == std::string::npos ? "" : line.substr(start);
            break;
        }
    }
    // -checkend N fails when the certificate ends within N seconds: no date is parsed here.
    certificate.expired = runQuietly({openssl, "x509", "-in", pem, "-noout", "-checkend", "0"}).status != 0;
    certificate.endsSoon =
        runQuietly({openssl, "x509", "-in", pem, "-noout", "-checkend", std::to_string(renewalDays * 86400)}).status !=
        0;
    return certificate;
}

std::string keyName(const Certificate& certificate) {
    if (certificate.keyType == "id-ecPublicKey") return "an ECC key";
    return "a " + (certificate.keyType.empty() ? std::string("key of unknown type") : certificate.keyType + " key");
}

// The certificate that signed, among those a signature carries: the one that issued none of the
// others. Its chain's authorities come with it.
std::optional<Certificate> signingCertificate(const std::string& openssl, const std::string& osslsigncode,
                                              const std::string& program, const PrivateFolder& scratch,
                                              std::string& why) {
    const std::string signature = (scratch.path() / "signature.pem").string();
    const std::string bundle = (scratch.path() / "certificates.pem").string();
    if (runQuietly({osslsigncode, "extract-signature", "-pem", "-in", program, "-out", signature}).status != 0 ||
        runQuietly({openssl, "pkcs7", "-in", signature, "-print_certs", "-out", bundle}).status != 0) {
        why = "its signature cannot be read";
        return std::nullopt;
    }
    std::vector<Certificate> certificates;
    std::ifstream in(bundle);
    std::string block;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("-----BEGIN CERTIFICATE-----")) block.clear();
        block += line + "\n";
        if (line.starts_with("-----END CERTIFICATE-----")) {
            const std::string file = scratch.write("certificate" + std::to_string(certificates.size()) + ".pem", block);
            std::optional<Certificate> certificate = readCertificate(openssl, file, why);
            if (!certificate) return std::nullopt;
            certificates.push_back(std::move(*certificate));
        }
    }
    for (const Certificate& candidate : certificates) {
        bool issuedAnother = false;
        for (const Certificate& other : certificates) {
            if (&other != &candidate && other.issuer == candidate.subject && other.subject != candidate.subject) {
                issuedAnother = true;
            }
        }
        if (!issuedAnother) return candidate;
    }
    why = "its signature carries no certificate";
    return std::nullopt;
}

void reportCertificate(const Certificate& certificate, bool timestamped, Report& report) {
    const std::string whose = "the certificate of " + certificate.subject;
    if (certificate.expired) {
        if (timestamped) {
            report.add(Severity::note, topic,
                       whose + " expired on " + certificate.notAfter +
                           "; the signature holds through its time-stamp, but signing again needs a new certificate");
        } else {
            report.add(Severity::error, topic,
                       whose + " expired on " + certificate.notAfter +
                           " and the signature has no time-stamp: " + "Windows refuses it, so " + unsignedMeets +
                           "; sign again with a current certificate and --timestamp");
        }
    } else if (certificate.endsSoon) {
        report.add(timestamped ? Severity::note : Severity::warning, topic,
                   whose + " expires on " + certificate.notAfter + ", within " + std::to_string(renewalDays) +
                       " days: renew it (code-signing certificates last at most 460 days)" +
                       (timestamped ? "" : " and sign again with --timestamp, so the signature outlives it"));
    } else {
        report.add(Severity::ok, topic, whose + " is valid until " + certificate.notAfter);
    }
    if (!certificate.rsa()) {
        report.add(Severity::warning, topic, "signed with " + keyName(certificate) + ": " + eccRefused);
    }
}

}  // namespace

std::optional<SignatureLocation> findSignature(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.size() < 64 || !head.starts_with("MZ")) {
        why = "it is no Windows program";
        return std::nullopt;
    }
    const std::uint32_t pe = little(head, 60, 4);
    // The PE signature, the file header (20 bytes) and the optional header's magic.
    if (pe > head.size() - 26 || head.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
        why = "it has no PE header";
        return std::nullopt;
    }
    const std::size_t optional = pe + 24;
    const std::uint32_t magic = little(head, optional, 2);
    // The data directories follow the fixed fields: 96 bytes of them in PE32, 112 in PE32+. The
    // fifth directory is the certificate table, which holds the Authenticode signature.
    const std::size_t fixed = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
    if (fixed == 0) {
        why = "its PE header is neither PE32 nor PE32+";
        return std::nullopt;
    }
    const std::size_t certificateTable = optional + fixed + 4 * 8;
    if (certificateTable + 8 > head.size()) {
        why = "its PE header is cut short";
        return std::nullopt;
    }
    if (little(head, optional + fixed - 4, 4) < 5) return SignatureLocation{};  // no certificate table
    return SignatureLocation{little(head, certificateTable, 4), little(head, certificateTable + 4, 4)};
}

void checkSignature(const DiscFolder& disc, Report& report) {
    if (!disc.onWindows.served) return;
    const std::string program = disc.path + "/" + windowsProgramName;
    std::string why;
    const std::optional<SignatureLocation> signature = findSignature(program, why);
    if (!signature) {
        report.add(disc.onWindows.atMost(Severity::warning), topic,
                   std::string(windowsProgramName) + ": cannot tell whether it is signed: " + why);
        return;
    }
    if (signature->size == 0) {
        report.add(
            disc.onWindows.atMost(Severity::warning), topic,
            std::string(windowsProgramName) + " is not signed: " + unsignedMeets + "; sign it with discmenu-kit sign");
        return;
    }
    const std::optional<std::string> osslsigncode = findTool("osslsigncode");
    const std::optional<std::string> openssl = findTool("openssl");
    if (!osslsigncode || !openssl) {
        report.add(Severity::note, topic,
                   std::string(windowsProgramName) + " is signed, but its signature could not be verified: " +
                       (osslsigncode ? "openssl" : "osslsigncode") +
                       " is not installed (on Debian: apt-get install osslsigncode openssl)");
        return;
    }
    try {
        const PrivateFolder scratch(fs::temp_directory_path(), "discmenu-kit-signature-");
        const Ran verified = runQuietly({*osslsigncode, "verify", "-in", program});
        const bool noTimestamp = verified.has("Timestamp is not available");
        if (verified.has("MISMATCH")) {
            report.add(disc.onWindows.atMost(Severity::error), topic,
                       std::string(windowsProgramName) +
                           " was changed after it was signed: Windows refuses its signature, so " + unsignedMeets +
                           "; sign it again");
            return;
        }
        if (!verified.has("Calculated message digest")) {
            report.add(disc.onWindows.atMost(Severity::error), topic,
                       std::string(windowsProgramName) + ": its signature cannot be read by osslsigncode");
            return;
        }
        const std::optional<Certificate> certificate =
            signingCertificate(*openssl, *osslsigncode, program, scratch, why);
        if (!certificate) {
            report.add(disc.onWindows.atMost(Severity::error), topic, std::string(windowsProgramName) + ": " + why);
            return;
        }
        if (verified.status == 0) {
            report.add(Severity::ok, topic,
                       std::string(windowsProgramName) + " is signed by " + certificate->subject +
                           " and the signature verifies" + (noTimestamp ? ", without a time-stamp" : ", time-stamped"));
        } else {
            // The program is as it was signed, but the certificate's chain does not end at an
            // authority this machine's list trusts: a certificate made by the publisher, or an
            // authority this machine does not know. Windows judges with its own list.
            std::string reason;
            for (const std::string& line : verified.lines) {
                const std::size_t at = line.find("Error: ");
                if (at != std::string::npos) reason = line.substr(at + 7);
            }
            report.add(Severity::ok, topic,
                       std::string(windowsProgramName) + " is signed by " + certificate->subject +
                           " and is as it was signed" + (noTimestamp ? ", without a time-stamp" : ", time-stamped"));
            if (!certificate->expired) {
                report.add(disc.onWindows.atMost(Severity::warning), topic,
                           "the certificate's chain is not trusted here (" +
                               (reason.empty() ? "no reason given" : reason) +
                               "): unless Windows trusts its authority, " + unsignedMeets);
            }
        }
        reportCertificate(*certificate, !noTimestamp, report);
    } catch (const std::exception& error) {
        report.add(Severity::note, topic,
                   std::string(windowsProgramName) + "'s signature could not be verified: " + error.what());
    }
}

int signPrograms(const SignRequest& request, std::ostream& out, std::ostream& err) {
    std::string why;
    const std::optional<DiscFolder> disc = DiscFolder::open(request.folder, why);
    if (!disc) {
        err << "discmenu-kit: " << why << '\n';
        return 2;
    }
    const auto fail = [&](const std::string& text) {
        err << "discmenu-kit: " << printableText(text) << "; nothing signed\n";
        return 1;
    };
    const std::string program = disc->path + "/" + windowsProgramName;
    if (!isPlainFile(program) || !isWindowsProgram(program)) {
        return fail(std::string("the disc folder has no ") + windowsProgramName + " to sign");
    }
    if (!findSignature(program, why)) return fail(std::string(windowsProgramName) + ": " + why);
    const std::optional<std::string> osslsigncode = findTool("osslsigncode");
    const std::optional<std::string> openssl = findTool("openssl");
    if (!osslsigncode || !openssl) {
        return fail(std::string(osslsigncode ? "openssl" : "osslsigncode") +
                    " is not installed (on Debian: apt-get install osslsigncode openssl)");
    }
    for (const std::string* file : {&request.certificate, &request.key}) {
        if (!isRegularFile(*file) || !canRead(*file)) return fail("cannot read " + printableName(*file));
    }
    std::string keyText;
    {
        std::ifstream in(request.key, std::ios::binary);
        keyText.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (keyText.find("PRIVATE KEY-----") == std::string::npos) {
        return fail(printableName(request.key) + " holds no PEM private key");
    }
    const bool keyEncrypted = keyText.find("ENCRYPTED") != std::string::npos;
    keyText.assign(keyText.size(), '\0');
    const std::optional<Certificate> certificate = readCertificate(*openssl, request.certificate, why);
    if (!certificate) return fail(printableName(request.certificate) + " " + why);
    if (!certificate->rsa()) {
        return fail(printableName(request.certificate) + " holds " + keyName(*certificate) + ": " + eccRefused +
                    "; sign with an RSA certificate");
    }
    if (certificate->expired) {
        return fail("the certificate of " + certificate->subject + " expired on " + certificate->notAfter);
    }

    std::string password;
    if (request.passwordFile) {
        if (!isRegularFile(*request.passwordFile) || !canRead(*request.passwordFile)) {
            return fail("cannot read " + printableName(*request.passwordFile));
        }
        std::ifstream in(*request.passwordFile, std::ios::binary);
        std::getline(in, password);
        if (password.ends_with('\r')) password.pop_back();
        if (password.empty()) return fail(printableName(*request.passwordFile) + " holds no password");
    }

    try {
        // Made first, so it ends last: a signal held back meanwhile is delivered only once the
        // unfinished program and the password's copy are gone.
        const StopSignals stopSignals;
        // osslsigncode reads the password from a file only this user may read, never from its
        // command line, which every user sees. Without one it gets an empty line, so that a key
        // that needs a password fails at once instead of asking.
        const PrivateFolder secrets(fs::temp_directory_path(), "discmenu-kit-sign-");
        const std::string passwordCopy = secrets.write("password", password + "\n");
        // Beside the program, so that the signed file takes its name in one rename.
        const PrivateFolder signing(disc->path, ".discmenu-kit-signing-");
        const std::string signedProgram = (signing.path() / windowsProgramName).string();
        std::vector<std::string> argv{*osslsigncode, "sign",      "-certs",    request.certificate,
                                      "-key",        request.key, "-readpass", passwordCopy,
                                      "-h",          "sha256"};
        if (request.timestampUrl) argv.insert(argv.end(), {"-ts", *request.timestampUrl});
        argv.insert(argv.end(), {"-in", program, "-out", signedProgram});
        const Ran signing_ = runQuietly(argv, stopSignals.fd());
        if (const int signal = stopSignals.received(); signal != 0) {
            err << "discmenu-kit: stopped by " << ::strsignal(signal) << "; nothing signed\n";
            return 128 + signal;
        }
        if (signing_.status != 0 || !isPlainFile(signedProgram)) {
            if (keyEncrypted && (signing_.has("Wrong password?") || signing_.has("bad decrypt"))) {
                return fail(request.passwordFile
                                ? "the key " + printableName(request.key) + " cannot be read with the password in " +
                                      printableName(*request.passwordFile) + " (a wrong password?)"
                                : "the key " + printableName(request.key) +
                                      " needs a password: give the file that holds it with --password-file");
            }
            for (std::string line : signing_.lines) {
                if (isErrorDump(line)) continue;
                // osslsigncode never prints the password; should it ever, it is not passed on.
                for (std::size_t at; !password.empty() && (at = line.find(password)) != std::string::npos;) {
                    line.replace(at, password.size(), "***");
                }
                err << "osslsigncode: " << printableText(line) << '\n';
            }
            return fail("osslsigncode failed with status " + std::to_string(signing_.status));
        }
        struct stat original {};
        if (::stat(program.c_str(), &original) == 0) ::chmod(signedProgram.c_str(), original.st_mode & 07777);
        if (::rename(signedProgram.c_str(), program.c_str()) != 0) {
            return fail("cannot put the signed program in place of " + printableName(program) + ": " +
                        std::strerror(errno));
        }
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    out << "signed " << windowsProgramName << ": Authenticode, SHA-256, with the certificate of "
        << printableText(certificate->subject) << ", valid until " << certificate->notAfter
        << (request.timestampUrl ? ", time-stamped by " + printableText(*request.timestampUrl) : ", no time-stamp")
        << '\n';
    if (certificate->endsSoon) {
        out << "warning: the certificate expires within " << renewalDays
            << " days: renew it (code-signing certificates last at most 460 days)\n";
    }
    return 0;
}

}  // namespace kit
