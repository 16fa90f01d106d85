#include "kit/checks/signature_check.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "kit/process/signing_tools.h"
#include "kit/windows/signed_program.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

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
            // osslsigncode 2.9 gives the reason on a line of its own ("Error: self-signed certificate"),
            // Debian 12's 2.5 only at the end of OpenSSL's line ("...:Verify error: self-signed certificate").
            std::string reason;
            for (const std::string& line : verified.lines) {
                for (const std::string_view marker : {"Error: ", "Verify error: "}) {
                    const std::size_t at = line.find(marker);
                    if (at != std::string::npos) reason = line.substr(at + marker.size());
                }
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

}  // namespace kit
