#!/usr/bin/python3
"""Takes chocolate-doom's view of a level from given places, for comparison.

Usage: engine_view.py IWAD OUTDIR LEVEL[:X:Y:ANGLE] ...

For each place N (numbered from 0 in the order given) it writes
OUTDIR/VIEWn.WAD, a patch WAD holding the level with every Sector's special
cleared (no flickering lights) and player 1's start moved to X, Y, ANGLE
(when given), and OUTDIR/VIEWn.PNG, the engine's 320x200 view from that
start: a window of that size under Xvfb, the full screen view without the
status bar, no monsters, the player's weapon a blank picture.  The picture
is taken once the screen has stopped changing after the level's start.
Exits 1 when a view could not be taken, 77 when chocolate-doom, xvfb-run or
ImageMagick's import is missing.
"""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ENGINE = '/usr/games/chocolate-doom'
LEVEL_LUMPS = ['THINGS', 'LINEDEFS', 'SIDEDEFS', 'VERTEXES', 'SEGS', 'SSECTORS', 'NODES', 'SECTORS', 'REJECT',
               'BLOCKMAP']
# The pistol's pictures, replaced by an empty one so that the view is whole.
WEAPON_SPRITES = ['PISGA0', 'PISGB0', 'PISGC0', 'PISGD0', 'PISGE0', 'PISFA0']


def read_wad(path):
    with open(path, 'rb') as f:
        data = f.read()
    count, offset = struct.unpack_from('<ii', data, 4)
    entries = []
    for i in range(count):
        start, size = struct.unpack_from('<ii', data, offset + 16 * i)
        name = data[offset + 16 * i + 8:offset + 16 * i + 16].split(b'\0')[0].decode('latin-1')
        entries.append((name, data[start:start + size]))
    return entries


def write_wad(path, entries):
    body = b''
    directory = b''
    for name, data in entries:
        directory += struct.pack('<ii8s', 12 + len(body), len(data), name.encode('latin-1'))
        body += data
    with open(path, 'wb') as f:
        f.write(b'PWAD' + struct.pack('<ii', len(entries), 12 + len(body)) + body + directory)


def level_wad(entries, level, place):
    """The level's marker and lumps, specials cleared, the start moved."""
    names = [n for n, _ in entries]
    at = names.index(level)
    lumps = dict(entries[at + 1:at + 1 + len(LEVEL_LUMPS)])
    sectors = bytearray(lumps['SECTORS'])
    for i in range(len(sectors) // 26):
        struct.pack_into('<h', sectors, 26 * i + 22, 0)
    lumps['SECTORS'] = bytes(sectors)
    if place:
        things = bytearray(lumps['THINGS'])
        for i in range(len(things) // 10):
            if struct.unpack_from('<h', things, 10 * i + 6)[0] == 1:
                struct.pack_into('<hhh', things, 10 * i, *place)
                break
        lumps['THINGS'] = bytes(things)
    return [(level, b'')] + [(n, lumps[n]) for n in LEVEL_LUMPS]


def blank_weapon_wad(path):
    # A 1x1 picture whose only column is empty.
    empty = struct.pack('<hhhhi', 1, 1, 0, 0, 12) + b'\xff'
    write_wad(path, [('S_START', b'')] + [(n, empty) for n in WEAPON_SPRITES] + [('S_END', b'')])


def write_configs(workdir):
    with open(os.path.join(workdir, 'default.cfg'), 'w') as f:
        f.write('screenblocks 11\ndetaillevel 0\nshow_messages 0\nusegamma 0\n')
    with open(os.path.join(workdir, 'chocolate-doom.cfg'), 'w') as f:
        f.write('fullscreen 0\naspect_ratio_correct 0\ninteger_scaling 0\nwindow_width 320\n'
                'window_height 200\nstartup_delay 0\nshow_endoom 0\nshow_diskicon 0\n')


def grab(path):
    try:
        return subprocess.run(['import', '-window', 'root', path], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def same_enough(a, b):
    """Two screenshots that differ in at most 4% of their bytes (animated
    flats and textures go on changing)."""
    if not a or not b or len(a) != len(b):
        return False
    diff = sum(1 for x, y in zip(a, b) if x != y)
    return diff <= len(a) // 25


def pixels(path):
    try:
        out = subprocess.run(['convert', path, 'rgb:-'], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=10)
    except subprocess.TimeoutExpired:
        return b''
    return out.stdout if out.returncode == 0 else b''


def take_view(iwad, workdir, weapon, wad, level, out):
    """Inside the X server: runs the engine on one level and takes its view."""
    m = re.fullmatch(r'E(\d)M(\d)', level)
    warp = [m.group(1), m.group(2)] if m else [level[3:]]
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', HOME=workdir, XDG_DATA_HOME=workdir)
    cmd = [ENGINE, '-iwad', iwad, '-merge', weapon, '-file', wad, '-warp'] + warp + [
        '-skill', '3', '-nomonsters', '-nogui', '-nosound', '-nomusic',
        '-config', os.path.join(workdir, 'default.cfg'),
        '-extraconfig', os.path.join(workdir, 'chocolate-doom.cfg')]
    engine = subprocess.Popen(cmd, env=env, cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shot = os.path.join(workdir, 'shot.png')
        last = None
        since = None
        deadline = time.time() + 60
        while time.time() < deadline and engine.poll() is None:
            time.sleep(0.25)
            if not grab(shot):
                continue
            now = pixels(shot)
            if not now or not any(now):
                last, since = None, None
                continue
            if same_enough(now, last):
                if since is None:
                    since = time.time()
                elif time.time() - since >= 1.0:
                    shutil.copyfile(shot, out)
                    return True
            else:
                since = None
            last = now
        return False
    finally:
        if engine.poll() is None:
            engine.kill()
        engine.wait()


def run_group(cmd, timeout):
    """Runs cmd in a process group of its own; when it outlasts the time,
    the whole group ends (the X server that xvfb-run started included)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            return proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            return proc.wait()


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == '--inside':
        # argv: --inside IWAD WORKDIR WEAPON WAD LEVEL OUT
        return 0 if take_view(*sys.argv[2:8]) else 1
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    if not os.path.exists(ENGINE) or not shutil.which('xvfb-run') or not shutil.which('import'):
        print('engine view: chocolate-doom, xvfb-run or import not installed')
        return 77
    iwad, outdir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    entries = read_wad(iwad)
    failed = 0
    with tempfile.TemporaryDirectory(prefix='zovek-engine-view-') as workdir:
        write_configs(workdir)
        weapon = os.path.join(workdir, 'weapon.wad')
        blank_weapon_wad(weapon)
        for n, spec in enumerate(sys.argv[3:]):
            parts = spec.split(':')
            level = parts[0].upper()
            place = tuple(int(v) for v in parts[1:4]) if len(parts) == 4 else None
            wad = os.path.join(outdir, 'VIEW%d.WAD' % n)
            write_wad(wad, level_wad(entries, level, place))
            out = os.path.join(outdir, 'VIEW%d.PNG' % n)
            cmd = ['xvfb-run', '-a', '-n', str(100 + (os.getpid() % 4000) * 4), '-s', '-screen 0 320x200x24',
                   '/usr/bin/python3', os.path.abspath(__file__), '--inside', iwad, workdir, weapon, wad, level, out]
            ok = False
            # A display number raced for by another test's Xvfb: try again.
            for _attempt in range(3):
                ok = run_group(cmd, 120) == 0 and os.path.exists(out)
                if ok:
                    break
            print('%s: %s' % (spec, 'taken' if ok else 'FAILED'))
            failed += 0 if ok else 1
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
