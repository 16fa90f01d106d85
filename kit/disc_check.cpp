#include "kit/disc_check.h"

#include "kit/art_check.h"
#include "kit/code_signing.h"
#include "kit/command_check.h"
#include "kit/intro_check.h"
#include "kit/menu_check.h"

namespace kit {

Report checkDisc(const DiscFolder& disc, const CheckOptions& options) {
    Report report(options.language);
    checkPrograms(disc, report);
    checkSignature(disc, report);
    checkIntro(disc, report);
    checkMenu(disc, report);
    checkCommandIni(disc, report);
    checkNamesAndSize(disc, options.limits, report);
    if (options.artFolder) checkArt(*options.artFolder, report);
    return report;
}

}  // namespace kit
