#include "runtime/posix/single_start.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

namespace rt::posix {

namespace {

// A running start answers at once from its own thread; it may still be opening its display when a
// later start comes, which is the longest it takes. A start that does not answer by then is alive
// but stuck, and a second intro beside it would not help the reader.
constexpr int answerWaitMilliseconds = 5000;
// Two starts at the same moment: one binds the name while the other looks. The one that lost waits
// for the winner to listen, which is a few system calls away.
constexpr int claimAttempts = 100;
constexpr auto claimRetryPause = std::chrono::milliseconds(1);

struct AbstractAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The name in the abstract namespace: a leading NUL, and no trailing one.
std::optional<AbstractAddress> abstractAddress(const std::string& name) {
    AbstractAddress result;
    result.address.sun_family = AF_UNIX;
    if (name.empty() || name.size() + 1 > sizeof result.address.sun_path) return std::nullopt;
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return result;
}

UniqueFd newSocket() { return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)); }

// Whether the other end of a connected socket runs as this process's user: the abstract namespace
// is shared by every user of the machine.
bool peerIsThisUser(int socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

enum class Answer { broughtToFront, gone };

Answer awaitAnswer(int socket) {
    pollfd waiting{socket, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&waiting, 1, answerWaitMilliseconds);
    } while (ready < 0 && errno == EINTR);
    // Still alive but silent: it holds the disc all the same.
    if (ready == 0) return Answer::broughtToFront;
    char answer = 0;
    // Closed without answering: the running start was ending, and this one takes its place.
    return ::recv(socket, &answer, 1, 0) == 1 ? Answer::broughtToFront : Answer::gone;
}

}  // namespace

SingleStart::SingleStart(const std::string& name) {
    const std::optional<AbstractAddress> address = abstractAddress(name);
    if (!address) return;
    const auto* socketAddress = reinterpret_cast<const sockaddr*>(&address->address);
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        UniqueFd later = newSocket();
        if (later.get() < 0) return;
        if (::connect(later.get(), socketAddress, address->length) == 0) {
            if (!peerIsThisUser(later.get())) return;
            if (awaitAnswer(later.get()) == Answer::broughtToFront) {
                handedOver_ = true;
                return;
            }
            continue;
        }
        // Anything but "nobody listens" (such as a running start with a full queue) leaves the
        // program unguarded rather than unstarted.
        if (errno != ECONNREFUSED) return;
        UniqueFd first = newSocket();
        if (first.get() < 0) return;
        if (::bind(first.get(), socketAddress, address->length) == 0) {
            if (::listen(first.get(), SOMAXCONN) != 0) return;
            listening_ = std::move(first);
            return;
        }
        if (errno != EADDRINUSE) return;
        std::this_thread::sleep_for(claimRetryPause);
    }
}

LaterStartAnswerer::LaterStartAnswerer(int listeningSocket) {
    if (listeningSocket < 0) return;
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0) return;
    stopReading_ = UniqueFd(stop[0]);
    stopWriting_ = UniqueFd(stop[1]);
    try {
        thread_ = std::thread([this, listeningSocket] { answer(listeningSocket); });
    } catch (const std::system_error&) {
        // No thread to spare: later starts end when their wait runs out, and the window stays where it is.
    }
}

LaterStartAnswerer::~LaterStartAnswerer() {
    if (!thread_.joinable()) return;
    const char stop = 0;
    while (::write(stopWriting_.get(), &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
}

void LaterStartAnswerer::setHandler(std::function<void()> bringToFront) {
    std::lock_guard lock(mutex_);
    bringToFront_ = std::move(bringToFront);
    if (bringToFront_ && std::exchange(waiting_, false)) bringToFront_();
}

void LaterStartAnswerer::handOver() {
    std::lock_guard lock(mutex_);
    if (bringToFront_) {
        bringToFront_();
    } else {
        waiting_ = true;
    }
}

void LaterStartAnswerer::answer(int listeningSocket) {
    for (;;) {
        pollfd waiting[2] = {{listeningSocket, POLLIN, 0}, {stopReading_.get(), POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waiting[1].revents != 0) return;
        if ((waiting[0].revents & POLLIN) == 0) return;  // the socket failed: nothing more will come
        UniqueFd later(::accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (later.get() < 0) {
            // Gone before it was taken; any other failure would only come back at once.
            if (errno == EAGAIN || errno == ECONNABORTED || errno == EINTR) continue;
            return;
        }
        // Another user's program knocking is not answered.
        if (!peerIsThisUser(later.get())) continue;
        handOver();
        const char broughtToFront = 'f';
        ::send(later.get(), &broughtToFront, 1, MSG_NOSIGNAL);
    }
}

}  // namespace rt::posix
