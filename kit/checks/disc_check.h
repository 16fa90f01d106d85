#pragma once

#include <optional>
#include <string>

#include "kit/checks/name_check.h"
#include "kit/disc/disc_folder.h"
#include "kit/disc/findings.h"

namespace kit {

struct CheckOptions {
    std::optional<std::string> artFolder;  // the publisher's own menu pictures, when given
    DiscLimits limits;
    rt::Language language = rt::Language::english;  // the language the findings are written in
};

// Reads the disc folder as both programs would, and says what each kind of reader would meet.
Report checkDisc(const DiscFolder& disc, const CheckOptions& options);

}  // namespace kit
