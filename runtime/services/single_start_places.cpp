#include "runtime/services/single_start_places.h"

#include <optional>

namespace rt {

std::string singleStartPlaceSuffix(int place) { return place == 0 ? std::string() : "-" + std::to_string(place); }

SingleStartOutcome takeSingleStartPlace(int claimAttempts, const std::function<PlaceFinding(int place)>& lookAt,
                                        const std::function<PlaceClaim(int place)>& claim) {
    bool passed[singleStartPlaces] = {};
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        std::optional<int> freePlace;
        bool freePlaceWasHeld = false;
        for (int place = 0; place < singleStartPlaces; ++place) {
            if (passed[place]) continue;
            switch (const PlaceFinding finding = lookAt(place)) {
                case PlaceFinding::broughtToFront:
                    return SingleStartOutcome::handedOver;
                case PlaceFinding::silent:
                    passed[place] = true;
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
                passed[*freePlace] = freePlaceWasHeld;
                break;
        }
    }
    return SingleStartOutcome::unguarded;
}

}  // namespace rt
