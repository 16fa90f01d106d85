// discmenu-kit sign, and what check says of the Windows program's signature: with certificates
// made by openssl for each test, and programs signed by the kit or by osslsigncode itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/kit/kit_fixture.h"

extern char** environ;

namespace kit_test {
namespace {

namespace fs = std::filesystem;

const std::string password = "Pw-7rq2-never-shown";

struct KeyPair {
    std::string certificate;
    std::string key;
};

enum class Kind { rsa, ecc };

// A self-signed certificate for `days` days, its key protected by `password` when `protectedKey` is
// set, for the purposes (extended key usage, as openssl names them: "codeSigning") when any are given.
KeyPair makeCertificate(const DiscFolder& place, const std::string& name, Kind kind, int days,
                        bool protectedKey = false, const std::string& purposes = "") {
    const KeyPair pair{(place.root() / (name + ".crt")).string(), (place.root() / (name + ".key")).string()};
    std::vector<std::string> argv{KIT_OPENSSL, "req", "-x509", "-newkey", kind == Kind::rsa ? "rsa:2048" : "ec"};
    if (kind == Kind::ecc) argv.insert(argv.end(), {"-pkeyopt", "ec_paramgen_curve:P-256"});
    argv.insert(argv.end(), {"-keyout", pair.key, "-out", pair.certificate, "-days", std::to_string(days), "-subj",
                             "/CN=Quorin Press " + name});
    if (!purposes.empty()) argv.insert(argv.end(), {"-addext", "extendedKeyUsage=" + purposes});
    if (protectedKey) {
        place.file("../" + name + ".pass", password + "\n");
        argv.insert(argv.end(), {"-passout", "file:" + (place.root() / (name + ".pass")).string()});
    } else {
        argv.push_back("-noenc");
    }
    const KitRun made = run(argv);
    EXPECT_EQ(made.status, 0) << made.output;
    return pair;
}

// A certificate that ended in 2021, issued by an authority made for it: openssl req makes none
// that starts in the past, openssl ca does.
KeyPair makeExpiredCertificate(const DiscFolder& place) {
    const fs::path ca = place.root() / "ca";
    fs::create_directories(ca);
    place.file("../ca/index.txt", "");
    place.file("../ca/serial", "01\n");
    place.file("../ca/ca.cnf",
               "[ca]\ndefault_ca = d\n[d]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
               "policy = p\ndefault_md = sha256\n[p]\ncommonName = supplied\n");
    const KeyPair authority = makeCertificate(place, "authority", Kind::rsa, 3650);
    const KeyPair expired{(ca / "expired.crt").string(), (ca / "expired.key").string()};
    const std::string request = (ca / "expired.csr").string();
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{KIT_OPENSSL, "req", "-new", "-newkey", "rsa:2048", "-noenc", "-keyout", expired.key,
                                   "-out", request, "-subj", "/CN=Quorin Press expired"},
          std::vector<std::string>{KIT_OPENSSL, "ca", "-batch", "-config", (ca / "ca.cnf").string(), "-cert",
                                   authority.certificate, "-keyfile", authority.key, "-in", request, "-out",
                                   expired.certificate, "-startdate", "20200101000000Z", "-enddate", "20210101000000Z",
                                   "-notext"}}) {
        // openssl ca finds its files beside its configuration only from that folder.
        std::vector<std::string> inFolder{"/usr/bin/env", "-C", ca.string()};
        inFolder.insert(inFolder.end(), argv.begin(), argv.end());
        const KitRun made = run(inFolder);
        EXPECT_EQ(made.status, 0) << made.output;
    }
    return expired;
}

// Signs the disc's program with osslsigncode itself, as a publisher with another tool would.
void signDirectly(const DiscFolder& disc, const KeyPair& pair) {
    const std::string program = (disc.folder() / "discmenu.exe").string();
    const std::string signedProgram = (disc.root() / "signed.exe").string();
    const KitRun made = run({KIT_OSSLSIGNCODE, "sign", "-certs", pair.certificate, "-key", pair.key, "-h", "sha256",
                             "-in", program, "-out", signedProgram});
    ASSERT_EQ(made.status, 0) << made.output;
    fs::rename(signedProgram, program);
}

// The disc's files, names and bytes, to show that a failed run changed nothing.
std::string everything(const DiscFolder& disc) {
    std::string listing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(disc.folder())) {
        listing += entry.path().string() + "\n";
        if (entry.is_regular_file()) listing += readAll(entry.path());
    }
    return listing;
}

// A time-stamp server that takes connections and never answers: the kernel completes each
// connection into the listening socket's queue, and nothing ever reads it.
class SilentServer {
public:
    SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback address");
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }
    ~SilentServer() { ::close(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    const std::string& url() const { return url_; }

private:
    int socket_;
    std::string url_;
};

const SilentServer& silentServer() {
    static const SilentServer server;
    return server;
}

void makeWindowsDisc(const DiscFolder& disc) {
    disc.makeGood();
    disc.windowsProgram("discmenu.exe");
}

TEST(Sign, SignsWithAProtectedKeyAndCheckFindsTheSignatureWhole) {
    const DiscFolder disc;
    makeWindowsDisc(disc);
    const KeyPair pair = makeCertificate(disc, "good", Kind::rsa, 300, true, "codeSigning");
    const std::string passwordFile = (disc.root() / "good.pass").string();
    ::chmod(passwordFile.c_str(), 0600);
    const std::string program = (disc.folder() / "discmenu.exe").string();
    ::chmod(program.c_str(), 0755);

    const KitRun signing = runKit({"sign", disc.folder().string(), "--cert", pair.certificate, "--key", pair.key,
                                   "--password-file", passwordFile});
    ASSERT_EQ(signing.status, 0) << signing.output;
    EXPECT_NE(signing.output.find("signed discmenu.exe: Authenticode, SHA-256, with the certificate of CN = Quorin "
                                  "Press good"),
              std::string::npos)
        << signing.output;
    EXPECT_EQ(signing.output.find(password), std::string::npos) << signing.output;
    // The signed program took the old one's place and mode, and nothing else was left beside it.
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::all, fs::perms(0755));
    for (const fs::directory_entry& entry : fs::directory_iterator(disc.folder())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".discmenu-kit")) << entry.path();
    }
    const KitRun verified = run({KIT_OSSLSIGNCODE, "verify", "-in", program, "-CAfile", pair.certificate});
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("Message digest algorithm  : SHA256"), std::string::npos) << verified.output;

    const KitRun check = runKit({"check", disc.folder().string()});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_TRUE(check.hasLine("ok",
                              "Windows signature: discmenu.exe is signed by CN = Quorin Press good and is as it "
                              "was signed, without a time-stamp"))
        << check.output;
    EXPECT_TRUE(check.hasLine("ok", "Windows signature: the certificate of CN = Quorin Press good is valid until"))
        << check.output;
    // A certificate of the publisher's own making is no authority's: Windows does not trust it either.
    EXPECT_TRUE(check.hasLine("warning", "the certificate's chain is not trusted here (self-signed certificate)"))
        << check.output;

    // One byte of the program's code changed after signing.
    std::string bytes = readAll(program);
    bytes[0x201] = '\x90';
    disc.file("discmenu.exe", bytes);
    const KitRun changed = runKit({"check", disc.folder().string()});
    EXPECT_EQ(changed.status, 1) << changed.output;
    EXPECT_TRUE(changed.hasLine("error", "Windows signature: discmenu.exe was changed after it was signed"))
        << changed.output;
}

// A release folder holds the 64-bit program and the 32-bit one in windows-32/: sign signs both, once
// for every title branded from the folder.
TEST(Sign, SignsBothProgramsOfAReleaseFolder) {
    const DiscFolder release;
    release.windowsProgram("discmenu.exe");
    release.windowsProgram("windows-32/discmenu.exe");
    release.linuxProgram("discmenu");
    const KeyPair pair = makeCertificate(release, "good", Kind::rsa, 300, false, "codeSigning");
    const KitRun signing = runKit({"sign", release.folder().string(), "--cert", pair.certificate, "--key", pair.key});
    ASSERT_EQ(signing.status, 0) << signing.output;
    for (const char* program : {"discmenu.exe", "windows-32/discmenu.exe"}) {
        EXPECT_NE(signing.output.find(std::string("signed ") + program + ": Authenticode, SHA-256"), std::string::npos)
            << signing.output;
        const KitRun verified = run(
            {KIT_OSSLSIGNCODE, "verify", "-in", (release.folder() / program).string(), "-CAfile", pair.certificate});
        EXPECT_EQ(verified.status, 0) << program << "\n" << verified.output;
    }
}

// A password file other users may read is a warning, and signing goes on; one only its owner may
// read is not.
TEST(Sign, WarnsOfAPasswordFileOtherUsersCanRead) {
    const DiscFolder disc;
    makeWindowsDisc(disc);
    const KeyPair pair = makeCertificate(disc, "good", Kind::rsa, 300, true, "codeSigning");
    const std::string passwordFile = (disc.root() / "good.pass").string();
    for (const mode_t mode : {0644, 0640, 0600}) {
        ::chmod(passwordFile.c_str(), mode);
        const KitRun signing = runKit({"sign", disc.folder().string(), "--cert", pair.certificate, "--key", pair.key,
                                       "--password-file", passwordFile});
        EXPECT_EQ(signing.status, 0) << signing.output;
        EXPECT_EQ(signing.output.find("warning: other users of this computer can read " + passwordFile +
                                      ", which holds the key's password: make it yours alone (chmod 600 " +
                                      passwordFile + ")") != std::string::npos,
                  mode != 0600)
            << mode << "\n"
            << signing.output;
    }
}

// The programs running with the kit's process as their parent, by name.
std::vector<pid_t> childrenNamed(pid_t parent, const std::string& name) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string stat = readAll(entry.path() / "stat");
        // "pid (name) state ppid ...": the name may hold blanks, so it is found by its parentheses.
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == name) found.push_back(std::stoi(stat));
    }
    return found;
}

bool running(pid_t pid) {
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

// Waits, a bounded while, until `done` holds; whether it did.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        ::usleep(50'000);
    }
    return done();
}

// The kit killed outright (SIGKILL, no chance to clean up) while osslsigncode waits on a
// time-stamp server: osslsigncode ends with it, the password is in no file, and the disc folder
// holds nothing of the signing.
TEST(SignKilled, LeavesNoPasswordNoOsslsigncodeAndNothingInTheDisc) {
    const DiscFolder disc;
    makeWindowsDisc(disc);
    const KeyPair pair = makeCertificate(disc, "locked", Kind::rsa, 300, true);
    const std::string passwordFile = (disc.root() / "locked.pass").string();
    ::chmod(passwordFile.c_str(), 0600);
    const fs::path temporary = disc.root() / "tmp";
    fs::create_directories(temporary);
    const std::string before = everything(disc);

    const std::vector<std::string> argv =
        kitCommand({"sign", disc.folder().string(), "--cert", pair.certificate, "--key", pair.key, "--password-file",
                    passwordFile, "--timestamp", silentServer().url()},
                   {"TMPDIR=" + temporary.string()});
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t kit = 0;
    ASSERT_EQ(::posix_spawn(&kit, arguments[0], nullptr, nullptr, arguments.data(), environ), 0);
    std::vector<pid_t> signing;
    const bool started = eventually([&] {
        signing = childrenNamed(kit, "osslsigncode");
        return !signing.empty();
    });
    ::kill(kit, SIGKILL);
    int status = 0;
    ::waitpid(kit, &status, 0);
    ASSERT_TRUE(started) << "osslsigncode never ran";

    EXPECT_TRUE(eventually([&] { return !running(signing[0]); })) << "osslsigncode runs on after the kit";
    std::string passwordSeen;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temporary)) {
        if (entry.is_regular_file() && readAll(entry.path()).find(password) != std::string::npos)
            passwordSeen += entry.path().string() + "\n";
    }
    EXPECT_EQ(passwordSeen, "");
    EXPECT_EQ(everything(disc), before);
}

struct RefusalCase {
    const char* name;
    // The certificate and key to sign with, and the extra arguments.
    std::function<std::vector<std::string>(const DiscFolder&)> arguments;
    const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> pairArguments(const KeyPair& pair) { return {"--cert", pair.certificate, "--key", pair.key}; }

const RefusalCase refusalCases[] = {
    {"WrongPassword",
     [](const DiscFolder& disc) {
         std::vector<std::string> arguments = pairArguments(makeCertificate(disc, "locked", Kind::rsa, 300, true));
         disc.file("../wrong.pass", password + "x\n");
         arguments.insert(arguments.end(), {"--password-file", (disc.root() / "wrong.pass").string()});
         return arguments;
     },
     "cannot be read with the password in"},
    {"NoPasswordForAProtectedKey",
     [](const DiscFolder& disc) { return pairArguments(makeCertificate(disc, "locked", Kind::rsa, 300, true)); },
     "needs a password: give the file that holds it with --password-file"},
    {"EccKey", [](const DiscFolder& disc) { return pairArguments(makeCertificate(disc, "ecc", Kind::ecc, 300)); },
     "holds an ECC key: Smart App Control accepts only programs signed with an RSA key"},
    {"ExpiredCertificate", [](const DiscFolder& disc) { return pairArguments(makeExpiredCertificate(disc)); },
     "the certificate of CN = Quorin Press expired expired on Jan  1 00:00:00 2021 GMT"},
    {"MissingCertificate",
     [](const DiscFolder& disc) {
         return std::vector<std::string>{"--cert", (disc.root() / "absent.crt").string(), "--key",
                                         makeCertificate(disc, "plain", Kind::rsa, 300).key};
     },
     "cannot read"},
    {"KeyIsNoKey",
     [](const DiscFolder& disc) {
         KeyPair pair = makeCertificate(disc, "plain", Kind::rsa, 300);
         pair.key = pair.certificate;
         return pairArguments(pair);
     },
     "holds no PEM private key"},
    {"KeyOfAnotherCertificate",
     [](const DiscFolder& disc) {
         KeyPair pair = makeCertificate(disc, "plain", Kind::rsa, 300);
         pair.key = makeCertificate(disc, "other", Kind::rsa, 300).key;
         return pairArguments(pair);
     },
     "other.key does not belong to the certificate"},
    {"ProtectedKeyOfAnotherCertificate",
     [](const DiscFolder& disc) {
         KeyPair pair = makeCertificate(disc, "plain", Kind::rsa, 300);
         pair.key = makeCertificate(disc, "locked", Kind::rsa, 300, true).key;
         std::vector<std::string> arguments = pairArguments(pair);
         arguments.insert(arguments.end(), {"--password-file", (disc.root() / "locked.pass").string()});
         return arguments;
     },
     "locked.key does not belong to the certificate"},
    {"CertificateForAWebServer",
     [](const DiscFolder& disc) {
         return pairArguments(makeCertificate(disc, "web", Kind::rsa, 300, false, "serverAuth,clientAuth"));
     },
     "is not made for code signing (it is for TLS Web Server Authentication, TLS Web Client Authentication): "
     "Windows does not accept a program signed with it"},
    {"UnreachableTimeStampServer",
     [](const DiscFolder& disc) {
         std::vector<std::string> arguments = pairArguments(makeCertificate(disc, "plain", Kind::rsa, 300));
         arguments.insert(arguments.end(), {"--timestamp", "http://127.0.0.1:9/"});
         return arguments;
     },
     "the time-stamp server http://127.0.0.1:9/ could not be reached or gave no time-stamp: check its address, try "
     "another server (--timestamp URL), or sign without --timestamp"},
    {"TimeStampServerThatNeverAnswers",
     [](const DiscFolder& disc) {
         std::vector<std::string> arguments = pairArguments(makeCertificate(disc, "plain", Kind::rsa, 300));
         arguments.insert(arguments.end(), {"--timestamp", silentServer().url()});
         return arguments;
     },
     "did not answer within 30 seconds: try again later or with another server (--timestamp URL), or sign without "
     "--timestamp"},
};

class SignRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SignRefusal, SaysWhyAndLeavesTheProgramAsItWas) {
    const RefusalCase& c = GetParam();
    const DiscFolder disc;
    makeWindowsDisc(disc);
    std::vector<std::string> arguments{"sign", disc.folder().string()};
    const std::vector<std::string> more = c.arguments(disc);
    arguments.insert(arguments.end(), more.begin(), more.end());
    const std::string before = everything(disc);
    const KitRun result = runKit(arguments);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("nothing signed"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(password), std::string::npos) << result.output;
    // Only the kit's own words: not osslsigncode's or OpenSSL's, which advise options the kit lacks.
    for (const char* theirs : {"osslsigncode:", ":error:", "-t\" option", "Failed"}) {
        EXPECT_EQ(result.output.find(theirs), std::string::npos) << theirs << " in\n" << result.output;
    }
    EXPECT_EQ(everything(disc), before);
}

INSTANTIATE_TEST_SUITE_P(Keys, SignRefusal, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct SignatureCase {
    const char* name;
    std::function<void(const DiscFolder&)> sign;  // applied to a disc with an unsigned discmenu.exe
    int status;
    std::vector<std::pair<const char*, const char*>> lines;
};

void PrintTo(const SignatureCase& c, std::ostream* out) { *out << c.name; }

const SignatureCase signatureCases[] = {
    {"Unsigned",
     [](const DiscFolder&) {},
     0,
     {{"warning",
       "Windows signature: discmenu.exe is not signed: readers who download the disc meet \"Windows "
       "protected your PC\", and Smart App Control blocks it"}}},
    {"EccKey",
     [](const DiscFolder& disc) { signDirectly(disc, makeCertificate(disc, "ecc", Kind::ecc, 300)); },
     0,
     {{"ok", "discmenu.exe is signed by CN = Quorin Press ecc and is as it was signed"},
      {"warning",
       "Windows signature: signed with an ECC key: Smart App Control accepts only programs signed with an "
       "RSA key"}}},
    {"CertificateEndingWithin60Days",
     [](const DiscFolder& disc) { signDirectly(disc, makeCertificate(disc, "soon", Kind::rsa, 30)); },
     0,
     {{"warning", "the certificate of CN = Quorin Press soon expires on"},
      {"warning", "within 60 days: renew it (code-signing certificates last at most 460 days)"}}},
    {"CertificateEndingLater",
     [](const DiscFolder& disc) { signDirectly(disc, makeCertificate(disc, "later", Kind::rsa, 90)); },
     0,
     {{"ok", "the certificate of CN = Quorin Press later is valid until"}}},
    {"ExpiredCertificateWithoutTimeStamp",
     [](const DiscFolder& disc) { signDirectly(disc, makeExpiredCertificate(disc)); },
     1,
     {{"error",
       "the certificate of CN = Quorin Press expired expired on Jan  1 00:00:00 2021 GMT and the signature "
       "has no time-stamp"}}},
    {"SignatureCutOff",
     [](const DiscFolder& disc) {
         signDirectly(disc, makeCertificate(disc, "cut", Kind::rsa, 300));
         const fs::path program = disc.folder() / "discmenu.exe";
         fs::resize_file(program, fs::file_size(program) - 100);
     },
     1,
     {{"error", "Windows signature: discmenu.exe"}}},
    {"NoPeHeader",
     [](const DiscFolder& disc) { disc.file("discmenu.exe", "MZ" + std::string(62, '\0')); },
     0,
     {{"warning", "Windows signature: discmenu.exe: cannot tell whether it is signed: it has no PE header"}}},
};

class CheckSignature : public testing::TestWithParam<SignatureCase> {};

TEST_P(CheckSignature, SaysHowWindowsJudgesTheProgram) {
    const SignatureCase& c = GetParam();
    const DiscFolder disc;
    makeWindowsDisc(disc);
    c.sign(disc);
    if (testing::Test::HasFatalFailure()) return;
    const KitRun result = runKit({"check", disc.folder().string()});
    EXPECT_EQ(result.status, c.status) << result.output;
    for (const auto& [severity, text] : c.lines) {
        EXPECT_TRUE(result.hasLine(severity, text)) << "no line \"" << severity << " ... " << text << "\" in\n"
                                                    << result.output;
    }
    EXPECT_EQ(result.hasLine("error", ""), c.status != 0) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, CheckSignature, testing::ValuesIn(signatureCases),
                         [](const testing::TestParamInfo<SignatureCase>& info) {
                             return std::string(info.param.name);
                         });

// Without osslsigncode the kit signs nothing and says why; check still tells a signed program from
// an unsigned one, and only notes that it could not verify the signature.
TEST(SignWithoutOsslsigncode, SignRefusesAndCheckOnlyNotes) {
    const DiscFolder disc;
    makeWindowsDisc(disc);
    const KeyPair pair = makeCertificate(disc, "plain", Kind::rsa, 300);
    const std::string emptyPath = "PATH=" + (disc.root() / "no-programs").string();
    const KitRun signing =
        runKit({"sign", disc.folder().string(), "--cert", pair.certificate, "--key", pair.key}, {emptyPath});
    EXPECT_EQ(signing.status, 1) << signing.output;
    EXPECT_NE(signing.output.find("osslsigncode is not installed"), std::string::npos) << signing.output;

    signDirectly(disc, pair);
    const KitRun check = runKit({"check", disc.folder().string()}, {emptyPath});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_TRUE(check.hasLine("note",
                              "discmenu.exe is signed, but its signature could not be verified: osslsigncode "
                              "is not installed"))
        << check.output;
}

TEST(SignInput, RefusesWhatCannotBeSigned) {
    const DiscFolder disc;
    disc.makeGood();
    const KeyPair pair = makeCertificate(disc, "plain", Kind::rsa, 300);
    const KitRun noProgram = runKit({"sign", disc.folder().string(), "--cert", pair.certificate, "--key", pair.key});
    EXPECT_EQ(noProgram.status, 1) << noProgram.output;
    EXPECT_NE(noProgram.output.find("the disc folder has no discmenu.exe to sign"), std::string::npos)
        << noProgram.output;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sign", disc.folder().string()},
          std::vector<std::string>{"sign", disc.folder().string(), "--cert", pair.certificate},
          std::vector<std::string>{"sign", disc.folder().string(), "--cert", pair.certificate, "--key", pair.key, "-o",
                                   "x.iso"},
          std::vector<std::string>{"check", disc.folder().string(), "--cert", pair.certificate}}) {
        EXPECT_EQ(runKit(arguments).status, 2) << arguments.back();
    }
}

}  // namespace
}  // namespace kit_test
