#!/usr/bin/python3
"""Checks scripts/check_layers.py itself: on a small tree it reports an
include of a folder that is not built on and library code that ends the
process, a global written outside its own folder, an include that goes up
from a room to a higher one, a room the build does not know and a room that
does not say what it holds, and passes what is allowed (an exception listed
among the known upward includes too).

usage: check_layers_test.py SOURCE_DIR
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

LAYERS = ("platform: \ncore: platform\nlevel: core platform\neditor: level core\nshell: editor level core\n"
          "editor/low: \neditor/mid: editor/low\neditor/top: editor/low editor/mid\neditor/bare: editor/low\n")

FILES = {
    'core/fatal.cpp': '#include "platform/p.h"\nvoid End() { std::exit(5); }\n',
    'core/memory.cpp': '#include "core/core.h"\n// exit(1) in a comment\nconst char *s = "exit(1)";\n',
    'level/levels.cpp': '#include "core/core.h"\n#include "level/levels.h"\nvoid R() { Count = 0; Names.n++; }\n',
    'level/levels.h': '#pragma once\nextern int Count, Other;\nextern Lists Names;\n',
    'core/core.h': '#pragma once\nextern void (*Hook)(int code);\n',
    'shell/zovek.cpp': 'void S() { Count = 2; }\n',
    'editor/edit.cpp': '#include "level/levels.h"\nvoid F() { std::atexit(G); }\n',
    'editor/tool_main.cpp': 'int main() { exit(2); }\n',
    'platform/p.h': '#pragma once\n',
    'editor/low/README.md': 'Operations on the level.\n',
    'editor/mid/README.md': '\nThe map view.\n',
    'editor/top/README.md': 'One edit.\n',
    'editor/low/op.h': '#pragma once\n#include "level/levels.h"\n',
    'editor/low/op.cpp': '#include "editor/low/op.h"\n#include "editor/new.h"\n',
    'editor/mid/view.cpp': '#include "editor/low/op.h"\n#include "editor/mid/view.h"\n',
    'editor/top/edit.cpp': '#include "editor/mid/view.h"\n#include "editor/low/op.h"\n#include "core/core.h"\n',
    'editor/new.cpp': '#include "editor/top/edit.h"\n',
}
FAULTS = {
    'level/swap.cpp': ('#include "level/levels.h"\n#include "editor/edit.h"\n',
                       'level/swap.cpp:2: includes "editor/..." but level/ does not build on editor/'),
    'core/log.cpp': ('#include "core/core.h"\nvoid L() { if (bad) std::exit(1); }\n',
                     'core/log.cpp:2: library code ends the process'),
    'editor/quit.cpp': ('void Q() { _Exit(3); }\n', 'editor/quit.cpp:1: library code ends the process'),
    'editor/view.cpp': ('void V() { int n = Count; n++; if (Count == 1) {} }\nvoid W() { Names.n += 2; }\n',
                        'editor/view.cpp:2: writes Names, a global of level/'),
    'editor/hook.cpp': ('void H() { Hook = nullptr; }\n', 'editor/hook.cpp:1: writes Hook, a global of core/'),
    'editor/low/ask.cpp': ('#include "editor/low/op.h"\n#include "editor/mid/view.h"\n',
                           'editor/low/ask.cpp:2: includes "editor/mid/view.h" but the room editor/low/ lies below '
                           'editor/mid/'),
    'editor/mid/up.h': ('#pragma once\n#include "editor/top/edit.h"\n',
                        'editor/mid/up.h:2: includes "editor/top/edit.h" but the room editor/mid/ lies below '
                        'editor/top/'),
    'editor/odd/x.cpp': ('#include "editor/low/op.h"\n', 'editor/odd/: a room the build does not know'),
    'editor/bare/y.cpp': ('#include "editor/low/op.h"\n',
                          'editor/bare/: no README.md of one line saying what the room holds'),
}
# A known upward include passes; the same include elsewhere does not, and
# one that is no longer there is to be taken off the list.
KNOWN = {'editor/low/ask.cpp': {'editor/mid/view.h': 'asks through the view until it is untangled'},
         'editor/low/op.cpp': {'editor/top/edit.h': 'untangled since'}}


def run(script, layers, src):
    p = subprocess.run([sys.executable, script, layers, src], stdout=subprocess.PIPE, universal_newlines=True)
    return p.returncode, p.stdout


def write(src, files):
    for name, text in files.items():
        path = os.path.join(src, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)


def main():
    script = os.path.join(sys.argv[1], 'scripts', 'check_layers.py')
    with tempfile.TemporaryDirectory() as tmp:
        layers = os.path.join(tmp, 'layers.txt')
        with open(layers, 'w') as f:
            f.write(LAYERS)
        src = os.path.join(tmp, 'src')
        write(src, FILES)
        code, out = run(script, layers, src)
        assert code == 0 and out == '', (code, out)
        write(src, {name: text for name, (text, _) in FAULTS.items()})
        code, out = run(script, layers, src)
        assert code == 1, (code, out)
        for _, fault in FAULTS.values():
            assert fault in out, (fault, out)
        assert len(out.splitlines()) == len(FAULTS), out

        spec = importlib.util.spec_from_file_location('check_layers', script)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        module.KNOWN_UPWARD = KNOWN
        faults = module.check(layers, src)
        assert not any('low/ask.cpp' in f for f in faults), faults
        stale = 'editor/low/op.cpp: no longer includes "editor/top/edit.h": take it off KNOWN_UPWARD'
        assert stale in faults and len(faults) == len(FAULTS), faults
    print('check_layers: faults found, allowed code passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
