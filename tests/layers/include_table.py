#!/usr/bin/env python3
"""The include table: which folder of the tree may include, declare or call by name which.

Usage: include_table.py ROOT          check the tree at ROOT; exit 1 listing every crossing
       include_table.py --self-test   check small temporary trees with and without crossings

The game's libraries point down only (app -> scenes -> screens -> gameplay -> services -> sdk ->
engine, and app -> samples -> gameplay/vistrel), and the engine's modules follow the rules their
READMEs state. An include is judged where the compiler finds it (beside the file first, '..' taken
out), so a relative path cannot walk round the table. A library also may not reach up without an
include: an `extern` or forward declaration of a name only a higher library defines, or a call by
name (SendMessage, Invoke, CallMethod, ...) of a method only a higher library registers, is a
crossing too. The platform's libraries (Bullet, Detour, SDL, SQLite, curl, GL) stay inside the
engine modules that wrap them. The build runs this check before it compiles anything; tests and
benchmarks are not checked: they may reach any library they exercise.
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

# Third-party and internal headers kept inside the modules that wrap them: (pattern, the folders
# allowed, why).
CONFINED = [
    (re.compile(r"^(bt[A-Z]|Bullet|LinearMath/|BulletCollision/|BulletDynamics/)"), ("engine/physics/",),
     "Bullet stays inside engine/physics"),
    (re.compile(r"^(Detour|Recast|DetourCrowd)"), ("engine/nav/",), "Detour stays inside engine/nav"),
    (re.compile(r"^engine/physics/physics_world_impl\.h$"), ("engine/physics/",),
     "the physics world's internals stay inside engine/physics"),
    (re.compile(r"^SDL2?/|^SDL[_.]"), ("engine/platform/",), "SDL stays inside engine/platform"),
    (re.compile(r"^sqlite3"), ("engine/prefs/",), "SQLite stays inside engine/prefs"),
    (re.compile(r"^curl/"), ("engine/net/",), "curl stays inside engine/net"),
    (re.compile(r"^unicode/"), ("engine/core/culture_icu.cpp",), "ICU stays inside engine/core/culture_icu.cpp"),
    (re.compile(r"^(GL/|GLES\d*/|epoxy/|EGL/|KHR/)"), ("engine/render/gl/", "engine/platform/"),
     "GL stays inside engine/render/gl and the window of engine/platform"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")

# Declarations that name another library's things without including it: an `extern` declaration
# and a forward declaration of a class.
EXTERN = re.compile(r'^\s*extern\s+(?:"C"\s+)?([^;{]*);')
FORWARD = re.compile(r'^(?:class|struct|union)\s+(\w+)\s*;')  # at namespace scope
# What a library owns: the classes it defines, and the functions it defines or declares.
DEFINES_TYPE = re.compile(r'\b(?:class|struct|union|enum(?:\s+class)?)\s+(?:\w+::)*(\w+)\s*(?:final\s*)?[:{]')
DEFINES_FUNCTION = re.compile(r'^[A-Za-z_][\w:<>,\s\*&]*?\b(?:\w+::)*(\w+)\s*\([^;]*\)\s*(?:const\s*)?(?:noexcept\s*)?[{;]')
# Methods registered to be called by name, and the calls that reach them by a literal name.
REGISTERS = re.compile(r'MethodRegistry::Add(?:Routine)?\s*(?:<[^>]*>)?\s*\(\s*(?:typeid\([^)]*\)\s*,\s*)?"(\w+)"')
BY_NAME = re.compile(r'\b(?:SendMessage|CallMethod|Invoke|InvokeRepeating|CancelInvoke|IsInvoking|StartCoroutine)\s*\((?:[^"()]*,\s*)?"(\w+)"')
KEYWORDS = {"const", "char", "int", "float", "double", "bool", "void", "long", "short", "unsigned",
            "signed", "auto", "static", "inline", "constexpr", "volatile", "std", "size_t", "C"}


def resolve(path, header, quoted, exists):
    """The tree path `header` names when included from `path`, as the compiler finds it: a quoted
    include first beside the including file, then from the root. Lexically normalised, so
    '../screens/a.h' and 'gameplay/../screens/a.h' both name 'screens/a.h'; a path that leaves the
    tree starts with '../'."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(path), header)).replace(os.sep, "/")
        if not beside.startswith("../") and exists(beside):
            return beside
    return os.path.normpath(header).replace(os.sep, "/")


def allowed_layers(top):
    return LAYERS[top] | {top}


def crossing(path, header, resolved=None):
    """Why `path` (relative, '/'-separated) may not include `header` (found at `resolved`), or None
    when it may."""
    resolved = resolved or os.path.normpath(header).replace(os.sep, "/")
    for pattern, inside, why in CONFINED:
        if (pattern.search(header) or pattern.search(resolved)) and not path.startswith(inside):
            return why
    if resolved.startswith("../") or resolved == "..":
        return "the include leaves the source tree"
    parts = resolved.split("/")
    top = path.split("/")[0]
    if len(parts) < 2 or parts[0] not in LAYERS:
        return None  # a third-party or standard header
    target = parts[0]
    if target != top and target not in LAYERS[top]:
        return f"{top}/ may include only {', '.join(sorted(LAYERS[top])) or 'itself'}"
    prefixes = FOLDER_HEADERS.get((top, target))
    if prefixes and not resolved.startswith(prefixes):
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
            if headers and resolved not in headers:
                return f"engine/{module} may include only {', '.join(sorted(headers))} of engine/{other}"
    return None


def sources(root):
    """(tree path, lines) of every source file of the checked libraries."""
    for top in sorted(LAYERS):
        base = os.path.join(root, top)
        for folder, _, files in sorted(os.walk(base)):
            for name in sorted(files):
                if name.endswith(SOURCES):
                    full = os.path.join(folder, name)
                    rel = os.path.relpath(full, root).replace(os.sep, "/")
                    with open(full, encoding="utf-8", errors="replace") as f:
                        yield rel, f.read().splitlines()


def owners(files):
    """name -> the libraries that define it (types and functions), and name -> the libraries that
    register it as a method callable by name."""
    defined, registered = {}, {}
    for rel, lines in files:
        top = rel.split("/")[0]
        for line in lines:
            for m in DEFINES_TYPE.finditer(line):
                defined.setdefault(m.group(1), set()).add(top)
            m = DEFINES_FUNCTION.match(line)
            if m and not line.lstrip().startswith(("return", "else", "if", "for", "while", "#", "extern")):
                defined.setdefault(m.group(1), set()).add(top)
            for m in REGISTERS.finditer(line):
                registered.setdefault(m.group(1), set()).add(top)
    return defined, registered


def reaches_up(top, libraries):
    """True when every library of `libraries` is one that `top` may not include."""
    return bool(libraries) and not (libraries & allowed_layers(top))


def check(root):
    """Every crossing under `root` as 'file:line: ...: why'."""
    files = list(sources(root))
    paths = {rel for rel, _ in files}
    exists = lambda rel: rel in paths or os.path.exists(os.path.join(root, rel))
    defined, registered = owners(files)
    found = []
    for rel, lines in files:
        top = rel.split("/")[0]
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if m:
                header = m.group(2)
                why = crossing(rel, header, resolve(rel, header, m.group(1) == '"', exists))
                if why:
                    found.append(f'{rel}:{number}: includes "{header}": {why}')
                continue
            declared = []
            m = EXTERN.match(line)
            if m:
                declared = [w for w in re.findall(r"[A-Za-z_]\w*", m.group(1)) if w not in KEYWORDS]
            m = FORWARD.match(line)
            if m:
                declared = [m.group(1)]
            for name in declared:
                if reaches_up(top, defined.get(name, set())):
                    libs = ", ".join(sorted(defined[name]))
                    found.append(f"{rel}:{number}: declares {name} of {libs}/: "
                                 f"{top}/ may use only {', '.join(sorted(LAYERS[top])) or 'itself'}")
            for m in BY_NAME.finditer(line):
                name = m.group(1)
                if reaches_up(top, registered.get(name, set())):
                    libs = ", ".join(sorted(registered[name]))
                    found.append(f'{rel}:{number}: calls "{name}" by name, registered only in {libs}/: '
                                 f"{top}/ may reach only {', '.join(sorted(LAYERS[top])) or 'itself'}")
    return found


def self_test():
    """Each case is a small tree; the checker must flag exactly the crossings the case names."""
    include_cases = [
        # (file, include, crossing expected): a tree of that one file (and the header it names)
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
        ("engine/core/culture_icu.cpp", "<unicode/locid.h>", False),
        ("engine/core/culture.cpp", "<unicode/locid.h>", True),
        ("screens/a.cpp", "<unicode/dcfmtsym.h>", True),
        # The include as the compiler finds it: beside the file first, then from the root, with
        # '..' taken out before the table is asked.
        ("gameplay/a.cpp", "../screens/ui_manager.h", True),
        ("gameplay/a.cpp", "gameplay/../screens/ui_manager.h", True),
        ("gameplay/audio/a.cpp", "gameplay/audio/../../screens/ui_manager.h", True),
        ("gameplay/audio/a.cpp", "../ui_port.h", False),
        ("screens/a.cpp", "<gameplay/../scenes/game_scene.h>", True),
        ("engine/core/a.cpp", "../ui/canvas.h", True),
        ("engine/core/a.cpp", "../../../outside.h", True),
        # The platform's own libraries stay inside the engine modules that wrap them.
        ("screens/a.cpp", "<SDL2/SDL.h>", True),
        ("engine/platform/a.cpp", "<SDL2/SDL.h>", False),
        ("gameplay/a.cpp", "<sqlite3.h>", True),
        ("engine/prefs/a.cpp", "<sqlite3.h>", False),
        ("services/a.cpp", "<curl/curl.h>", True),
        ("engine/net/a.cpp", "<curl/curl.h>", False),
        ("engine/ui/a.cpp", "<epoxy/gl.h>", True),
        ("engine/render/gl/a.cpp", "<epoxy/gl.h>", False),
        ("engine/platform/a.cpp", "<epoxy/gl.h>", False),
    ]
    cases = []
    for path, header, expected in include_cases:
        text = f"#include {header}\n" if header.startswith("<") else f'#include "{header}"\n'
        files = {path: "// a deliberate case\n" + text}
        if not header.startswith("<"):
            # The header where the compiler would find it: from the root, or else beside the file.
            named = os.path.normpath(header).replace(os.sep, "/")
            if named.startswith("../"):
                named = resolve(path, header, True, lambda rel: True)
            if not named.startswith("../"):
                files.setdefault(named, "// the header it names\n")
        cases.append((f"{path} including {header}", files, [f"{path}:2"] if expected else []))
    # Names of a higher library used without including it: an extern declaration, a forward
    # declaration and a call by name of a method only that library registers.
    screens = {"screens/ui_manager.h": "class UIManager {\n public:\n  void ShowWinPanel();\n};\n",
               "screens/ui_manager.cpp": ('#include "screens/ui_manager.h"\n'
                                          "void ShowWinPanelNow() {}\n"
                                          "HS_METHODS(UIManager) {\n"
                                          '  engine::MethodRegistry::Add("ShowWinPanel", &UIManager::ShowWinPanel);\n'
                                          "}\n"),
               "gameplay/character.h": "class Character {\n public:\n  void Revive();\n};\n",
               "gameplay/character.cpp": ('#include "gameplay/character.h"\n'
                                          'HS_METHODS(Character) { engine::MethodRegistry::Add("Revive", &Character::Revive); }\n')}
    for name, text, expected in [
        ("an extern function of screens", "extern void ShowWinPanelNow();\n", True),
        ("an extern pointer to a type of screens", "extern UIManager* gHub;\n", True),
        ("an extern of its own", 'extern "C" int gameplayCounter;\n', False),
        ("a forward declaration of a type of screens", "class UIManager;\n", True),
        ("a forward declaration of its own type", "class Character;\n", False),
        ("a call by name registered only in screens", 'void F(Object& o) { o.SendMessage("ShowWinPanel"); }\n', True),
        ("a delayed call by name registered only in screens", 'void G() { Invoke("ShowWinPanel", 2.0f); }\n', True),
        ("a call by name through the engine", 'void H(Object& o) { engine::CallMethod(o, "ShowWinPanel"); }\n', True),
        ("a call by name of its own", 'void K(Object& o) { o.SendMessage("Revive"); }\n', False),
    ]:
        files = dict(screens)
        files["gameplay/a.cpp"] = "// a deliberate case\n" + text
        cases.append((f"gameplay: {name}", files, ["gameplay/a.cpp:2"] if expected else []))
    files = dict(screens)
    files["scenes/a.cpp"] = '// a deliberate case\nvoid S(Object& o) { o.SendMessage("Revive"); }\nextern UIManager* gHub;\n'
    cases.append(("scenes reaching down by name and by extern", files, []))

    failures = []
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            found = check(root)
            where = sorted(":".join(line.split(":")[:2]) for line in found)
            if where != sorted(expected):
                failures.append(f"{name}: expected {expected or 'no crossing'}, got {found}")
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
    print(f"{len(found)} crossing(s) of the include table" if found else "nothing crosses the include table")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
