#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/posix/unique_fd.h"

namespace rt::posix {

// Starts the program once per disc: AutoPlay's prompt and a double-click, or two double-clicks,
// must not show two intros with two sounds. The first start holds a listening socket under the
// disc's name (see single_start_name.h) in Linux's abstract namespace, which the kernel takes away
// with the process however it ends, so nothing is left behind to be mistaken for a running start.
// A later start connects, which asks the first to bring its window to the front, waits for its
// answer, and ends without opening the display.
//
// The guard never stops the program from starting: when the socket cannot be had, when the name is
// held by another user, when the first start goes away before it answers, or when it gives no
// answer within about a second (stopped, stuck, or a stray process holding the name), this start
// runs. One that runs beside a silent start holds a further name of the disc's, so the starts after
// it bring its window forward; starts beside more silent ones than that run unguarded.
class SingleStart {
public:
    // An empty name guards nothing.
    explicit SingleStart(const std::string& name);

    // The disc's running start answered: it has its window brought to the front, and this start ends.
    bool handedOver() const { return handedOver_; }
    // The socket later starts connect to, while this start is the disc's; -1 otherwise.
    int listeningSocket() const { return listening_.get(); }

private:
    UniqueFd listening_;
    bool handedOver_ = false;
};

// Answers the later starts that connect to `listeningSocket`, while it lives: a thread of its own
// waits for them in poll(), so the program idling on its menu is never woken for them, and passes
// each start of the same user that still waits to its handler before answering it. Made before the
// window system and the player's libraries start loading, which a new thread would wait for. Does
// nothing when the socket is -1 or no thread can be had (later starts then run once their wait
// runs out).
class LaterStartAnswerer {
public:
    explicit LaterStartAnswerer(int listeningSocket);
    ~LaterStartAnswerer();
    LaterStartAnswerer(const LaterStartAnswerer&) = delete;
    LaterStartAnswerer& operator=(const LaterStartAnswerer&) = delete;

    // Called on the answering thread for each later start; one that came before it was set is
    // passed on when it is. Set an empty function before whatever `bringToFront` uses goes away.
    void setHandler(std::function<void()> bringToFront);

private:
    void answer(int listeningSocket);
    void handOver();

    std::mutex mutex_;
    std::function<void()> bringToFront_;
    bool waiting_ = false;  // a later start came while there was no handler
    UniqueFd stopReading_;
    UniqueFd stopWriting_;
    std::thread thread_;
};

}  // namespace rt::posix
