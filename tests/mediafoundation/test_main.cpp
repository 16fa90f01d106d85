#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "runtime/mediafoundation/media_foundation.h"
#include "runtime/playback/player.h"

// Media Foundation runs for the whole test program, as it does for the whole of the real one. A worker left behind
// in a read that never returns ends with the process, as the program's would: without tearing anything down.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rt::mediafoundation::MediaFoundation mediaFoundation;
    const int result = RUN_ALL_TESTS();
    if (rt::playback::Player::workersLeftBehind() > 0) {
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(result));
    }
    return result;
}
