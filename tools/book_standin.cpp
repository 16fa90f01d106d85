// Stands in for the disc's book catalogue on the sample disc: a reader who clicks the catalogue
// button sees a small window saying the catalogue was started.
#include <SDL.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Quorin book catalogue",
                             "The book catalogue of this sample disc has started.", nullptr);
    SDL_Quit();
    return 0;
}
