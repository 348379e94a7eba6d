#!/usr/bin/env bash
# Fails when a folder under src/ includes or links a folder its row in the README's "Layout"
# table does not allow, includes another folder without linking its library itself, or, being
# pure, includes platform headers beyond the event and key types. The table is the only copy of
# the rules, so the README and this check cannot drift apart.
# Usage: scripts/check-layers.sh [repository root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

exec python3 - "$root" <<'PYTHON'
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
readme = root / "README.md"
src = root / "src"

PURE_HEADERS = {"events.hpp", "keys.hpp"}
PURE_MARKER = re.compile(r"^//\s*layer:\s*pure\s*$", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
LINK = re.compile(r"\bkorvalen_([a-z0-9_]+)\b")
SOURCE_SUFFIXES = {".cpp", ".hpp", ".h", ".cc", ".inl"}

problems = []


def read_table():
    """Rows of the Layout table: folder -> (folders it may use, pure?)."""
    text = readme.read_text(encoding="utf-8")
    match = re.search(r"^## Layout\n(.*?)(?=^## |\Z)", text, re.MULTILINE | re.DOTALL)
    if not match:
        sys.exit(f"check-layers: no \"## Layout\" section in {readme}")
    rows = {}
    for line in match.group(1).splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        row = re.fullmatch(r"`src/([a-z0-9_]+)`", cells[0]) if cells else None
        if not row:
            continue
        if len(cells) != 4:
            sys.exit(f"check-layers: README Layout row needs 4 cells: {line}")
        uses = {name for name in re.split(r"[,\s]+", cells[2]) if name not in ("", "—", "-")}
        rows[row.group(1)] = (uses, cells[3] == "events, keys")
    if not rows:
        sys.exit("check-layers: the README Layout table has no `src/...` rows")
    return rows


def linked_folders(folder, table):
    cmake = src / folder / "CMakeLists.txt"
    if not cmake.exists():
        return set()
    text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
    return {name for name in LINK.findall(text) if name in table and name != folder}


def check_file(path, folder, table, used):
    uses, pure_folder = table[folder]
    text = path.read_text(encoding="utf-8", errors="replace")
    pure = pure_folder or PURE_MARKER.search(text) is not None
    where_base = path.relative_to(root)
    for match in INCLUDE.finditer(text):
        header = match.group(2)
        line = text.count("\n", 0, match.start()) + 1
        where = f"{where_base}:{line}"
        if header.startswith("SDL") and folder != "platform":
            problems.append(f"{where}: includes {header}; only platform includes SDL")
            continue
        other, _, rest = header.partition("/")
        if match.group(1) != '"' or not rest or other not in table or other == folder:
            continue
        used.add(other)
        if other not in uses and other != "platform":
            problems.append(f"{where}: includes {header}; {folder} may not use {other}")
        elif other == "platform" and folder != "platform" and pure and rest not in PURE_HEADERS:
            problems.append(f"{where}: includes {header}; pure code includes only "
                            "platform/events.hpp and platform/keys.hpp")


def main():
    table = read_table()
    for folder, (uses, _) in table.items():
        unknown = uses - table.keys()
        if unknown:
            problems.append(f"README Layout: src/{folder} may use unknown folders: "
                            + ", ".join(sorted(unknown)))
    checked = 0
    for directory in sorted(p for p in src.iterdir() if p.is_dir()):
        folder = directory.name
        if folder not in table:
            problems.append(f"src/{folder}: no row in the README Layout table")
            continue
        used = set()
        for path in sorted(directory.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                check_file(path, folder, table, used)
                checked += 1
        linked = linked_folders(folder, table)
        allowed = table[folder][0] | ({"platform"} if folder != "platform" else set())
        for other in sorted(used - linked):
            problems.append(f"src/{folder}/CMakeLists.txt: includes {other}/ headers but does "
                            f"not link korvalen_{other}")
        for other in sorted(linked - allowed):
            problems.append(f"src/{folder}/CMakeLists.txt: links korvalen_{other}; {folder} "
                            f"may not use {other}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} violation(s) of the README Layout table")
        return 1
    print(f"check-layers: {checked} files under src/ follow the README Layout table")
    return 0


sys.exit(main())
PYTHON
