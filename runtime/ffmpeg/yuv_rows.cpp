#include "runtime/ffmpeg/yuv_rows.h"

#include <algorithm>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace rt::ffmpeg {
namespace {

YuvMatrix matrixOf(float kr, float kb, bool fullRange) {
    const float kg = 1 - kr - kb;
    const float chroma = fullRange ? 1.0f : 255.0f / 224.0f;
    return {fullRange ? 0.0f : 16.0f,         fullRange ? 1.0f : 255.0f / 219.0f, 2 * (1 - kr) * chroma,
            -2 * kb * (1 - kb) / kg * chroma, -2 * kr * (1 - kr) / kg * chroma,   2 * (1 - kb) * chroma};
}

// The loops below are plain arithmetic on whole rows, which the compiler turns into vector code; the AVX2 copy is
// chosen at load time where the processor has it. Not under ThreadSanitizer: the loader runs the chooser before the
// sanitizer's runtime is up, and its instrumented entry crashes the process.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define DISCMENU_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DISCMENU_VECTOR_CLONES
#endif

DISCMENU_VECTOR_CLONES
void chromaTerms(const std::uint8_t* blue, const std::uint8_t* red, int step, int width, const YuvMatrix& m,
                 float* __restrict redTerm, float* __restrict greenTerm, float* __restrict blueTerm) {
    if (step == 1) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(blue[x]) - 128.0f;
            const float v = static_cast<float>(red[x]) - 128.0f;
            redTerm[x] = m.redFromV * v;
            greenTerm[x] = m.greenFromU * u + m.greenFromV * v;
            blueTerm[x] = m.blueFromU * u;
        }
        return;
    }
    // Each chroma sample serves two pixels; the last one of an odd width fills the spare place after the row.
    for (int x = 0; x < (width + 1) / 2; ++x) {
        const float u = static_cast<float>(blue[x]) - 128.0f;
        const float v = static_cast<float>(red[x]) - 128.0f;
        redTerm[2 * x] = redTerm[2 * x + 1] = m.redFromV * v;
        greenTerm[2 * x] = greenTerm[2 * x + 1] = m.greenFromU * u + m.greenFromV * v;
        blueTerm[2 * x] = blueTerm[2 * x + 1] = m.blueFromU * u;
    }
}

DISCMENU_VECTOR_CLONES
void combine(const std::uint8_t* luma, int width, const YuvMatrix& m, const float* __restrict redTerm,
             const float* __restrict greenTerm, const float* __restrict blueTerm, std::uint32_t* __restrict out) {
    for (int x = 0; x < width; ++x) {
        // Half a level up, then truncated: rounded to the nearest level.
        const float y = (static_cast<float>(luma[x]) - m.lumaOffset) * m.lumaScale + 0.5f;
        const auto r = static_cast<std::int32_t>(std::clamp(y + redTerm[x], 0.0f, 255.0f));
        const auto g = static_cast<std::int32_t>(std::clamp(y + greenTerm[x], 0.0f, 255.0f));
        const auto b = static_cast<std::int32_t>(std::clamp(y + blueTerm[x], 0.0f, 255.0f));
        out[x] = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    }
}

}  // namespace

bool yuvMatrixFor(int colourSpace, bool fullRange, int height, YuvMatrix& into) {
    switch (colourSpace) {
        case AVCOL_SPC_BT709:
            into = matrixOf(0.2126f, 0.0722f, fullRange);
            return true;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            into = matrixOf(0.299f, 0.114f, fullRange);
            return true;
        case AVCOL_SPC_FCC:
            into = matrixOf(0.30f, 0.11f, fullRange);
            return true;
        case AVCOL_SPC_SMPTE240M:
            into = matrixOf(0.212f, 0.087f, fullRange);
            return true;
        case AVCOL_SPC_BT2020_NCL:
            into = matrixOf(0.2627f, 0.0593f, fullRange);
            return true;
        case AVCOL_SPC_UNSPECIFIED:
        case AVCOL_SPC_RESERVED:
            into = height >= 720 ? matrixOf(0.2126f, 0.0722f, fullRange) : matrixOf(0.299f, 0.114f, fullRange);
            return true;
        default:
            return false;
    }
}

void writeRgbRow(const std::uint8_t* luma, const std::uint8_t* blue, const std::uint8_t* red, int chromaStep, int width,
                 const YuvMatrix& matrix, float* scratch, std::uint32_t* out) {
    float* redTerm = scratch;
    float* greenTerm = scratch + width + 1;
    float* blueTerm = scratch + 2 * (width + 1);
    chromaTerms(blue, red, chromaStep, width, matrix, redTerm, greenTerm, blueTerm);
    combine(luma, width, matrix, redTerm, greenTerm, blueTerm, out);
}

}  // namespace rt::ffmpeg
