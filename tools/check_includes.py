#!/usr/bin/env python3
"""Checks the source tree's layering from its #include lines.

Builds the folder-level graph of `#include "..."` lines (a file in folder A that includes a file in
folder B is an edge A -> B) and fails when:
- the graph has a cycle, so that no folder can be built or understood without the other;
- the core (the files directly in runtime/) or the forms (startup/, menu/, common/) include a
  platform header: SDL, FFmpeg, X11, POSIX, Win32, FreeType or fontconfig;
- the core or the forms include a file from a platform folder of runtime/.

  tools/check_includes.py [ROOT]
"""
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".cpp", ".h"}
SKIPPED = {"build", "third_party"}
CORE_AND_FORMS = ["runtime", "startup", "menu", "common", "main.cpp"]
PLATFORM_FOLDERS = {"runtime/sdl", "runtime/posix", "runtime/media", "runtime/freetype", "runtime/headless",
                    "runtime/linux", "runtime/win32", "runtime/mediafoundation", "runtime/windows"}
PLATFORM_HEADER = re.compile(
    r"^(SDL[\w.]*|libav\w*/|libsw\w*/|X11/|unistd\.h|fcntl\.h|sys/|spawn\.h|iconv\.h|pthread\.h|signal\.h|"
    r"dlfcn\.h|poll\.h|windows\.h|winbase\.h|shellapi\.h|mmsystem\.h|mf\w*\.h|unknwn\.h|objbase\.h|propidl\.h|"
    r"ft2build\.h|fontconfig/|freetype/)",
    re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix in SOURCE_SUFFIXES and path.is_file() and not any(
                part in SKIPPED or part.startswith("build") or part.startswith(".") for part in relative.parts):
            yield relative


def folder_of(relative):
    return relative.parent.as_posix() or "."


def is_core_or_form(relative):
    folder = folder_of(relative)
    if folder == "runtime":
        return True
    return relative.as_posix() == "main.cpp" or folder.split("/")[0] in {"startup", "menu", "common"}


def find_cycle(graph):
    """Returns one cycle as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in sorted(graph.get(node, ())):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    graph = {}
    problems = []
    for relative in sources(root):
        guarded = is_core_or_form(relative)
        for number, line in enumerate((root / relative).read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            where = f"{relative}:{number}"
            if guarded and PLATFORM_HEADER.match(name):
                problems.append(f"{where}: platform header <{name}> in the core or the forms")
            if quote != '"':
                continue
            target = Path(name)
            target_folder = target.parent.as_posix()
            if guarded and target_folder in PLATFORM_FOLDERS:
                problems.append(f"{where}: the core or the forms include the platform's {name}")
            source_folder = folder_of(relative)
            if (root / target).exists() and target_folder != source_folder:
                graph.setdefault(source_folder, set()).add(target_folder)
    cycle = find_cycle(graph)
    if cycle:
        problems.append("include cycle between folders: " + " -> ".join(cycle))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"include layering: {sum(len(t) for t in graph.values())} folder dependencies, no cycle, "
          "no platform header in the core or the forms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
