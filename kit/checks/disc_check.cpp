#include "kit/checks/disc_check.h"

#include "kit/checks/art_check.h"
#include "kit/checks/command_check.h"
#include "kit/checks/intro_check.h"
#include "kit/checks/menu_check.h"
#include "kit/checks/signature_check.h"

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
