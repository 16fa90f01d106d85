#include "kit/findings.h"

#include <algorithm>

#include "kit/printable.h"

namespace kit {

std::string_view severityName(Severity severity) {
    switch (severity) {
        case Severity::ok:
            return "ok";
        case Severity::note:
            return "note";
        case Severity::warning:
            return "warning";
        case Severity::error:
            return "error";
    }
    return "?";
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
        std::string name(severityName(finding.severity));
        name.resize(8, ' ');
        // Names are made printable where they are put into a finding; this keeps any other text
        // taken from the disc from breaking the one line a finding has.
        out << name << printableText(finding.topic) << ": " << printableText(finding.text) << '\n';
    }
    const int errors = count(Severity::error);
    const int warnings = count(Severity::warning);
    out << errors << (errors == 1 ? " error, " : " errors, ") << warnings << (warnings == 1 ? " warning" : " warnings")
        << (errors == 0 ? ": a reader meets no error\n" : ": a reader would meet an error\n");
}

}  // namespace kit
