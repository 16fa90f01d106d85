#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace rt::playback {

// Starts a thread that runs `task`, as constructing a std::thread does; throws std::system_error when the system
// has no thread to give. An empty one stands for the system's own start: the thread is made for the task at once.
using ThreadStart = std::function<std::thread(std::function<void()> task)>;

// Starts `task` through `start`, or, when it is empty, as a std::thread of its own (which keeps the task's type in
// the thread's, as a debugger or a preloaded tool sees it).
template <class Task>
std::thread startThread(const ThreadStart& start, Task task) {
    return start ? start(std::move(task)) : std::thread(std::move(task));
}

// Threads started before they are wanted, each waiting for the one task it is then given. Starting a thread takes the
// system's loader for a moment (it hands each thread its thread-local storage), so a thread started while a library
// is being mapped waits until the mapping is done: a program that maps libraries beside its window starts the
// threads its player will want first, and the window's thread never waits on the loader to make a player.
//
// Thread-safe. The starter may outlive this object; it then starts new threads.
class ReadyThreads {
public:
    // Starts `count` threads through `start`, or as many as the system gives: once none is left, the starter starts
    // each thread it is asked for anew, and a shortage shows then.
    explicit ReadyThreads(int count, ThreadStart start = {});
    // The threads never handed out end, and are waited for: they were only waiting.
    ~ReadyThreads();
    ReadyThreads(const ReadyThreads&) = delete;
    ReadyThreads& operator=(const ReadyThreads&) = delete;

    // Hands the task to a thread started ahead while one is left; after that starts one through `start`. The thread
    // it gives back is the one running the task, to be joined or detached as any.
    ThreadStart starter() const;

    struct Stock;

private:
    std::shared_ptr<Stock> stock_;
};

}  // namespace rt::playback
