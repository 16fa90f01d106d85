#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/messages/kit_messages.h"
#include "kit/process/child_process.h"
#include "runtime/language.h"

namespace kit {

// What signing and the signature's check share: a private scratch folder, openssl and osslsigncode
// run quietly, and the signing certificate as openssl reads it.

// A certificate that ends within this many days is due for renewal; code-signing certificates
// last at most 460 days now, so a publisher renews about once a year.
inline constexpr int renewalDays = 60;

// A folder only this user may enter, removed with everything in it. What it cannot do it says in
// `language`, as the rest of the command does.
class PrivateFolder {
public:
    PrivateFolder(const std::filesystem::path& parent, const std::string& prefix, rt::Language language);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // A new file in the folder that only this user may read, holding `bytes`.
    std::string write(const std::string& name, const std::string& bytes) const;
    const std::filesystem::path& path() const { return path_; }
    rt::Language language() const { return language_; }

private:
    rt::Language language_;
    std::filesystem::path path_;
};

// What a quiet run of a program gave: its status and its lines, kept from the publisher.
struct Ran {
    int status = -1;
    bool outOfTime = false;
    std::vector<std::string> lines;
    bool has(std::string_view text) const;
    // The text after "name=" on the line that begins so, as `openssl x509 -subject` prints it.
    std::string value(std::string_view name) const;
};

// Runs the program with its lines kept; what stops it from starting is said in `language`.
Ran runQuietly(const std::vector<std::string>& argv, rt::Language language, const ChildOptions& options = {});

std::optional<std::string> findTool(const char* name);

// What the signing certificate is, as openssl reads it from a PEM file.
struct Certificate {
    std::string subject;
    std::string issuer;
    std::string notAfter;  // "Oct 10 10:57:19 2027 GMT"
    std::string keyType;   // "rsaEncryption", "id-ecPublicKey"
    // The purposes its extended key usage lists, as openssl names them ("Code Signing", "TLS Web
    // Server Authentication"); empty when it lists none, which Windows takes as every purpose.
    std::vector<std::string> purposes;
    bool expired = false;
    bool endsSoon = false;  // within renewalDays
    bool rsa() const { return keyType == "rsaEncryption" || keyType == "rsassaPss"; }
    // Whether Windows accepts it for signing code: its extended key usage lists none, or lists code
    // signing or any purpose.
    bool forCodeSigning() const;
};

std::optional<Certificate> readCertificate(const std::string& openssl, const std::string& pem, KitMessage& why,
                                           rt::Language language);

// The certificate's key, said in `language`: "an ECC key", "a key of type X".
std::string keyName(rt::Language language, const Certificate& certificate);

}  // namespace kit
