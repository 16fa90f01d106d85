#include "runtime/single_start_places.h"

#include <optional>
#include <vector>

namespace rt {

SingleStartOutcome takeSingleStartPlace(int places, int claimAttempts,
                                        const std::function<PlaceFinding(int place)>& lookAt,
                                        const std::function<PlaceClaim(int place)>& claim) {
    std::vector<bool> passed(static_cast<std::size_t>(places > 0 ? places : 0));
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        std::optional<int> freePlace;
        bool freePlaceWasHeld = false;
        for (int place = 0; place < places; ++place) {
            if (passed[static_cast<std::size_t>(place)]) continue;
            switch (const PlaceFinding finding = lookAt(place)) {
                case PlaceFinding::broughtToFront:
                    return SingleStartOutcome::handedOver;
                case PlaceFinding::silent:
                    passed[static_cast<std::size_t>(place)] = true;
                    break;
                case PlaceFinding::gone:
                case PlaceFinding::free:
                    if (!freePlace) {
                        freePlace = place;
                        freePlaceWasHeld = finding == PlaceFinding::gone;
                    }
                    break;
                case PlaceFinding::foreign:
                    // The program runs unguarded rather than unstarted.
                    return SingleStartOutcome::unguarded;
            }
        }
        if (!freePlace) return SingleStartOutcome::unguarded;
        switch (claim(*freePlace)) {
            case PlaceClaim::held:
                return SingleStartOutcome::guards;
            case PlaceClaim::failed:
                return SingleStartOutcome::unguarded;
            case PlaceClaim::taken:
                // Another start won it, and is looked at again; a place still held by a start that
                // has gone will be held as long.
                passed[static_cast<std::size_t>(*freePlace)] = freePlaceWasHeld;
                break;
        }
    }
    return SingleStartOutcome::unguarded;
}

}  // namespace rt
