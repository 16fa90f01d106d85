#include "kit/disc/findings.h"

#include <algorithm>

#include "kit/messages/printable.h"

namespace kit {

namespace {

KitMessage severityMessage(Severity severity) {
    switch (severity) {
        case Severity::ok:
            return KitMessage::severityOk;
        case Severity::note:
            return KitMessage::severityNote;
        case Severity::warning:
            return KitMessage::severityWarning;
        case Severity::error:
            break;
    }
    return KitMessage::severityError;
}

// The columns a terminal gives the text: two for each character of the CJK ranges, one for any other.
std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) == 0x80) continue;
        columns += byte >= 0xE0 ? 2 : 1;
    }
    return columns;
}

}  // namespace

std::string_view severityName(Severity severity, rt::Language language) {
    return rt::textOf(kitMessageTable(language), severityMessage(severity));
}

std::string Report::say(KitMessage message, std::initializer_list<std::string> values) const {
    return kitText(language_, message, std::vector<std::string>(values));
}

void Report::add(Severity severity, std::string topic, KitMessage message, std::initializer_list<std::string> values) {
    add(severity, std::move(topic), say(message, values));
}

void Report::add(Severity severity, std::string topic, std::string text) {
    findings_.push_back({severity, std::move(topic), std::move(text)});
}

int Report::count(Severity severity) const {
    return static_cast<int>(
        std::ranges::count_if(findings_, [&](const Finding& finding) { return finding.severity == severity; }));
}

void Report::print(std::ostream& out) const {
    for (const Finding& finding : findings_) {
        std::string name(severityName(finding.severity, language_));
        name.append(8 - std::min<std::size_t>(columnsOf(name), 7), ' ');
        // Names are made printable where they are put into a finding; this keeps any other text
        // taken from the disc from breaking the one line a finding has.
        out << name << printableText(finding.topic) << ": " << printableText(finding.text) << '\n';
    }
    const int errors = count(Severity::error);
    const int warnings = count(Severity::warning);
    const std::string counts[] = {
        say(errors == 1 ? KitMessage::oneError : KitMessage::errors, {std::to_string(errors)}),
        say(warnings == 1 ? KitMessage::oneWarning : KitMessage::warnings, {std::to_string(warnings)})};
    const KitMessage summary = errors == 0 ? KitMessage::summaryNoError : KitMessage::summaryError;
    out << kitText(language_, summary, counts) << '\n';
}

}  // namespace kit
