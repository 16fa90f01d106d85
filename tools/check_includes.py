#!/usr/bin/env python3
"""Checks the source tree's layering from its #include lines.

Builds the folder-level graph of `#include "..."` lines (a file in folder A that includes a file in
folder B is an edge A -> B) and fails when:
- the graph has a cycle, so that no folder can be built or understood without the other. The core is
  one library: seen from outside it, its folders are one node, runtime/; inside it, its folders form
  no cycle among themselves, and each may include the files at its top (the event loop and the
  vocabulary every group shares: geometry, errors, languages, badges);
- the core (the files in runtime/ and in its folders that have no build list of their own: forms
  and controls, text, error box, pictures, ports, services) or the forms (startup/, menu/, common/) include a
  platform header: SDL, FFmpeg, libyuv, X11, POSIX, Win32, FreeType or fontconfig;
- the core or the forms include a file from a platform folder of runtime/;
- the player every platform shares (runtime/playback/) includes a platform header or a file of a
  platform folder: it is standard C++ alone, so each platform builds its player on it;
- the FFmpeg reader (runtime/ffmpeg/), which the program loads as a module of its own, includes a
  runtime file other than the plain data and the rule it shares with the program: the module must
  carry no second copy of the runtime's code or state. The folder's program side, the one adapter
  that reads through the module, is built into the program instead, and no file of the module may
  include it.

The platform folders are found, not listed: each folder under runtime/ with a CMakeLists.txt of its
own is one (with the folders below it), so a new platform is checked as soon as it is added.

  tools/check_includes.py [ROOT]
"""
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".cpp", ".h"}
SKIPPED = {"build", "third_party"}
FORM_FOLDERS = {"startup", "menu", "common"}
# Folders under runtime/ with a build list of their own that every platform shares: they are held to
# the core's rule on platform headers, and are no platform folder themselves.
SHARED_FOLDERS = {"runtime/playback"}
# Folders built into a module the program loads, and the only runtime files outside them they may
# include: stateless headers and functions, of which the module may carry a copy of its own.
MODULE_FOLDERS = {"runtime/ffmpeg"}
MODULE_MAY_INCLUDE = {"runtime/geometry.h", "runtime/playback/display_size.h", "runtime/playback/picture_hold.h"}
# The files of a module folder that are the program's side of the module's C functions.
PROGRAM_SIDE = {"runtime/ffmpeg/module_reader.h", "runtime/ffmpeg/module_reader.cpp"}
PLATFORM_HEADER = re.compile(
    r"^(SDL[\w.]*|libav\w*/|libsw\w*/|libyuv|X11/|unistd\.h|fcntl\.h|sys/|spawn\.h|iconv\.h|pthread\.h|signal\.h|"
    r"dlfcn\.h|poll\.h|windows\.h|winbase\.h|shellapi\.h|mmsystem\.h|mf\w*\.h|unknwn\.h|objbase\.h|propidl\.h|"
    r"ft2build\.h|fontconfig/|freetype/)",
    re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix in SOURCE_SUFFIXES and path.is_file() and not is_skipped(relative):
            yield relative


def is_skipped(relative):
    return any(part in SKIPPED or part.startswith("build") or part.startswith(".") for part in relative.parts)


def component_folders(root):
    """The folders under runtime/ that have a CMakeLists.txt of their own, as "runtime/name"."""
    runtime = root / "runtime"
    return {
        lists.parent.relative_to(root).as_posix()
        for lists in runtime.rglob("CMakeLists.txt")
        if lists.parent != runtime and not is_skipped(lists.relative_to(root))
    }


def folder_of(relative):
    return relative.parent.as_posix() or "."


def component_of(folder, components):
    """The component folder `folder` lies in (the nearest with a build list), or None."""
    path = Path(folder)
    for candidate in [path, *path.parents]:
        if candidate.as_posix() in components:
            return candidate.as_posix()
    return None


def is_core(folder, components):
    return (folder == "runtime" or folder.startswith("runtime/")) and component_of(folder, components) is None


def graph_edge(source, target, components):
    """The edge the include adds to the folder graph, or None: the core is one node to the folders outside it,
    and its groups' includes of the files at its top tie them to nothing."""
    source_core, target_core = is_core(source, components), is_core(target, components)
    if source_core and target_core:
        return None if target == "runtime" or source == target else (source, target)
    return ("runtime" if source_core else source), ("runtime" if target_core else target)


def guard_of(relative, shared, components):
    """What the file is held to: "the core or the forms", "the shared player", or None."""
    folder = folder_of(relative)
    if is_core(folder, components) or relative.as_posix() == "main.cpp" or folder.split("/")[0] in FORM_FOLDERS:
        return "the core or the forms"
    if component_of(folder, shared):
        return "the shared player"
    return None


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


def check(root):
    """Returns the problems found and the folder graph."""
    components = component_folders(root)
    shared = components & SHARED_FOLDERS
    platforms = components - SHARED_FOLDERS
    graph = {}
    problems = []
    for relative in sources(root):
        guard = guard_of(relative, shared, components)
        for number, line in enumerate((root / relative).read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            where = f"{relative}:{number}"
            if guard and PLATFORM_HEADER.match(name):
                problems.append(f"{where}: platform header <{name}> in {guard}")
            if quote != '"':
                continue
            target_folder = Path(name).parent.as_posix()
            if guard and component_of(target_folder, platforms):
                problems.append(f"{where}: {guard} may not include {name}, a platform folder's file")
            source_folder = folder_of(relative)
            in_module = (component_of(source_folder, MODULE_FOLDERS)
                         and relative.as_posix() not in PROGRAM_SIDE)
            if (in_module and name.startswith("runtime/") and name not in MODULE_MAY_INCLUDE
                    and (not component_of(target_folder, MODULE_FOLDERS) or name in PROGRAM_SIDE)):
                problems.append(f"{where}: the reader module may not include {name}, a file of the runtime")
            edge = graph_edge(source_folder, target_folder, components) if (root / name).exists() else None
            if edge and edge[0] != edge[1]:
                graph.setdefault(edge[0], set()).add(edge[1])
    cycle = find_cycle(graph)
    if cycle:
        problems.append("include cycle between folders: " + " -> ".join(cycle))
    return problems, graph, platforms


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems, graph, platforms = check(root)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"include layering: {sum(len(t) for t in graph.values())} folder dependencies, no cycle, "
          f"no platform header or file of the {len(platforms)} platform folders in the core, the forms "
          "or the shared player, nothing of the runtime in the reader module")
    return 0


if __name__ == "__main__":
    sys.exit(main())
