// discmenu-kit sign: the Windows programs of a disc folder or a release folder signed through
// osslsigncode, with every refusal said in the kit's words.
#include "kit/commands/sign_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "kit/commands/kit_commands.h"
#include "kit/disc/disc_folder.h"
#include "kit/messages/printable.h"
#include "kit/process/signing_tools.h"
#include "kit/process/stop_signals.h"
#include "kit/windows/signed_program.h"
#include "kit/writing/file_in_place.h"
#include "runtime/posix/unique_fd.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

// How long a time-stamp server has to answer. Those in use answer within a few seconds; one that
// accepts the connection and never answers would otherwise hold the kit for good.
constexpr int timestampSeconds = 30;

// The 32-bit program a release folder carries beside the 64-bit one.
constexpr const char* releaseProgram32 = "windows-32/discmenu.exe";

// The password in a pipe, whose read end a program is handed as its descriptor 3 and reads as the
// file /dev/fd/3: the password never lies in a file. Each program reads it once, so each run gets
// a pipe of its own. The pipe holds far more than any password, so writing it never waits.
class PasswordPipe {
public:
    PasswordPipe(const std::string& password, rt::Language language) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(
                kitText(language, KitMessage::cannotMakePipe, std::vector<std::string>{std::strerror(errno)}));
        }
        readEnd_ = rt::posix::UniqueFd(ends[0]);
        const rt::posix::UniqueFd writeEnd(ends[1]);
        const std::string line = password + "\n";
        if (::write(writeEnd.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            throw std::runtime_error(
                kitText(language, KitMessage::cannotMakePipe, std::vector<std::string>{std::strerror(errno)}));
        }
    }
    int fd() const { return readEnd_.get(); }

private:
    rt::posix::UniqueFd readEnd_;
};

constexpr const char* handedPasswordFile = "/dev/fd/3";

// Whether osslsigncode's lines say the time-stamp server could not be reached or gave nothing.
bool timestampFailed(const Ran& ran) {
    return ran.has("timestamping failed") || ran.has("CURL failure") || ran.has("HTTP failure") ||
           ran.has("Failed to get data") || ran.has("Failed to convert timestamp");
}

}  // namespace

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
    // A disc folder has one Windows program; a release folder has the 32-bit one beside it, and both
    // are signed once for every title branded from it.
    std::vector<std::string> names;
    for (const char* name : {windowsProgramName, releaseProgram32}) {
        if (isPlainFile(disc->path + "/" + name) || name == std::string(windowsProgramName)) names.emplace_back(name);
    }
    for (const std::string& name : names) {
        const std::string program = disc->path + "/" + name;
        if (!isPlainFile(program) || !isWindowsProgram(program)) return fail(KitMessage::noProgramToSign, {name});
        KitMessage reason{};
        if (!findSignature(program, reason)) return fail(KitMessage::programReason, {name, say(reason)});
    }
    const std::optional<std::string> osslsigncode = findTool("osslsigncode");
    const std::optional<std::string> openssl = findTool("openssl");
    if (!osslsigncode || !openssl) {
        return fail(KitMessage::toolNotInstalled, {osslsigncode ? "openssl" : "osslsigncode"});
    }
    for (const std::string* file : {&request.certificate, &request.key}) {
        if (!isRegularFile(*file) || !canRead(*file)) return fail(KitMessage::cannotReadFile, {printableName(*file)});
    }
    bool keyEncrypted = false;
    {
        std::ifstream in(request.key, std::ios::binary);
        std::string keyText(std::istreambuf_iterator<char>(in), {});
        if (keyText.find("PRIVATE KEY-----") == std::string::npos) {
            return fail(KitMessage::noPrivateKey, {printableName(request.key)});
        }
        keyEncrypted = keyText.find("ENCRYPTED") != std::string::npos;
        keyText.assign(keyText.size(), '\0');
    }
    KitMessage reason{};
    const std::optional<Certificate> certificate = readCertificate(*openssl, request.certificate, reason, language);
    if (!certificate) return fail(KitMessage::fileReason, {printableName(request.certificate), say(reason)});
    if (!certificate->rsa()) {
        return fail(KitMessage::certificateHoldsRefusedKey,
                    {printableName(request.certificate), keyName(language, *certificate)});
    }
    if (certificate->expired)
        return fail(KitMessage::certificateExpired, {certificate->subject, certificate->notAfter});
    if (!certificate->forCodeSigning()) {
        std::string purposes;
        for (const std::string& purpose : certificate->purposes) purposes += (purposes.empty() ? "" : ", ") + purpose;
        return fail(KitMessage::certificateNotForCodeSigning, {printableName(request.certificate), purposes});
    }

    std::string password;
    if (request.passwordFile) {
        const std::string& file = *request.passwordFile;
        if (!isRegularFile(file) || !canRead(file)) return fail(KitMessage::cannotReadFile, {printableName(file)});
        std::ifstream in(file, std::ios::binary);
        std::getline(in, password);
        if (password.ends_with('\r')) password.pop_back();
        if (password.empty()) return fail(KitMessage::noPassword, {printableName(file)});
        struct stat mode {};
        if (::stat(file.c_str(), &mode) == 0 && (mode.st_mode & (S_IRGRP | S_IROTH)) != 0) {
            err << "discmenu-kit: " << say(KitMessage::passwordFileReadableByOthers, {printableName(file)}) << '\n';
        }
    }

    try {
        // Made first, so it ends last: a signal held back meanwhile is delivered only once the
        // scratch folder is gone and every program is either the old one or signed whole.
        const StopSignals stopSignals(language);
        ChildOptions options;
        options.stopFd = stopSignals.fd();
        const auto stopped = [&]() -> std::optional<int> {
            if (const int signal = stopSignals.received(); signal != 0) {
                err << "discmenu-kit: " << say(KitMessage::stoppedNothingSigned, {::strsignal(signal)}) << '\n';
                return 128 + signal;
            }
            return std::nullopt;
        };

        // The key must be the certificate's: osslsigncode's own words for another say nothing a
        // publisher can act on. The password goes to openssl as it goes to osslsigncode.
        const Ran certificateKey =
            runQuietly({*openssl, "x509", "-in", request.certificate, "-noout", "-pubkey"}, language, options);
        Ran key;
        {
            const PasswordPipe pipe(password, language);
            options.handedFd = pipe.fd();
            key = runQuietly({*openssl, "pkey", "-in", request.key, "-pubout", "-passin", "fd:3"}, language, options);
            options.handedFd = -1;
        }
        if (const std::optional<int> status = stopped()) return *status;
        if (key.status != 0) {
            if (!keyEncrypted) return fail(KitMessage::noPrivateKey, {printableName(request.key)});
            if (request.passwordFile) {
                return fail(KitMessage::wrongPassword,
                            {printableName(request.key), printableName(*request.passwordFile)});
            }
            return fail(KitMessage::keyNeedsPassword, {printableName(request.key)});
        }
        if (certificateKey.status != 0 || key.lines != certificateKey.lines) {
            return fail(KitMessage::keyNotOfCertificate,
                        {printableName(request.key), printableName(request.certificate)});
        }

        // The programs are signed in a folder of the kit's own outside the folder given: a program
        // half signed when the kit is stopped, or killed, never lies where a disc is made from.
        const PrivateFolder scratch(fs::temp_directory_path(), "discmenu-kit-sign-", language);
        std::vector<std::string> signedCopies;
        for (const std::string& name : names) {
            const std::string program = disc->path + "/" + name;
            const std::string signedCopy = (scratch.path() / (std::to_string(signedCopies.size()) + ".exe")).string();
            std::vector<std::string> argv{*osslsigncode, "sign",      "-certs",    request.certificate,
                                          "-key",        request.key, "-readpass", handedPasswordFile,
                                          "-h",          "sha256"};
            if (request.timestampUrl) argv.insert(argv.end(), {"-ts", *request.timestampUrl});
            argv.insert(argv.end(), {"-in", program, "-out", signedCopy});
            const PasswordPipe pipe(password, language);
            options.handedFd = pipe.fd();
            options.secondsAllowed = request.timestampUrl ? timestampSeconds : 0;
            const Ran signing = runQuietly(argv, language, options);
            if (const std::optional<int> status = stopped()) return *status;
            const std::string server = request.timestampUrl ? printableText(*request.timestampUrl) : "";
            if (signing.outOfTime) {
                return fail(KitMessage::timestampServerSilent, {server, std::to_string(timestampSeconds)});
            }
            if (signing.status != 0 || !isPlainFile(signedCopy)) {
                if (keyEncrypted && (signing.has("Wrong password?") || signing.has("bad decrypt"))) {
                    return fail(KitMessage::wrongPassword,
                                {printableName(request.key), printableName(request.passwordFile.value_or(""))});
                }
                if (request.timestampUrl && timestampFailed(signing)) {
                    return fail(KitMessage::timestampServerFailed, {server});
                }
                return fail(KitMessage::osslsigncodeFailed, {std::to_string(signing.status)});
            }
            signedCopies.push_back(signedCopy);
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string program = disc->path + "/" + names[i];
            struct stat original {};
            const mode_t mode = ::stat(program.c_str(), &original) == 0 ? original.st_mode & 07777 : 0644;
            std::string reason;
            if (!putCopyInPlace(signedCopies[i], program, mode, reason)) {
                return fail(KitMessage::cannotReplaceProgram, {printableName(program), reason});
            }
        }
    } catch (const std::exception& error) {
        return failWith(error.what());
    }
    const std::string subject = printableText(certificate->subject);
    for (const std::string& name : names) {
        out << (request.timestampUrl ? say(KitMessage::signedTimestamped,
                                           {name, subject, certificate->notAfter, printableText(*request.timestampUrl)})
                                     : say(KitMessage::signedNoTimestamp, {name, subject, certificate->notAfter}))
            << '\n';
    }
    if (certificate->endsSoon) out << say(KitMessage::renewSoon, {std::to_string(renewalDays)}) << '\n';
    return 0;
}

}  // namespace kit

namespace kit {

int signCommand(const Arguments& arguments, rt::Language language) {
    return signPrograms(SignRequest{arguments.folder, *arguments.certificate, *arguments.key, arguments.passwordFile,
                                    arguments.timestamp, language},
                        std::cout, std::cerr);
}

}  // namespace kit
