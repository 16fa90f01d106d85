#pragma once

#include <functional>
#include <string>

namespace rt {

// One start of the program per disc. A start that runs holds one of a few places under the disc's
// name, each platform's own kind of name; a later start looks at them to find it. The rule by which
// a start looks and takes a place is the same on every system, and written here once; a system
// gives how it looks at a place and how it takes one.

// A start that runs beside a silent one holds the next of these places under the disc's name, so
// that the starts after it come to its window rather than each opening one more intro. Beyond the
// last, starts run unguarded: that many silent starts of one disc are not worth waiting for.
constexpr int singleStartPlaces = 3;

// What follows the disc's name in the name of a place: nothing for the first, a dash and the
// place's number for the others.
std::string singleStartPlaceSuffix(int place);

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

// Looks at every one of the disc's places before it takes one: the disc's running start may be
// in any of them once the start in the first has ended. The first free place is claimed; when
// another start took it first, every place is looked at again, up to `claimAttempts` times. A place
// whose start is silent is asked once, as is one still held after its start has gone: neither will
// change while this start looks. Never stops the program from starting: beside silent starts in
// every place, another user's place, or a place that cannot be had, this start runs unguarded.
SingleStartOutcome takeSingleStartPlace(int claimAttempts, const std::function<PlaceFinding(int place)>& lookAt,
                                        const std::function<PlaceClaim(int place)>& claim);

}  // namespace rt
