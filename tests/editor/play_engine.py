#!/usr/bin/python3
"""A game engine for the editor's play test (ZOVEK_ENGINE=this file).

It writes the arguments it was given, one per line, to $PLAY_OUT/args.txt,
keeps a copy of the last -file (the level the editor wrote) as
$PLAY_OUT/played.wad, and plays a short demo of the -warp level in
chocolate-doom under Xvfb (-timedemo, -nogui, no sound), the engine's output
in $PLAY_OUT/engine.txt.  The level loads and renders when the engine reports
"timed 140 gametics"; then the script exits with 0 (the engine ends a
timed demo through its error exit), otherwise with the engine's code; 77
when chocolate-doom or xvfb-run is missing.
"""
import os
import shutil
import struct
import subprocess
import sys

ENGINE = '/usr/games/chocolate-doom'
TURN_TICS = 70
WALK_TICS = 70


def main():
    args = sys.argv[1:]
    out = os.environ['PLAY_OUT']
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'args.txt'), 'w') as f:
        f.write('\n'.join(args) + '\n')
    files = []
    if '-file' in args:
        for a in args[args.index('-file') + 1:]:
            if a.startswith('-'):
                break
            files.append(a)
    if files:
        shutil.copyfile(files[-1], os.path.join(out, 'played.wad'))
    # -warp E M for ExMy; -warp N for MAPxx, whose demo names episode 1.
    warp = args.index('-warp')
    if warp + 2 < len(args) and args[warp + 2].isdigit():
        episode, mission = int(args[warp + 1]), int(args[warp + 2])
    else:
        episode, mission = 1, int(args[warp + 1])
    if not os.path.exists(ENGINE) or not shutil.which('xvfb-run'):
        return 77
    demo = os.path.join(out, 'demo%d%02d.lmp' % (episode, mission))
    tics = b''.join(struct.pack('<bbBB', 0, 0, 8, 0) for _ in range(TURN_TICS))
    tics += b''.join(struct.pack('<bbBB', 25, 0, 0, 0) for _ in range(WALK_TICS))
    with open(demo, 'wb') as f:
        f.write(bytes([109, 2, episode, mission, 0, 0, 0, 0, 0, 1, 0, 0, 0]) + tics + b'\x80')
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', HOME=out, XDG_DATA_HOME=out)
    cmd = ['xvfb-run', '-a', ENGINE] + args + ['-timedemo', demo, '-nogui', '-nosound', '-nomusic']
    # A display number raced for by another test's Xvfb: the engine never
    # started; try again.
    for _attempt in range(3):
        run = subprocess.run(cmd, env=env, cwd=out, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
        text = run.stdout.decode('latin-1')
        if 'Z_Init' in text:
            break
    with open(os.path.join(out, 'engine.txt'), 'w') as f:
        f.write(text)
    # The engine ends a timed demo through its error exit; played through,
    # the demo counts as a game the player quit.
    if 'timed %d gametics' % (TURN_TICS + WALK_TICS) in text:
        return 0
    return run.returncode or 1


if __name__ == '__main__':
    sys.exit(main())
