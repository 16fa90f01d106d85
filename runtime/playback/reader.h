#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/geometry.h"
#include "runtime/pictures/image.h"
#include "runtime/playback/display_size.h"

namespace rt::playback {

// What a platform's decoding library gives the player: one media file, read and decoded in order. Each platform
// decodes with its own library and keeps its own ways of doing it cheaply (a first picture decoded on its own,
// pictures decoded at a reduced size, its own conversion); the scheduler decides what is shown and when.
// Everything here runs on the player's worker thread.
class Reader {
public:
    enum class Next {
        frame,     // the next picture or sound was read
        later,     // nothing yet: the other stream's packets must be read first, or a stop was asked for
        finished,  // the stream has no more
    };

    // What the reader knows of the file once it is open.
    struct Facts {
        bool hasPictures = false;
        bool hasSound = false;
        int soundRate = 0;      // the decoded sound's own rate
        int soundChannels = 0;  // at most two
        // The file's declared start in seconds; not finite when the file states none.
        double startTime = 0;
        // Where the file states its pictures end, in seconds on the pictures' timeline; not finite when it states
        // none. A last picture that states no length of its own is held until then.
        double picturesEnd = std::numeric_limits<double>::quiet_NaN();
    };

    virtual ~Reader() = default;

    virtual Facts facts() const = 0;

    // Decodes the next picture and holds it; `time` is its start in seconds (not finite when the file states none)
    // and `duration` its length (0 when the file states none).
    virtual Next nextPicture(double& time, double& duration) = 0;
    // The held picture at its display size, fitted into the area the reader was opened for; null when it cannot be
    // shown. A picture that is passed over, being late, is never asked for, so never converted.
    virtual std::shared_ptr<const rt::Image> heldPicture() = 0;

    // From now on the sound is delivered at this rate with this many channels; false when the reader cannot
    // deliver it so (the file then plays without that device).
    virtual bool deliverSoundAs(int rate, int channels) = 0;
    // Replaces `samples` with the next sound, signed 16-bit interleaved in the delivered format, and sets `time` to
    // its start in seconds (not finite when unknown: it follows on from the sound before).
    virtual Next nextSound(std::vector<std::int16_t>& samples, double& time) = 0;
    // Stops decoding the sound: pictures played without a device have no use for it.
    virtual void dropSound() = 0;

    // Back to the start for another play; false when the file cannot seek.
    virtual bool rewind() = 0;
};

// Polled during blocking reads and long decoding; true asks them to give up as soon as they can.
using StopQuery = std::function<bool()>;

// Opens the file at `path`, a native path, for pictures shown in `area` (see displaySize). Null
// when the file cannot be played. Called on the worker thread; `stopAsked` stays callable while the reader lives.
using ReaderOpener =
    std::function<std::unique_ptr<Reader>(const std::string& path, ShowingArea area, const StopQuery& stopAsked)>;

}  // namespace rt::playback
