#!/usr/bin/env python3
"""The include table: which folder of the tree may include which.

Usage: include_table.py ROOT          check the tree at ROOT; exit 1 listing every crossing
       include_table.py --self-test   check small temporary trees with and without crossings

The game's libraries point down only (app -> scenes -> screens -> gameplay -> services -> sdk ->
engine, and app -> samples -> gameplay/vistrel), and the engine's modules follow the rules their
READMEs state. Tests and benchmarks are not checked: they may reach any library they exercise.
"""
import os
import re
import sys
import tempfile

# Top-level folders and what each may include besides itself.
LAYERS = {
    "engine": set(),
    "sdk": {"engine"},
    "services": {"sdk", "engine"},
    "gameplay": {"services", "sdk", "engine"},
    "screens": {"gameplay", "services", "sdk", "engine"},
    "scenes": {"screens", "gameplay", "services", "sdk", "engine"},
    "samples": {"gameplay", "engine"},
    "app": {"samples", "scenes", "screens", "gameplay", "services", "sdk", "engine"},
}

# Engine modules and the other modules each may include (engine/<module>/README.md).
ENGINE_MODULES = {
    "core": set(),
    "prefs": {"core"},
    "assets": {"core"},
    "tween": {"core"},
    "input": {"core", "assets"},
    "physics": {"core"},
    "net": {"core"},
    "nav": {"core", "physics"},
    "anim": {"core", "render", "assets"},
    "timeline": {"core", "anim", "assets"},
    "camera": {"core", "input"},
    "ui": {"core", "input", "camera"},
    "audio": {"core", "assets"},
    "render": {"core", "camera", "ui", "physics"},
    "art": {"core", "render", "ui", "audio"},
    "platform": {"core", "prefs", "assets", "tween", "input", "physics", "net", "nav", "anim",
                 "timeline", "camera", "ui", "audio", "render", "art"},
}

# Where a module allows only some headers of another: (module, other) -> the headers.
ENGINE_HEADERS = {
    ("art", "render"): {"engine/render/font.h"},
    ("art", "ui"): {"engine/ui/sprite.h"},
    ("art", "audio"): {"engine/audio/audio_clip.h"},
    ("camera", "input"): {"engine/input/input.h"},
    ("ui", "camera"): {"engine/camera/camera.h"},
}

# Where a folder allows only part of a library (its README): (folder, library) -> header prefixes.
FOLDER_HEADERS = {
    ("samples", "gameplay"): ("gameplay/vistrel/",),
}

# Third-party and internal headers kept inside one module: (pattern, the folder allowed, why).
CONFINED = [
    (re.compile(r"^(bt[A-Z]|Bullet|LinearMath/|BulletCollision/|BulletDynamics/)"), "engine/physics/",
     "Bullet stays inside engine/physics"),
    (re.compile(r"^(Detour|Recast|DetourCrowd)"), "engine/nav/", "Detour stays inside engine/nav"),
    (re.compile(r"^engine/physics/physics_world_impl\.h$"), "engine/physics/",
     "the physics world's internals stay inside engine/physics"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def crossing(path, header):
    """Why `path` (relative, '/'-separated) may not include `header`, or None when it may."""
    for pattern, inside, why in CONFINED:
        if pattern.search(header) and not path.startswith(inside):
            return why
    parts = header.split("/")
    top = path.split("/")[0]
    if len(parts) < 2 or parts[0] not in LAYERS:
        return None  # a third-party or standard header
    target = parts[0]
    if target != top and target not in LAYERS[top]:
        return f"{top}/ may include only {', '.join(sorted(LAYERS[top])) or 'itself'}"
    prefixes = FOLDER_HEADERS.get((top, target))
    if prefixes and not header.startswith(prefixes):
        return f"{top}/ may include only {', '.join(prefixes)} of {target}/"
    if top == "engine" and target == "engine" and len(parts) >= 3:
        module = path.split("/")[1] if path.count("/") >= 2 else None
        other = parts[1]
        if module and module != other:
            if module not in ENGINE_MODULES:
                return f"engine/{module} has no rule in the include table"
            if other not in ENGINE_MODULES[module]:
                allowed = ", ".join(f"engine/{m}" for m in sorted(ENGINE_MODULES[module])) or "nothing else"
                return f"engine/{module} may include only {allowed}"
            headers = ENGINE_HEADERS.get((module, other))
            if headers and header not in headers:
                return f"engine/{module} may include only {', '.join(sorted(headers))} of engine/{other}"
    return None


def check(root):
    """Every crossing under `root` as 'file:line: includes "header": why'."""
    found = []
    for top in sorted(LAYERS):
        base = os.path.join(root, top)
        for folder, _, files in sorted(os.walk(base)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        why = crossing(rel, m.group(2))
                        if why:
                            found.append(f'{rel}:{number}: includes "{m.group(2)}": {why}')
    return found


def self_test():
    """Each case is a tree of one file with one include; the checker must flag exactly the crossings."""
    cases = [
        # (file, include, crossing expected)
        ("gameplay/a.cpp", "services/game_port.h", False),
        ("gameplay/audio/a.cpp", "gameplay/ui_port.h", False),
        ("services/a.cpp", "gameplay/game_controller1.h", True),
        ("gameplay/a.cpp", "screens/ui_manager.h", True),
        ("screens/a.cpp", "scenes/game_scene.h", True),
        ("scenes/a.cpp", "screens/ui_manager.h", False),
        ("scenes/a.cpp", "samples/escape.h", True),
        ("samples/a.cpp", "gameplay/vistrel/field_of_view.h", False),
        ("samples/a.cpp", "gameplay/game_controller1.h", True),
        ("samples/a.cpp", "scenes/game_scene.h", True),
        ("sdk/a.cpp", "services/ads_controller.h", True),
        ("engine/core/a.cpp", "sdk/haptics/haptics.h", True),
        ("engine/core/a.cpp", "engine/ui/canvas.h", True),
        ("engine/nav/a.cpp", "engine/physics/colliders.h", False),
        ("engine/nav/a.cpp", "engine/ui/canvas.h", True),
        ("engine/ui/a.cpp", "engine/camera/camera.h", False),
        ("engine/ui/a.cpp", "engine/camera/virtual_camera.h", True),
        ("engine/art/a.cpp", "engine/render/font.h", False),
        ("engine/art/a.cpp", "engine/render/mesh.h", True),
        ("engine/newmodule/a.cpp", "engine/core/log.h", True),
        ("gameplay/a.cpp", "<btBulletDynamicsCommon.h>", True),
        ("engine/physics/a.cpp", "<btBulletDynamicsCommon.h>", False),
        ("screens/a.cpp", "<DetourCrowd.h>", True),
        ("gameplay/a.cpp", "engine/physics/physics_world_impl.h", True),
        ("app/hideseek/a.cpp", "gameplay/data/asset_check.h", False),
        ("gameplay/a.cpp", "<nlohmann/json.hpp>", False),
    ]
    failures = []
    for path, header, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full))
            text = f"#include {header}\n" if header.startswith("<") else f'#include "{header}"\n'
            with open(full, "w", encoding="utf-8") as f:
                f.write("// a deliberate case\n" + text)
            found = check(root)
            if bool(found) != expected or (expected and not found[0].startswith(f"{path}:2: ")):
                failures.append(f"{path} including {header}: expected {'a crossing' if expected else 'none'}, got {found}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(cases) - len(failures)} of {len(cases)} cases as expected")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = check(argv[1])
    for line in found:
        print(line)
    print(f"{len(found)} include(s) cross the table" if found else "no include crosses the table")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
