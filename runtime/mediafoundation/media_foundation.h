#pragma once

namespace rt::mediafoundation {

// Media Foundation for the life of the program: COM on the creating thread (single-threaded apartment, as a window
// thread has it) and the platform started for local files, then shut down again in reverse order. The platform's
// composition makes one before the first playback and lets it go after the last; playbacks made without one find no
// decoder and stop at once. Once a worker has been left behind (see Player::workersLeftBehind), nothing is shut down:
// the process is about to end.
class MediaFoundation {
public:
    MediaFoundation();
    ~MediaFoundation();
    MediaFoundation(const MediaFoundation&) = delete;
    MediaFoundation& operator=(const MediaFoundation&) = delete;

    // Whether the platform started; without it every file ends stopped.
    bool started() const { return started_; }

private:
    bool comInitialised_ = false;
    bool started_ = false;
};

// COM in the multithreaded apartment for the thread that makes it, as long as it lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_ = false;
};

}  // namespace rt::mediafoundation
