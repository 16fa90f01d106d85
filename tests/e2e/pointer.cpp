/*
 * Each gesture is one run of xdotool that ends before the call returns, so gestures take effect in
 * the order they are called. The tool finds its X server through this process's environment, while
 * jumpTo and moveAlong read the pointer from display_, so both must mean the same server.
 */
#include "pointer.h"

#include <stdexcept>

#include "process.h"

namespace e2e {

namespace {

void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), E2E_XDOTOOL);
    const ToolResult result = runTool(arguments, std::chrono::seconds(20));
    if (!result.ok()) {
        // A run stopped at the twenty-second limit lands here too, reported as "still running".
        std::string line;
        for (const std::string& a : arguments) line += a + " ";
        throw std::runtime_error(line + "failed (" + describeStatus(result.status) + "): " + result.output);
    }
}

}  // namespace

void Hand::jumpTo(Point screen) {
    // xdotool's --sync waits for the pointer to move, so a move to where it already is would hang.
    if (display_.pointer() == screen) return;
    xdotool({"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)});
}

void Hand::moveAlong(const std::vector<Stop>& path) {
    for (const Stop& stop : path) {
        const Point from = display_.pointer();
        const int steps = std::max(1, stop.steps);
        // Multiplying before dividing makes the last step land exactly on the stop: from x 100 to
        // 110 in 6 steps gives 101, 103, 105, 106, 108, 110.
        for (int step = 1; step <= steps; ++step) {
            jumpTo({from.x + (stop.at.x - from.x) * step / steps, from.y + (stop.at.y - from.y) * step / steps});
        }
    }
}

void Hand::click(int button) { xdotool({"click", std::to_string(button)}); }

void Hand::press(int button) { xdotool({"mousedown", std::to_string(button)}); }

void Hand::release(int button) { xdotool({"mouseup", std::to_string(button)}); }

void Hand::pressKey(const std::string& key) { xdotool({"key", key}); }

void Hand::focus(WindowId window) { xdotool({"windowfocus", "--sync", std::to_string(window)}); }

void Hand::pressKeyIn(WindowId window, const std::string& key) {
    xdotool({"key", "--window", std::to_string(window), key});
}

}  // namespace e2e
