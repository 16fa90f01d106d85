#!/usr/bin/env python3
"""Tests tools/check_includes.py on small source trees made for each case.

  python3 tools/check_includes_test.py
"""
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_includes  # noqa: E402

# Every tree has the core, the shared player and one platform folder, each with its build list.
BASE = {
    "runtime/CMakeLists.txt": "",
    "runtime/core.h": '#include <string>\n',
    "runtime/playback/CMakeLists.txt": "",
    "runtime/playback/clock.h": '#include <thread>\n#include "runtime/core.h"\n',
    "runtime/sdl/CMakeLists.txt": "",
    "runtime/sdl/window.cpp": '#include <SDL.h>\n#include "runtime/core.h"\n#include "runtime/playback/clock.h"\n',
}

# (case, files added to BASE, the text of the one problem expected, or None for a passing tree)
CASES = [
    ("platform folders may include platform headers and the shared player", {}, None),
    ("a platform folder nobody listed is found by its build list",
     {"runtime/wayland/CMakeLists.txt": "", "runtime/wayland/surface.h": "",
      "menu/form.cpp": '#include "runtime/wayland/surface.h"\n'},
     "menu/form.cpp:1: the core or the forms may not include runtime/wayland/surface.h"),
    ("a folder inside a platform folder belongs to it",
     {"runtime/sdl/x11/presenter.h": "", "runtime/form.cpp": '#include "runtime/sdl/x11/presenter.h"\n'},
     "runtime/form.cpp:1: the core or the forms may not include runtime/sdl/x11/presenter.h"),
    ("the shared player includes no platform header",
     {"runtime/playback/worker.cpp": '#include <pthread.h>\n'},
     "runtime/playback/worker.cpp:1: platform header <pthread.h> in the shared player"),
    ("the shared player includes no platform folder's file",
     {"runtime/ffmpeg/CMakeLists.txt": "", "runtime/ffmpeg/reader.h": "",
      "runtime/playback/worker.cpp": '#include "runtime/ffmpeg/reader.h"\n'},
     "runtime/playback/worker.cpp:1: the shared player may not include runtime/ffmpeg/reader.h"),
    ("the reader module may include the plain data and the display size rule",
     {"runtime/ffmpeg/CMakeLists.txt": "", "runtime/geometry.h": "", "runtime/playback/display_size.h": "",
      "runtime/ffmpeg/reader.cpp": '#include "runtime/geometry.h"\n#include "runtime/playback/display_size.h"\n'},
     None),
    ("the reader module includes nothing else of the runtime",
     {"runtime/ffmpeg/CMakeLists.txt": "",
      "runtime/ffmpeg/reader.cpp": '#include "runtime/playback/clock.h"\n'},
     "runtime/ffmpeg/reader.cpp:1: the reader module may not include runtime/playback/clock.h"),
    ("the module folder's program side may read through the player's interface",
     {"runtime/ffmpeg/CMakeLists.txt": "",
      "runtime/ffmpeg/module_reader.cpp": '#include "runtime/playback/clock.h"\n'},
     None),
    ("no file of the module includes its program side",
     {"runtime/ffmpeg/CMakeLists.txt": "", "runtime/ffmpeg/module_reader.h": "",
      "runtime/ffmpeg/reader.cpp": '#include "runtime/ffmpeg/module_reader.h"\n'},
     "runtime/ffmpeg/reader.cpp:1: the reader module may not include runtime/ffmpeg/module_reader.h"),
    ("the core includes no platform header", {"runtime/clock.cpp": '#include <unistd.h>\n'},
     "runtime/clock.cpp:1: platform header <unistd.h> in the core or the forms"),
    ("the core's groups include the files at its top and one another's without a cycle",
     {"runtime/pictures/image.h": '#include "runtime/core.h"\n',
      "runtime/forms/form.cpp": '#include "runtime/core.h"\n#include "runtime/pictures/image.h"\n',
      "runtime/core.cpp": '#include "runtime/forms/form.cpp"\n'},
     None),
    ("a group of the core is held to the core's rule on platform headers",
     {"runtime/text/decoding.cpp": '#include <iconv.h>\n'},
     "runtime/text/decoding.cpp:1: platform header <iconv.h> in the core or the forms"),
    ("two of the core's groups including each other",
     {"runtime/forms/form.h": '#include "runtime/text/wrap.h"\n',
      "runtime/text/wrap.h": '#include "runtime/forms/form.h"\n'},
     "include cycle between folders: runtime/forms -> runtime/text -> runtime/forms"),
    ("a group of the core and a folder outside it including each other",
     {"runtime/pictures/image.h": '#include "runtime/playback/clock.h"\n'},
     "include cycle between folders: runtime -> runtime/playback -> runtime"),
    ("two folders including each other",
     {"runtime/core.cpp": '#include "runtime/playback/clock.h"\n'},
     "include cycle between folders: runtime -> runtime/playback -> runtime"),
]


class CheckIncludes(unittest.TestCase):
    def test_cases(self):
        for name, added, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = Path(folder)
                for relative, text in {**BASE, **added}.items():
                    (root / relative).parent.mkdir(parents=True, exist_ok=True)
                    (root / relative).write_text(text, encoding="utf-8")
                problems, _, _ = check_includes.check(root)
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(expected), problems)


if __name__ == "__main__":
    unittest.main()
