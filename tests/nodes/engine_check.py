#!/usr/bin/python3
"""Plays a short demo on levels of a WAD in chocolate-doom.

Usage: engine_check.py IWAD FILE.WAD LEVEL...

For each level (ExMy, or MAPxx of Doom II) a demo is written that turns the player in place for
two seconds and then walks forward for two; chocolate-doom plays it with
-timedemo under Xvfb.  A level loads and renders when the engine reports
the full number of tics timed; broken BSP data crashes or errors out first.
Exits 1 when any level fails, 77 when chocolate-doom or xvfb-run is missing.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ENGINE = '/usr/games/chocolate-doom'
TURN_TICS = 70
WALK_TICS = 70


def write_demo(path, episode, mission):
    header = bytes([109, 2, episode, mission, 0, 0, 0, 0, 0, 1, 0, 0, 0])
    tics = b''.join(struct.pack('<bbBB', 0, 0, 8, 0) for _ in range(TURN_TICS))
    tics += b''.join(struct.pack('<bbBB', 25, 0, 0, 0) for _ in range(WALK_TICS))
    with open(path, 'wb') as f:
        f.write(header + tics + b'\x80')


def lump_names(path):
    """The entry names of a WAD file's directory; None when it is not a WAD."""
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 12 or data[:4] not in (b'IWAD', b'PWAD'):
        return None
    count, offset = struct.unpack_from('<ii', data, 4)
    if count < 0 or offset < 0 or offset + 16 * count > len(data):
        return None
    return {data[offset + 16 * i + 8:offset + 16 * i + 16].split(b'\0')[0].decode('latin-1').upper()
            for i in range(count)}


def play(iwad, wad, level, workdir):
    m = re.fullmatch(r'E(\d)M(\d)', level)
    if m:
        episode, mission = int(m.group(1)), int(m.group(2))
    else:
        # Doom II's demos name episode 1 and the map.
        m = re.fullmatch(r'MAP(\d\d)', level)
        if not m:
            return False, 'not an ExMy or MAPxx level name'
        episode, mission = 1, int(m.group(1))
    # The engine would quietly play the main WAD's level instead.
    names = lump_names(wad)
    if names is None:
        return False, 'no WAD file %s' % wad
    if level not in names:
        return False, '%s is not in %s' % (level, wad)
    # The demo's lump name must not be a level's name.
    demo = os.path.join(workdir, 'demo%d%02d.lmp' % (episode, mission))
    write_demo(demo, episode, mission)
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', HOME=workdir, XDG_DATA_HOME=workdir)
    # The display number search starts at a number of this process's own.
    cmd = ['xvfb-run', '-a', '-n', str(100 + (os.getpid() % 4000) * 4), ENGINE, '-iwad', iwad, '-file', wad, '-timedemo', demo, '-nogui',
           '-nosound', '-nomusic']
    # Xvfb servers started at the same moment by other tests can race for a
    # display number; a run in which the engine never started is repeated.
    for _attempt in range(3):
        try:
            run = subprocess.run(cmd, env=env, cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=180)
        except subprocess.TimeoutExpired:
            return False, 'timed out'
        out = run.stdout.decode('latin-1')
        if 'Z_Init' in out:
            break
    timed = re.search(r'timed (\d+) gametics', out)
    if timed and int(timed.group(1)) == TURN_TICS + WALK_TICS:
        return True, timed.group(0)
    tail = ' | '.join(out.strip().splitlines()[-3:])
    return False, 'exit %d: %s' % (run.returncode, tail)


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    if not os.path.exists(ENGINE) or not shutil.which('xvfb-run'):
        print('engine check: chocolate-doom or xvfb-run not installed')
        return 77
    iwad, wad = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failed = 0
    with tempfile.TemporaryDirectory(prefix='zovek-engine-') as workdir:
        for level in sys.argv[3:]:
            ok, what = play(iwad, wad, level, workdir)
            print('%s: %s (%s)' % (level, 'plays' if ok else 'FAILS', what))
            failed += 0 if ok else 1
    print('engine check: %d levels play, %d fail' % (len(sys.argv) - 3 - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
