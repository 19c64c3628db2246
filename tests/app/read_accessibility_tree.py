#!/usr/bin/python3
"""Prints, as JSON, what a screen reader finds in the accessibility tree of the program whose
process id is given: for each object its role, name, description, value (when it has one) and
the names of its children.

Exit status 3: no program with that process id is on the accessibility bus yet (the caller
asks again: the registry's list of programs is read once per process)."""

import json
import sys

import pyatspi


def value_of(accessible):
    try:
        return accessible.queryValue().currentValue
    except NotImplementedError:
        return None


def describe(accessible, depth, found):
    if accessible is None or depth > 12:
        return
    children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    found.append({
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "value": value_of(accessible),
        "children": [c.name if c is not None else None for c in children],
    })
    for child in children:
        describe(child, depth + 1, found)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        found = []
        describe(app, 0, found)
        json.dump(found, sys.stdout)
        return 0
    return 3


if __name__ == "__main__":
    sys.exit(main())
