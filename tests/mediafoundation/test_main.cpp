#include <gtest/gtest.h>

#include "runtime/mediafoundation/media_foundation.h"

// Media Foundation runs for the whole test program, as it does for the whole of the real one.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rt::mediafoundation::MediaFoundation mediaFoundation;
    return RUN_ALL_TESTS();
}
