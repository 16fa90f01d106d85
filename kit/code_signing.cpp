#include "kit/code_signing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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

// A certificate that ends within this many days is due for renewal; code-signing certificates
// last at most 460 days now, so a publisher renews about once a year.
constexpr int renewalDays = 60;

// A folder only this user may enter, removed with everything in it. What it cannot do it says in
// `language`, as the rest of the command does.
class PrivateFolder {
public:
    PrivateFolder(const fs::path& parent, const std::string& prefix, rt::Language language) : language_(language) {
        std::string pattern = (parent / (prefix + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            const std::string values[] = {printableName(parent.string()), std::strerror(errno)};
            throw std::runtime_error(kitText(language_, KitMessage::cannotMakeFolderIn, values));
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
            const std::string values[] = {printableName(path_.string())};
            throw std::runtime_error(kitText(language_, KitMessage::cannotWritePrivateFile, values));
        }
        return file;
    }
    const fs::path& path() const { return path_; }
    rt::Language language() const { return language_; }

private:
    rt::Language language_;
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

// What stops the program from starting is said in `language`.
Ran runQuietly(const std::vector<std::string>& argv, rt::Language language, int stopFd = -1) {
    Ran ran;
    ran.status = runProgram(
        argv, [&](std::string_view line) { ran.lines.emplace_back(line); }, stopFd, language);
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
    for (const std::string& line : text.lines) {
        if (const std::size_t at = line.find(keyLine); at != std::string::npos) {
            const std::size_t start = line.find_first_not_of(' ', at + keyLine.size());
            certificate.keyType = start == std::string::npos ? "" : line.substr(start);
            break;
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

// The certificate that signed, among those a signature carries: the one that issued none of the
// others. Its chain's authorities come with it.
std::optional<Certificate> signingCertificate(const std::string& openssl, const std::string& osslsigncode,
                                              const std::string& program, const PrivateFolder& scratch,
                                              KitMessage& why) {
    const std::string signature = (scratch.path() / "signature.pem").string();
    const std::string bundle = (scratch.path() / "certificates.pem").string();
    if (runQuietly({osslsigncode, "extract-signature", "-pem", "-in", program, "-out", signature}, scratch.language())
                .status != 0 ||
        runQuietly({openssl, "pkcs7", "-in", signature, "-print_certs", "-out", bundle}, scratch.language()).status !=
            0) {
        why = KitMessage::signatureUnreadable;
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
            std::optional<Certificate> certificate = readCertificate(openssl, file, why, scratch.language());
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
    why = KitMessage::signatureCarriesNoCertificate;
    return std::nullopt;
}

void reportCertificate(const Certificate& certificate, bool timestamped, const std::string& topic, Report& report) {
    const std::string days = std::to_string(renewalDays);
    if (certificate.expired) {
        report.add(timestamped ? Severity::note : Severity::error, topic,
                   timestamped ? KitMessage::certificateExpiredTimestamped : KitMessage::certificateExpiredNoTimestamp,
                   {certificate.subject, certificate.notAfter});
    } else if (certificate.endsSoon) {
        report.add(
            timestamped ? Severity::note : Severity::warning, topic,
            timestamped ? KitMessage::certificateEndsSoonTimestamped : KitMessage::certificateEndsSoonNoTimestamp,
            {certificate.subject, certificate.notAfter, days});
    } else {
        report.add(Severity::ok, topic, KitMessage::certificateValid, {certificate.subject, certificate.notAfter});
    }
    if (!certificate.rsa()) {
        report.add(Severity::warning, topic, KitMessage::signedWithRefusedKey,
                   {keyName(report.language(), certificate)});
    }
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
    if (little(head, optional + fixed - 4, 4) < 5) return SignatureLocation{};  // no certificate table
    return SignatureLocation{little(head, certificateTable, 4), little(head, certificateTable + 4, 4)};
}

void checkSignature(const DiscFolder& disc, Report& report) {
    if (!disc.onWindows.served) return;
    const std::string topic = report.say(KitMessage::topicSignature);
    const std::string program = disc.path + "/" + windowsProgramName;
    const std::string name = windowsProgramName;
    KitMessage why{};
    const std::optional<SignatureLocation> signature = findSignature(program, why);
    if (!signature) {
        report.add(disc.onWindows.atMost(Severity::warning), topic, KitMessage::cannotTellWhetherSigned,
                   {name, report.say(why)});
        return;
    }
    if (signature->size == 0) {
        report.add(disc.onWindows.atMost(Severity::warning), topic, KitMessage::programNotSigned, {name});
        return;
    }
    const std::optional<std::string> osslsigncode = findTool("osslsigncode");
    const std::optional<std::string> openssl = findTool("openssl");
    if (!osslsigncode || !openssl) {
        report.add(Severity::note, topic, KitMessage::signatureToolMissing,
                   {name, osslsigncode ? "openssl" : "osslsigncode"});
        return;
    }
    try {
        const PrivateFolder scratch(fs::temp_directory_path(), "discmenu-kit-signature-", report.language());
        const Ran verified = runQuietly({*osslsigncode, "verify", "-in", program}, report.language());
        const bool noTimestamp = verified.has("Timestamp is not available");
        if (verified.has("MISMATCH")) {
            report.add(disc.onWindows.atMost(Severity::error), topic, KitMessage::programChangedAfterSigning, {name});
            return;
        }
        if (!verified.has("Calculated message digest")) {
            report.add(disc.onWindows.atMost(Severity::error), topic, KitMessage::osslsigncodeCannotReadSignature,
                       {name});
            return;
        }
        const std::optional<Certificate> certificate =
            signingCertificate(*openssl, *osslsigncode, program, scratch, why);
        if (!certificate) {
            report.add(disc.onWindows.atMost(Severity::error), topic, KitMessage::programReason,
                       {name, report.say(why)});
            return;
        }
        if (verified.status == 0) {
            report.add(
                Severity::ok, topic,
                noTimestamp ? KitMessage::signatureVerifiesNoTimestamp : KitMessage::signatureVerifiesTimestamped,
                {name, certificate->subject});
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
                       noTimestamp ? KitMessage::asSignedNoTimestamp : KitMessage::asSignedTimestamped,
                       {name, certificate->subject});
            if (!certificate->expired) {
                report.add(disc.onWindows.atMost(Severity::warning), topic, KitMessage::chainNotTrusted,
                           {reason.empty() ? report.say(KitMessage::noReasonGiven) : reason});
            }
        }
        reportCertificate(*certificate, !noTimestamp, topic, report);
    } catch (const std::exception& error) {
        report.add(Severity::note, topic, KitMessage::signatureNotVerified, {name, error.what()});
    }
}

int signPrograms(const SignRequest& request, std::ostream& out, std::ostream& err) {
    const rt::Language language = request.language;
    const auto say = [language](KitMessage message, std::initializer_list<std::string> values = {}) {
        return kitText(language, message, std::vector<std::string>(values));
    };
    std::string why;
    const std::optional<DiscFolder> disc = DiscFolder::open(request.folder, why, language);
    if (!disc) {
        err << "discmenu-kit: " << why << '\n';
        return 2;
    }
    const auto failWith = [&](const std::string& why) {
        err << "discmenu-kit: " << printableText(say(KitMessage::nothingSigned, {why})) << '\n';
        return 1;
    };
    const auto fail = [&](KitMessage message, std::initializer_list<std::string> values = {}) {
        return failWith(say(message, values));
    };
    const std::string program = disc->path + "/" + windowsProgramName;
    if (!isPlainFile(program) || !isWindowsProgram(program)) {
        return fail(KitMessage::noProgramToSign, {windowsProgramName});
    }
    KitMessage reason{};
    if (!findSignature(program, reason)) return fail(KitMessage::programReason, {windowsProgramName, say(reason)});
    const std::optional<std::string> osslsigncode = findTool("osslsigncode");
    const std::optional<std::string> openssl = findTool("openssl");
    if (!osslsigncode || !openssl) {
        return fail(KitMessage::toolNotInstalled, {osslsigncode ? "openssl" : "osslsigncode"});
    }
    for (const std::string* file : {&request.certificate, &request.key}) {
        if (!isRegularFile(*file) || !canRead(*file)) return fail(KitMessage::cannotReadFile, {printableName(*file)});
    }
    std::string keyText;
    {
        std::ifstream in(request.key, std::ios::binary);
        keyText.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (keyText.find("PRIVATE KEY-----") == std::string::npos) {
        return fail(KitMessage::noPrivateKey, {printableName(request.key)});
    }
    const bool keyEncrypted = keyText.find("ENCRYPTED") != std::string::npos;
    keyText.assign(keyText.size(), '\0');
    const std::optional<Certificate> certificate = readCertificate(*openssl, request.certificate, reason, language);
    if (!certificate) return fail(KitMessage::fileReason, {printableName(request.certificate), say(reason)});
    if (!certificate->rsa()) {
        return fail(KitMessage::certificateHoldsRefusedKey,
                    {printableName(request.certificate), keyName(language, *certificate)});
    }
    if (certificate->expired)
        return fail(KitMessage::certificateExpired, {certificate->subject, certificate->notAfter});

    std::string password;
    if (request.passwordFile) {
        if (!isRegularFile(*request.passwordFile) || !canRead(*request.passwordFile)) {
            return fail(KitMessage::cannotReadFile, {printableName(*request.passwordFile)});
        }
        std::ifstream in(*request.passwordFile, std::ios::binary);
        std::getline(in, password);
        if (password.ends_with('\r')) password.pop_back();
        if (password.empty()) return fail(KitMessage::noPassword, {printableName(*request.passwordFile)});
    }

    try {
        // Made first, so it ends last: a signal held back meanwhile is delivered only once the
        // unfinished program and the password's copy are gone.
        const StopSignals stopSignals(language);
        // osslsigncode reads the password from a file only this user may read, never from its
        // command line, which every user sees. Without one it gets an empty line, so that a key
        // that needs a password fails at once instead of asking.
        const PrivateFolder secrets(fs::temp_directory_path(), "discmenu-kit-sign-", language);
        const std::string passwordCopy = secrets.write("password", password + "\n");
        // Beside the program, so that the signed file takes its name in one rename.
        const PrivateFolder signing(disc->path, ".discmenu-kit-signing-", language);
        const std::string signedProgram = (signing.path() / windowsProgramName).string();
        std::vector<std::string> argv{*osslsigncode, "sign",      "-certs",    request.certificate,
                                      "-key",        request.key, "-readpass", passwordCopy,
                                      "-h",          "sha256"};
        if (request.timestampUrl) argv.insert(argv.end(), {"-ts", *request.timestampUrl});
        argv.insert(argv.end(), {"-in", program, "-out", signedProgram});
        const Ran signing_ = runQuietly(argv, language, stopSignals.fd());
        if (const int signal = stopSignals.received(); signal != 0) {
            err << "discmenu-kit: " << say(KitMessage::stoppedNothingSigned, {::strsignal(signal)}) << '\n';
            return 128 + signal;
        }
        if (signing_.status != 0 || !isPlainFile(signedProgram)) {
            if (keyEncrypted && (signing_.has("Wrong password?") || signing_.has("bad decrypt"))) {
                if (request.passwordFile) {
                    return fail(KitMessage::wrongPassword,
                                {printableName(request.key), printableName(*request.passwordFile)});
                }
                return fail(KitMessage::keyNeedsPassword, {printableName(request.key)});
            }
            for (std::string line : signing_.lines) {
                if (isErrorDump(line)) continue;
                // osslsigncode never prints the password; should it ever, it is not passed on.
                for (std::size_t at; !password.empty() && (at = line.find(password)) != std::string::npos;) {
                    line.replace(at, password.size(), "***");
                }
                err << "osslsigncode: " << printableText(line) << '\n';
            }
            return fail(KitMessage::osslsigncodeFailed, {std::to_string(signing_.status)});
        }
        struct stat original {};
        if (::stat(program.c_str(), &original) == 0) ::chmod(signedProgram.c_str(), original.st_mode & 07777);
        if (::rename(signedProgram.c_str(), program.c_str()) != 0) {
            return fail(KitMessage::cannotReplaceProgram, {printableName(program), std::strerror(errno)});
        }
    } catch (const std::exception& error) {
        return failWith(error.what());
    }
    const std::string subject = printableText(certificate->subject);
    out << (request.timestampUrl
                ? say(KitMessage::signedTimestamped,
                      {windowsProgramName, subject, certificate->notAfter, printableText(*request.timestampUrl)})
                : say(KitMessage::signedNoTimestamp, {windowsProgramName, subject, certificate->notAfter}))
        << '\n';
    if (certificate->endsSoon) out << say(KitMessage::renewSoon, {std::to_string(renewalDays)}) << '\n';
    return 0;
}

}  // namespace kit
