#pragma once

namespace rt::sdl {

// SDL turns SIGINT and SIGTERM into its quit event, which ends the program in order; a hang-up (the terminal or
// the session going away) would otherwise end it at once, with no destructor run. Makes SIGHUP end it the same
// way as SIGTERM. Call after SDL_Init, which installs SDL's own handlers. A hang-up ignored by whoever started the
// program (nohup) stays ignored.
void treatHangUpLikeTerminate();

}  // namespace rt::sdl
