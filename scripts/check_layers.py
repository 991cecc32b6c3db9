#!/usr/bin/python3
"""Checks the layering of src/.

usage: check_layers.py LAYERS_FILE SRC_DIR

LAYERS_FILE has one line per library folder, "folder: folder folder ...",
naming the folders it builds on (the build writes it from the same lists
that link the libraries).  Every #include "dir/..." in SRC_DIR/<folder>/
must name the folder itself or one it builds on, and no library code may end
the process: only the fatal-error routine (core/fatal.cpp) and the programs'
entry points (*_main.cpp) call exit.  Prints each fault and exits 1 when
there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]*"')
# exit(), std::exit(), _Exit(), quick_exit(), abort() -- not atexit().
ENDS = re.compile(r'(?<![\w])(?:std::)?(?:_?exit|_Exit|quick_exit|abort)\s*\(')
MAY_END = {os.path.join('core', 'fatal.cpp')}


def read_layers(path):
    uses = {}
    with open(path) as f:
        for line in f:
            if ':' not in line:
                continue
            name, deps = line.split(':', 1)
            uses[name.strip()] = set(deps.split())
    return uses


def strip_comments(line, in_block):
    """The code of a line without // and /* */ comments or string contents."""
    out = []
    i = 0
    while i < len(line):
        if in_block:
            end = line.find('*/', i)
            if end < 0:
                return ''.join(out), True
            i, in_block = end + 2, False
        elif line.startswith('//', i):
            break
        elif line.startswith('/*', i):
            in_block = True
            i += 2
        elif line[i] == '"':
            end = i + 1
            while end < len(line) and line[end] != '"':
                end += 2 if line[end] == '\\' else 1
            out.append('""')
            i = end + 1
        else:
            out.append(line[i])
            i += 1
    return ''.join(out), in_block


def check(layers_path, src):
    uses = read_layers(layers_path)
    faults = []
    for folder in sorted(os.listdir(src)):
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue
        if folder not in uses:
            faults.append('%s/: a folder the build does not know' % folder)
            continue
        allowed = uses[folder] | {folder}
        for name in sorted(os.listdir(top)):
            if not name.endswith(('.cpp', '.h')):
                continue
            rel = os.path.join(folder, name)
            in_block = False
            with open(os.path.join(top, name), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m and m.group(1) not in allowed:
                        faults.append('%s:%d: includes "%s/..." but %s/ does not build on %s/'
                                      % (rel, number, m.group(1), folder, m.group(1)))
                    code, in_block = strip_comments(line, in_block)
                    if ENDS.search(code) and rel not in MAY_END and not name.endswith('_main.cpp'):
                        faults.append('%s:%d: library code ends the process (report to the caller or '
                                      'call ProgError)' % (rel, number))
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    faults = check(sys.argv[1], sys.argv[2])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
