#!/usr/bin/python3
"""Fails when two different types share one name in a linked program, or when
a type's name matches a pattern the program must not hold.

Two classes of the same qualified name in one binary break the one-definition
rule: the linker keeps one copy of their inline members and vtables, and code
built against the other reads the wrong layout. The compiler and the linker say
nothing, so this reads the program's debug information: every class, struct,
union and enumeration defined in a named namespace of ours (wenu and those
inside it), and the file that defines it. One name defined in two files is
reported with both. Types in an anonymous namespace or inside a function have
no linkage and may repeat.

Usage: check-type-names.py [--forbid REGEX]... PROGRAM...
(--forbid Placeholder: the program builds every screen itself and holds no
stand-in for one.)
"""

import argparse
import collections
import os
import re
import subprocess
import sys

DUMP = "llvm-dwarfdump-16"
TYPE_TAGS = {"DW_TAG_class_type", "DW_TAG_structure_type", "DW_TAG_union_type", "DW_TAG_enumeration_type"}
DIE = re.compile(r"^0x[0-9a-f]+:( +)(DW_TAG_\w+|NULL)")
ATTRIBUTE = re.compile(r"^\s+DW_AT_(\w+)\s+\((.*)\)$")


def definitions(program):
    """Maps each qualified type name to the files that define it."""
    # Every namespace named wenu with four levels below it: nested namespaces,
    # their types and those types' own members.
    dump = subprocess.run([DUMP, "--name=wenu", "--show-children", "--recurse-depth=4", program],
                          check=True, capture_output=True, text=True, errors="replace").stdout
    found = collections.defaultdict(set)
    stack = []  # [tag, name, declaration, file] per depth; the wenu namespace at depth 0
    base = None

    def close(entry, depth):
        tag, name, declaration, file = entry
        if tag not in TYPE_TAGS or not name or declaration or not file:
            return
        ancestors = stack[:depth]
        # Only types whose every ancestor is a named namespace have a name of their own.
        if all(a[0] == "DW_TAG_namespace" and a[1] for a in ancestors):
            found["::".join([a[1] for a in ancestors] + [name])].add(os.path.normpath(file))

    def close_from(depth):
        while len(stack) > depth:
            close(stack[-1], len(stack) - 1)
            stack.pop()

    for line in dump.splitlines():
        match = DIE.match(line)
        if match:
            indent, tag = len(match.group(1)), match.group(2)
            if tag == "DW_TAG_namespace" and indent == 1 and base is None:
                base = indent
            if base is None:
                continue
            depth = (indent - base) // 2
            close_from(depth)
            if tag != "NULL":
                stack.append([tag, None, False, None])
            continue
        match = ATTRIBUTE.match(line)
        if match and stack:
            key, value = match.groups()
            if key == "name":
                stack[-1][1] = value.strip('"')
            elif key == "declaration":
                stack[-1][2] = value == "true"
            elif key == "decl_file":
                stack[-1][3] = value.strip('"')
    close_from(0)
    return found


def main(programs, forbidden):
    failed = False
    for program in programs:
        found = definitions(program)
        if len(found) < 100:
            print(f"{program}: only {len(found)} types of ours in its debug information; built without -g?")
            failed = True
            continue
        doubled = {name: files for name, files in found.items() if len(files) > 1}
        for name, files in sorted(doubled.items()):
            print(f"{os.path.basename(program)}: {name} is defined in {len(files)} places:")
            for file in sorted(files):
                print(f"    {file}")
        failed = failed or bool(doubled)
        for pattern in forbidden:
            for name in sorted(n for n in found if re.search(pattern, n)):
                print(f"{os.path.basename(program)}: {name} matches {pattern!r}, defined in {sorted(found[name])[0]}")
                failed = True
        if not failed:
            print(f"{os.path.basename(program)}: {len(found)} type names, each defined once")
    return 1 if failed else 0


if __name__ == "__main__":
    arguments = argparse.ArgumentParser(description="Two types of one name, or a forbidden one, in a program.")
    arguments.add_argument("--forbid", action="append", default=[], metavar="REGEX")
    arguments.add_argument("programs", nargs="+")
    options = arguments.parse_args()
    sys.exit(main(options.programs, options.forbid))
