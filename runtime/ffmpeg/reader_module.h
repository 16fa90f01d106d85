#pragma once

/* The FFmpeg reader as a module of its own, seen from the program: plain C functions and plain data, nothing of the
 * runtime. FFmpeg's libraries take longer to load than the rest of the program, so the program loads the module
 * beside its windows instead of before them; the player itself (its threads, its scheduler, its counters) lives in
 * the program alone. No call lets a C++ exception out. Every call but discmenu_reader_module() is made on one
 * thread per reader, the player's worker. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct discmenu_reader discmenu_reader;

/* Polled during blocking reads and long decoding; non-zero asks them to give up as soon as they can. */
typedef int (*discmenu_stop_query)(void* context);
/* Where a picture is written: `width` × `height` pixels 0x00RRGGBB, rows without padding. Null when there is no
 * room; the picture is then not written. */
typedef uint32_t* (*discmenu_picture_allocator)(void* context, int width, int height);

enum discmenu_next { DISCMENU_NEXT_FRAME = 0, DISCMENU_NEXT_LATER = 1, DISCMENU_NEXT_FINISHED = 2 };

struct discmenu_reader_facts {
    int has_pictures;
    int has_sound;
    int sound_rate;
    int sound_channels;  /* at most two */
    double start_time;   /* not finite when the file states none */
    double pictures_end; /* where the pictures end as the file states it; not finite when it states none */
};

struct discmenu_reader_calls {
    /* DISCMENU_READER_MODULE_VERSION: a program finding another version does not use the module. */
    int version;
    /* Null when the file cannot be played. Pictures are shown `scale` device pixels for each of the video's own,
     * and no larger than the area (no limit when empty). `stop_asked` must stay callable while the reader is open. */
    discmenu_reader* (*open)(const char* path, int area_width, int area_height, double scale,
                             discmenu_stop_query stop_asked, void* stop_context);
    void (*close)(discmenu_reader* reader);
    void (*facts)(const discmenu_reader* reader, struct discmenu_reader_facts* facts);
    /* The rest as the player's Reader interface says: a discmenu_next each, and non-zero for true. */
    int (*next_picture)(discmenu_reader* reader, double* time, double* duration);
    int (*write_held_picture)(discmenu_reader* reader, discmenu_picture_allocator allocate, void* context);
    int (*deliver_sound_as)(discmenu_reader* reader, int rate, int channels);
    /* `*samples` stays valid until the next call on the reader. */
    int (*next_sound)(discmenu_reader* reader, const int16_t** samples, size_t* count, double* time);
    void (*drop_sound)(discmenu_reader* reader);
    int (*rewind)(discmenu_reader* reader);
};

#define DISCMENU_READER_MODULE_VERSION 3
/* The module's one exported name; the call also quietens the decoders' own messages. Never returns null. */
#define DISCMENU_READER_MODULE_ENTRY "discmenu_reader_module"
const struct discmenu_reader_calls* discmenu_reader_module(void);

#ifdef __cplusplus
}
#endif
