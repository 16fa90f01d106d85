#pragma once

#include <functional>

namespace rt {

// One start of the program per disc. A start that runs holds one of a few places under the disc's
// name, each platform's own kind of name; a later start looks at them to find it. The rule by which
// a start looks and takes a place is the same on every system, and written here once; a system
// gives how it looks at a place and how it takes one.

// What a start finds at one of its disc's places.
enum class PlaceFinding {
    broughtToFront,  // a start of this disc runs there and has its window brought forward
    silent,          // held by a start that does not answer: stopped, stuck, or not this program
    gone,            // still held, though the start that held it has ended
    free,            // nobody holds it, or its start was ending
    foreign,         // another user's, or the system would not let this start look
};

// What came of taking a free place.
enum class PlaceClaim {
    held,    // this start holds it now
    taken,   // another start took it first
    failed,  // the system would not let this start hold it
};

enum class SingleStartOutcome {
    handedOver,  // the disc's running start has its window brought forward; this start ends
    guards,      // this start holds a place, by which later starts find it
    unguarded,   // this start runs, holding no place
};

// Looks at every one of the disc's `places` before it takes one: the disc's running start may be
// in any of them once the start in the first has ended. The first free place is claimed; when
// another start took it first, every place is looked at again, up to `claimAttempts` times. A place
// whose start is silent is asked once, as is one still held after its start has gone: neither will
// change while this start looks. Never stops the program from starting: beside silent starts in
// every place, another user's place, or a place that cannot be had, this start runs unguarded.
SingleStartOutcome takeSingleStartPlace(int places, int claimAttempts,
                                        const std::function<PlaceFinding(int place)>& lookAt,
                                        const std::function<PlaceClaim(int place)>& claim);

}  // namespace rt
