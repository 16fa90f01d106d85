/*
 * Starts Xvfb with the write end of a pipe and holds the constructor until the server has reported
 * its display number there, which becomes the name, such as ":99".
 */
#include "private_xvfb.h"

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace e2e {

PrivateXvfb::PrivateXvfb(int width, int height, const std::vector<std::string>& options, int depth) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> argv{
        E2E_XVFB, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), options.begin(), options.end());
    try {
        server_ = std::make_unique<Process>(LaunchOptions{.argv = argv, .passFd = pipeFds[1]});
    } catch (...) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw;
    }
    ::close(pipeFds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    // The twenty seconds are for each byte. With our write end closed, a server that dies gives
    // end of file here and ends the wait.
    while (::poll(&ready, 1, 20000) == 1) {
        char c = 0;
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(pipeFds[0]);
    // Throwing still ends the server, since server_ is already built and its destructor kills it.
    if (number.empty()) throw std::runtime_error("Xvfb did not report a display number");
    name_ = ":" + number;
}

}  // namespace e2e
