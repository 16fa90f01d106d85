#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/messages/kit_messages.h"
#include "runtime/language.h"

namespace kit {

// How much a finding matters to a reader: an error is something a reader would meet as an error
// (a button that fails, a name Windows cannot show), a warning something that works less well than
// the publisher meant (an intro that is skipped), a note what is worth knowing.
enum class Severity { ok, note, warning, error };

std::string_view severityName(Severity severity, rt::Language language = rt::Language::english);

struct Finding {
    Severity severity;
    std::string topic;  // what the finding is about: "intro", "command.ini on Linux", a file name
    std::string text;
};

// The check's findings in the order they were made, printed one line each, in the language the
// report was made for: each finding's words come from the kit's tables, its values (names, sizes)
// are put in as they are.
class Report {
public:
    explicit Report(rt::Language language = rt::Language::english) : language_(language) {}
    rt::Language language() const { return language_; }
    // A message of the kit's tables in the report's language, with its values put in.
    std::string say(KitMessage message, std::initializer_list<std::string> values = {}) const;
    void add(Severity severity, std::string topic, std::string text);
    void add(Severity severity, std::string topic, KitMessage message, std::initializer_list<std::string> values = {});
    const std::vector<Finding>& findings() const { return findings_; }
    int count(Severity severity) const;
    bool passes() const { return count(Severity::error) == 0; }
    // Every finding, then a summary line.
    void print(std::ostream& out) const;

private:
    rt::Language language_;
    std::vector<Finding> findings_;
};

// A platform the disc may serve. What would be an error on a platform the disc has no program for
// is only a note: no reader there ever meets it.
struct Platform {
    std::string name;  // "Linux", "Windows"
    bool served;
    Severity atMost(Severity severity) const {
        return served || severity < Severity::warning ? severity : Severity::note;
    }
};

}  // namespace kit
