#!/usr/bin/python3
"""Checks the layering of src/.

usage: check_layers.py LAYERS_FILE SRC_DIR

LAYERS_FILE has one line per library folder, "folder: folder folder ...",
naming the folders it builds on (the build writes it from the same lists
that link the libraries).  Every #include "dir/..." in SRC_DIR/<folder>/
must name the folder itself or one it builds on.  A folder may be divided
into rooms, subfolders each with a README.md of one line saying what it
holds; LAYERS_FILE has a line "folder/room: folder/room ..." for each,
naming the rooms below it, and a file of a room includes headers of its own
room and of the rooms below only (KNOWN_UPWARD lists the includes not yet
untangled; one no longer there is reported, to be taken off the list).  Files directly in a divided folder are new ones not yet given
a room, and are not checked among the rooms.  No library code may end
the process: only the fatal-error routine (core/fatal.cpp) and the programs'
entry points (*_main.cpp) call exit.  A global (declared `extern` in a
header of a folder) is written only from its own folder: elsewhere it is
read, or changed through its folder's functions.  The top of the program
(shell/ and the entry points) sets the option values up, and may write any.
Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/[^"]*"')
INCLUDE_PATH = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# exit(), std::exit(), _Exit(), quick_exit(), abort() -- not atexit().
ENDS = re.compile(r'(?<![\w])(?:std::)?(?:_?exit|_Exit|quick_exit|abort)\s*\(')
MAY_END = {os.path.join('core', 'fatal.cpp')}


# Includes of a room's file that go up to a higher room, left until the code
# is untangled: file -> {header: why}.
SESSION = 'editor/session/session.h'
REACHES_SESSION = 'reaches the session edited (Ses(), Lv()) instead of taking the level and selection it works on'
KNOWN_UPWARD = {
    # Operations that still reach the session, open a dialog or open a change.
    'editor/ops/checker.cpp': {SESSION: REACHES_SESSION},
    'editor/ops/constructors.cpp': {SESSION: REACHES_SESSION},
    'editor/ops/insert_cmd.cpp': {SESSION: REACHES_SESSION + ', and the pointer',
                                  'editor/dialogs/numbers.h': 'asks for the two Vertices of a new LineDef',
                                  'editor/view/mapview.h': 'reads the map point under the pointer'},
    'editor/ops/objects.cpp': {SESSION: REACHES_SESSION},
}


def read_layers(path):
    """Folders -> the folders they build on; rooms ("folder/room") -> the rooms below."""
    uses, rooms = {}, {}
    with open(path) as f:
        for line in f:
            if ':' not in line:
                continue
            name, deps = line.split(':', 1)
            (rooms if '/' in name else uses)[name.strip()] = set(deps.split())
    return uses, rooms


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


EXTERN = re.compile(r'^\s*extern\s+(?!"C")([^;()]*?)\s*;')
EXTERN_FUNCPTR = re.compile(r'^\s*extern\s+[^;]*\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\(')
MAY_WRITE_ANY = {'shell'}


def source_files(src):
    """(folder, name, path) of each source file, those of the folder's rooms too
    (name is then "room/file")."""
    for folder in sorted(os.listdir(src)):
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue
        for entry in sorted(os.listdir(top)):
            if os.path.isdir(os.path.join(top, entry)):
                for name in sorted(os.listdir(os.path.join(top, entry))):
                    if name.endswith(('.cpp', '.h')):
                        yield folder, entry + '/' + name, os.path.join(top, entry, name)
            elif entry.endswith(('.cpp', '.h')):
                yield folder, entry, os.path.join(top, entry)


def check_rooms(src, uses, rooms):
    """Every subfolder of a folder is a room the build knows, saying in one
    line what it holds; a room's files include nothing of a room above."""
    faults = []
    for folder in sorted(uses):
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue
        for entry in sorted(os.listdir(top)):
            room = folder + '/' + entry
            if not os.path.isdir(os.path.join(top, entry)):
                continue
            if room not in rooms:
                faults.append('%s/: a room the build does not know' % room)
                continue
            readme = os.path.join(top, entry, 'README.md')
            lines = []
            if os.path.isfile(readme):
                with open(readme, encoding='utf-8', errors='replace') as f:
                    lines = [l for l in f.read().splitlines() if l.strip()]
            if len(lines) != 1:
                faults.append('%s/: no README.md of one line saying what the room holds' % room)
    used = set()
    for folder, name, path in source_files(src):
        if '/' not in name:
            continue
        room = folder + '/' + name.split('/')[0]
        if room not in rooms:
            continue
        allowed = rooms[room] | {room}
        rel = os.path.join(folder, name)
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_PATH.match(line)
                if not m:
                    continue
                header = m.group(1)
                target = '/'.join(header.split('/')[:2])
                if target in rooms and target not in allowed:
                    if header in KNOWN_UPWARD.get(rel, {}):
                        used.add((rel, header))
                    else:
                        faults.append('%s:%d: includes "%s" but the room %s/ lies below %s/'
                                      % (rel, number, header, room, target))
    # An exception untangled is taken off the list, so that the list says
    # what is left.
    for rel, headers in sorted(KNOWN_UPWARD.items()):
        for header in sorted(headers):
            if (rel, header) not in used and os.path.isfile(os.path.join(src, rel)):
                faults.append('%s: no longer includes "%s": take it off KNOWN_UPWARD' % (rel, header))
    return faults


def owned_globals(src):
    """The globals declared extern in the headers of each folder: name -> folder."""
    owner = {}
    for folder, name, path in source_files(src):
        if not name.endswith('.h'):
            continue
        with open(path, encoding='utf-8', errors='replace') as f:
            for line in f:
                m = EXTERN_FUNCPTR.match(line)
                if m:
                    owner[m.group(1)] = folder
                    continue
                m = EXTERN.match(line)
                if m:
                    for part in m.group(1).split(','):
                        w = re.findall(r'([A-Za-z_]\w*)\s*(?:\[[^\]]*\])*\s*$', part.strip())
                        if w:
                            owner[w[-1]] = folder
    return owner


def check_writes(src):
    owner = owned_globals(src)
    if not owner:
        return []
    names = '|'.join(map(re.escape, sorted(owner)))
    chain = r'((?:\s*(?:\.|->)\s*\w+|\s*\[[^\]]*\])*)'
    write = re.compile(r'(?<![\w.>:])(%s)%s\s*(?:[-+*/%%|&^]|<<|>>)?=(?!=)|(?:\+\+|--)\s*(%s)\b'
                       r'|(?<![\w.>:])(%s)%s\s*(?:\+\+|--)' % (names, chain, names, names, chain))
    faults = []
    for folder, name, path in source_files(src):
        if folder in MAY_WRITE_ANY or name.endswith('_main.cpp'):
            continue
        in_block = False
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                code, in_block = strip_comments(line, in_block)
                for m in write.finditer(code):
                    g = m.group(1) or m.group(3) or m.group(4)
                    if owner[g] != folder:
                        faults.append('%s:%d: writes %s, a global of %s/ (change it through %s/)'
                                      % (os.path.join(folder, name), number, g, owner[g], owner[g]))
    return faults


def check(layers_path, src):
    uses, rooms = read_layers(layers_path)
    faults = check_writes(src)
    for folder in sorted(os.listdir(src)):
        if os.path.isdir(os.path.join(src, folder)) and folder not in uses:
            faults.append('%s/: a folder the build does not know' % folder)
    faults += check_rooms(src, uses, rooms)
    for folder, name, path in source_files(src):
        if folder not in uses:
            continue
        allowed = uses[folder] | {folder}
        rel = os.path.join(folder, name)
        in_block = False
        with open(path, encoding='utf-8', errors='replace') as f:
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
