#!/usr/bin/env python3
"""Generates the class tables of registry/ from two checked-in data files.

registry/class-tree.tsv holds every class of the system, one a line, in
depth-first order from KxObject with each class's children in byte order of
their names; registry/allocator-names.tsv holds the (class or scope name,
allocator slot) pairs that the entry applies to the class tree. From them this
script writes registry/KxClassTable.cpp and registry/KxAllocatorNameList.cpp.
The build uses only the generated files; run the script after editing a data
file.

With --listing FILE the data files are first rebuilt from a text file that
holds the class-tree listing (lines "- Under `Parent` (flags) (n): `child`,
...") and the slot table (a Markdown table headed "| Slot | Names |"). The
listing is checked for consistency before anything is written.

With --check nothing is written: the script fails when a generated file does
not match its data file (the build's tests run it so).

Usage: gen_class_table.py [--listing FILE | --check] [--root REPO]
"""

import argparse
import re
import sys
from pathlib import Path

TREE_DATA = "registry/class-tree.tsv"
NAMES_DATA = "registry/allocator-names.tsv"
TREE_CPP = "registry/KxClassTable.cpp"
NAMES_CPP = "registry/KxAllocatorNameList.cpp"
SCRIPT = "tools/gen_class_table.py"

FLAG_BITS = {"abstract": 1, "hidden": 2}
SET_TAGS = {"QK set": "QK", "VX set": "VX"}
NO_VALUE = "-"

CLASS_REF = re.compile(r"`([^`]+)`(?: \(([^)]*)\))?")
ITEM = re.compile(
    r"^- Under (?P<cls>`[^`]+`(?: \([^)]*\))?)"
    r"(?:, itself under (?P<up>`[^`]+`(?: \([^)]*\))?))?"
    r" \((?P<count>\d+)\): (?P<children>.*)\.$")
SLOT_ROW = re.compile(r'^\| (\d+) \("[A-Z_]+"\) \| (.*) \|$')


class ListingError(Exception):
    pass


class ClassRef:
    """A class named in the listing: its name, flag value and set tag."""

    def __init__(self, name, annotations):
        self.name = name
        self.flags = 0
        self.set = NO_VALUE
        for word in filter(None, (w.strip() for w in (annotations or "").split(","))):
            if word in FLAG_BITS:
                self.flags |= FLAG_BITS[word]
            elif word in SET_TAGS:
                self.set = SET_TAGS[word]
            else:
                raise ListingError(f"unknown annotation '{word}' on {name}")

    @property
    def key(self):
        return (self.name, self.set)


def parse_ref(text):
    match = CLASS_REF.fullmatch(text)
    if not match:
        raise ListingError(f"not a class reference: {text}")
    return ClassRef(match.group(1), match.group(2))


def key_text(key):
    name, tag = key
    return name if tag == NO_VALUE else f"{name}@{tag}"


class ClassRow:
    """One line of the class-tree data file."""

    def __init__(self, name, parent, flags, tag):
        self.name = name
        self.parent = parent  # key of the parent, or None for the root
        self.flags = flags
        self.set = tag

    @property
    def key(self):
        return (self.name, self.set)


def byte_order(key):
    name, tag = key
    return (name.encode(), tag != "QK")


def check_tree(rows):
    """Checks that rows form one tree in depth-first, byte-ordered form."""
    keys = [row.key for row in rows]
    if len(set(keys)) != len(keys):
        raise ListingError("a class is listed twice")
    if rows[0].parent is not None or any(r.parent is None for r in rows[1:]):
        raise ListingError("the first class must be the only root")
    position = {key: index for index, key in enumerate(keys)}
    children = {key: [] for key in keys}
    for row in rows[1:]:
        if row.parent not in position or position[row.parent] >= position[row.key]:
            raise ListingError(f"{key_text(row.key)} comes before its parent")
        children[row.parent].append(row.key)
    for key, kids in children.items():
        if kids != sorted(kids, key=byte_order):
            raise ListingError(f"children of {key_text(key)} are not in byte order")
    order = []
    stack = [keys[0]]
    while stack:
        key = stack.pop()
        order.append(key)
        stack.extend(reversed(children[key]))
    if order != keys:
        raise ListingError("classes are not in depth-first order")


def names_parent(text, parent_key):
    """Whether an item's "itself under" reference names the recorded parent.

    The reference carries no flags, and a set tag only where it is needed."""
    if text is None:
        return False
    up = parse_ref(text)
    return up.name == parent_key[0] and up.set in (NO_VALUE, parent_key[1])


def parse_tree_listing(lines):
    """Returns the class rows of the listing in depth-first order."""
    items = [ITEM.match(line) for line in lines if line.startswith("- Under `")]
    if not items:
        raise ListingError("no class-tree listing found")
    if not all(items):
        raise ListingError("malformed class-tree item")
    refs = {}
    parents = {}
    children = {}
    item_order = []
    for item in items:
        cls = parse_ref(item.group("cls"))
        kids = [ClassRef(n, a) for n, a in CLASS_REF.findall(item.group("children"))]
        if len(kids) != int(item.group("count")):
            raise ListingError(f"{key_text(cls.key)}: count differs from its children")
        if item_order:
            if cls.key not in refs:
                raise ListingError(f"{key_text(cls.key)} has an item but no parent")
            if refs[cls.key].flags != cls.flags:
                raise ListingError(f"{key_text(cls.key)}: flags differ between items")
            if not names_parent(item.group("up"), parents[cls.key]):
                raise ListingError(f"{key_text(cls.key)}: parent differs between items")
        else:
            refs[cls.key] = cls
            parents[cls.key] = None
        if cls.key in children:
            raise ListingError(f"{key_text(cls.key)} has two items")
        item_order.append(cls.key)
        children[cls.key] = []
        for kid in kids:
            if kid.key in refs:
                raise ListingError(f"{key_text(kid.key)} is listed twice")
            refs[kid.key] = kid
            parents[kid.key] = cls.key
            children[cls.key].append(kid.key)
    rows = []
    stack = [item_order[0]]
    while stack:
        key = stack.pop()
        ref = refs[key]
        rows.append(ClassRow(ref.name, parents[key], ref.flags, ref.set))
        stack.extend(reversed(children.get(key, [])))
    if [r.key for r in rows if r.key in children] != item_order:
        raise ListingError("items are not in depth-first order")
    check_tree(rows)
    return rows


def parse_slot_listing(lines):
    """Returns the (name, slot) pairs of the slot table in table order."""
    try:
        start = lines.index("| Slot | Names |")
    except ValueError:
        raise ListingError("no slot table found") from None
    pairs = []
    for line in lines[start + 2:]:
        match = SLOT_ROW.match(line)
        if not match:
            break
        slot = int(match.group(1))
        for name, note in CLASS_REF.findall(match.group(2)):
            if note not in ("", "again"):
                raise ListingError(f"unknown note '{note}' on {name}")
            pairs.append((name, slot))
    if not pairs:
        raise ListingError("the slot table is empty")
    return pairs


TREE_HEADER = """\
# The class tree: one class a line, depth-first from KxObject, each class's
# children in byte order of their names (the QK set's copy of a name that both
# episode sets define comes before the VX set's).
# Columns (tab-separated): name, parent, flags, set.
#   parent: the parent's name, with "@QK" or "@VX" when the name occurs twice;
#           "-" for the root.
#   flags:  0, or 1 abstract, 2 hidden, 3 both.
#   set:    QK or VX for a name that occurs twice, "-" otherwise.
# Edit it, then run tools/gen_class_table.py to regenerate registry/KxClassTable.cpp.
"""

NAMES_HEADER = """\
# Allocator slots by class or scope name, in the order the entry adds them.
# Columns (tab-separated): name, slot. The first entry of a name wins.
# Edit it, then run tools/gen_class_table.py to regenerate
# registry/KxAllocatorNameList.cpp.
"""


def write_tree_data(path, rows):
    lines = [TREE_HEADER]
    for row in rows:
        parent = NO_VALUE if row.parent is None else key_text(row.parent)
        lines.append(f"{row.name}\t{parent}\t{row.flags}\t{row.set}\n")
    path.write_text("".join(lines))


def write_names_data(path, pairs):
    path.write_text(NAMES_HEADER + "".join(f"{n}\t{s}\n" for n, s in pairs))


def data_lines(path):
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if line and not line.startswith("#"):
            yield number, line.split("\t")


def read_tree_data(path):
    rows = []
    for number, fields in data_lines(path):
        if len(fields) != 4 or fields[2] not in ("0", "1", "2", "3"):
            raise ListingError(f"{path}:{number}: malformed line")
        name, parent, flags, tag = fields
        if tag not in (NO_VALUE, "QK", "VX"):
            raise ListingError(f"{path}:{number}: unknown set '{tag}'")
        parent_key = None
        if parent != NO_VALUE:
            parent_name, _, parent_tag = parent.partition("@")
            parent_key = (parent_name, parent_tag or NO_VALUE)
        rows.append(ClassRow(name, parent_key, int(flags), tag))
    check_tree(rows)
    return rows


def read_names_data(path):
    pairs = []
    for number, fields in data_lines(path):
        if len(fields) != 2 or not fields[1].isdigit() or int(fields[1]) > 63:
            raise ListingError(f"{path}:{number}: malformed line")
        pairs.append((fields[0], int(fields[1])))
    return pairs


GENERATED = f"// Generated by {SCRIPT} from {{source}}; do not edit.\n"

SET_NAMES = {NO_VALUE: "None", "QK": "QK", "VX": "VX"}


def vx_copy_symbol(name):
    return "kVxCopyOf_" + re.sub(r"\W", "_", name)


def tree_cpp(rows):
    index = {row.key: i for i, row in enumerate(rows)}
    out = [GENERATED.format(source=TREE_DATA),
           '#include "registry/KxClassTable.h"\n\n',
           "namespace {\n",
           "// The VX set's copies of the names that both sets define get storage of\n",
           "// their own: a record's name pointer tells the two copies apart.\n"]
    for row in rows:
        if row.set == "VX":
            out.append(f'constexpr char {vx_copy_symbol(row.name)}[] = "{row.name}";\n')
    out.append("}  // namespace\n\n")
    out.append(f"constinit const KxClassTableEntry kxClassTable[{len(rows)}] = {{\n")
    for i, row in enumerate(rows):
        name = vx_copy_symbol(row.name) if row.set == "VX" else f'"{row.name}"'
        parent = -1 if row.parent is None else index[row.parent]
        out.append(f"    {{{name}, {parent}, {row.flags}, KxClassSet::{SET_NAMES[row.set]}}},"
                   f"  // {i}\n")
    out.append("};\n")
    return "".join(out)


def names_cpp(pairs):
    out = [GENERATED.format(source=NAMES_DATA),
           '#include "registry/KxAllocatorNameList.h"\n\n',
           f"constinit const KxAllocatorNameAssignment kxAllocatorNameList[{len(pairs)}] = {{\n"]
    out.extend(f'    {{"{name}", {slot}}},\n' for name, slot in pairs)
    out.append("};\n")
    return "".join(out)


def emit(path, text, check):
    """Writes a generated file, or with check only reports whether it is current."""
    if not check:
        path.write_text(text)
        return True
    if path.exists() and path.read_text() == text:
        return True
    print(f"gen_class_table: {path} is out of date; run {SCRIPT}", file=sys.stderr)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--listing", type=Path,
                      help="rebuild the data files from this class-tree listing first")
    mode.add_argument("--check", action="store_true",
                      help="write nothing; fail when a generated file is out of date")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="repository root (default: the script's parent folder)")
    args = parser.parse_args()
    try:
        if args.listing:
            lines = args.listing.read_text(encoding="utf-8").splitlines()
            write_tree_data(args.root / TREE_DATA, parse_tree_listing(lines))
            write_names_data(args.root / NAMES_DATA, parse_slot_listing(lines))
        tree = tree_cpp(read_tree_data(args.root / TREE_DATA))
        names = names_cpp(read_names_data(args.root / NAMES_DATA))
    except (ListingError, OSError) as error:
        print(f"gen_class_table: {error}", file=sys.stderr)
        return 1
    current = [emit(args.root / TREE_CPP, tree, args.check),
               emit(args.root / NAMES_CPP, names, args.check)]
    return 0 if all(current) else 1


if __name__ == "__main__":
    sys.exit(main())
