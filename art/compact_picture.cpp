// Stores a picture for the program in fewer bytes: an uncompressed bitmap becomes a PNG file with the
// same pixels; any other picture is copied as it is. Runs at build time, on the build machine.
//   compact_picture INPUT OUTPUT
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

bool isBitmap(const char* path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    char magic[2] = {};
    return file && std::fread(magic, 1, 2, file.get()) == 2 && std::memcmp(magic, "BM", 2) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    if (!isBitmap(argv[1])) {
        std::error_code error;
        std::filesystem::copy_file(argv[1], argv[2], std::filesystem::copy_options::overwrite_existing, error);
        if (error) std::fprintf(stderr, "compact_picture: %s: %s\n", argv[1], error.message().c_str());
        return error ? 1 : 0;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> picture(IMG_Load(argv[1]));
    if (!picture) {
        std::fprintf(stderr, "compact_picture: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // PNG keeps every pixel; a bitmap's rows of 24-bit colour shrink to a fraction.
    if (IMG_SavePNG(picture.get(), argv[2]) != 0) {
        std::fprintf(stderr, "compact_picture: %s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    return 0;
}
