#include "kit/findings.h"

#include <algorithm>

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
        out << name << finding.topic << ": " << finding.text << '\n';
    }
    const int errors = count(Severity::error);
    const int warnings = count(Severity::warning);
    out << errors << (errors == 1 ? " error, " : " errors, ") << warnings << (warnings == 1 ? " warning" : " warnings")
        << (errors == 0 ? ": a reader meets no error\n" : ": a reader would meet an error\n");
}

}  // namespace kit
