#!/usr/bin/env python3
"""Measures the drawing figures of the README's performance section.

  bench/measure.py BUILD                 the build in BUILD (Release, with -DQUARV_BENCH=ON)
  bench/measure.py BUILD --before REV    and, side by side, the same benchmarks built
                                         with the drawing (the screen, the platform header
                                         and the shapes) as it is in git revision REV

Wall times come from Google Benchmark (quarv_bench), run alternately for the
two builds (--rounds times, the best kept), so that both see the same load;
instruction counts from callgrind (valgrind), which do not depend on load;
pixels from quarv_pixels, the game with a drawing core that counts what it
stores.
"""
import argparse, json, os, re, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SCENES = os.path.join(HERE, 'scenes')


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw).stdout


def benchmarks(build, pattern):
    out = run([os.path.join(build, 'bench', 'quarv_bench'), '--benchmark_filter=' + pattern,
               '--benchmark_format=json'])
    return {b['name']: b for b in json.loads(out)['benchmarks']}


def best(rounds):
    """The fastest of several runs of each benchmark, counters and all."""
    result = {}
    for r in rounds:
        for name, b in r.items():
            if name not in result or b['real_time'] < result[name]['real_time']:
                result[name] = b
    return result


def ns(b):
    scale = {'ns': 1, 'us': 1e3, 'ms': 1e6, 's': 1e9}[b['time_unit']]
    return b['real_time'] * scale


def callgrind(cmd, toggle=None):
    fd, out = tempfile.mkstemp(prefix='callgrind.')
    os.close(fd)
    args = ['valgrind', '--tool=callgrind', '--callgrind-out-file=' + out]
    if toggle:
        args.append('--toggle-collect=' + toggle)
    log = subprocess.run(args + cmd, check=True, capture_output=True, text=True).stderr
    os.unlink(out)
    return int(re.search(r'Collected : (\d+)', log).group(1))


def pixels(build, scene):
    out = run([os.path.join(build, 'bench', 'quarv_pixels'), os.path.join(SCENES, scene)])
    stored, frames = re.match(r'(\d+) pixels stored in (\d+) frames', out).groups()
    return int(stored), int(frames)


# The files that make the drawing: the screen, the calls it offers and the
# shapes that call them.
DRAWING = ('platform/screen.cpp', 'platform/platform.h', 'src/EXPLOS.cpp')


def before_build(rev, jobs):
    """This tree with REV's drawing, its benchmarks built in a temporary directory."""
    tree = tempfile.mkdtemp(prefix='quarv-before.')
    shutil.copytree(ROOT, tree, dirs_exist_ok=True, ignore=shutil.ignore_patterns('build*', '.git'))
    for path in DRAWING:
        with open(os.path.join(tree, path), 'w') as f:
            f.write(run(['git', '-C', ROOT, 'show', rev + ':' + path]))
    build = os.path.join(tree, 'build')
    run(['cmake', '-S', tree, '-B', build, '-DCMAKE_BUILD_TYPE=Release', '-DQUARV_TESTS=OFF',
         '-DQUARV_BENCH=ON', '-DQUARV_WINDOW=OFF'])
    run(['cmake', '--build', build, '-j%d' % jobs, '--target', 'quarv', 'quarv_bench'])
    return tree, build


def measure(builds, rounds, counted):
    names = list(builds)
    timed = {n: [] for n in names}
    pattern = 'ReplayFrames|shape/fourstar$|shape/spiral$|BM_Circles$|BM_OffTheScreen|gfx_'
    for _ in range(rounds):
        for n in names:
            timed[n].append(benchmarks(builds[n], pattern))
    rows = {}
    for n in names:
        b = best(timed[n])
        heavy = b['BM_ReplayFrames/heavy/iterations:3']
        four = b['BM_ReplayFrames/fourstar/iterations:3']
        eight = b['BM_ReplayFrames/eightstar/iterations:3']
        row = {
            'heavy frame work p50 / p99 (us)': '%.0f / %.0f' % (heavy['p50_us'], heavy['p99_us']),
            'four-point star, 100 live: mean frame (us)': '%.0f' % four['mean_us'],
            'eight-point star, 100 live: mean frame (us)': '%.0f' % eight['mean_us'],
        }
        pfour, ffour = counted['fourstar']
        peight, feight = counted['eightstar']
        row['ns per pixel stored, four / eight-point scene'] = '%.2f / %.2f' % (
            four['mean_us'] * 1000 / (pfour / ffour), eight['mean_us'] * 1000 / (peight / feight))
        if 'gfx_fourstar' in b:
            row['four-point star r 1..400: SDL2_gfx time / ours'] = '%.1fx' % (
                ns(b['gfx_fourstar']) / ns(b['shape/fourstar']))
            row['spiral r 1..400: SDL2_gfx time / ours'] = '%.0fx' % (ns(b['gfx_spiral']) / ns(b['shape/spiral']))
            row['circle r 1..400: SDL2_gfx time / ours'] = '%.0fx' % (ns(b['gfx_circle']) / ns(b['BM_Circles']))
        row['figure wholly off the screen (ns, mean of 10)'] = '%.0f' % (ns(b['BM_OffTheScreen']) / 10)
        build = builds[n]
        if shutil.which('valgrind'):
            ir = callgrind([os.path.join(build, 'quarv'), '--timedemo', os.path.join(SCENES, 'heavy')])
            row['heavy scene: instructions per pixel stored'] = '%.3f' % (ir / counted['heavy'][0])
            row['heavy scene: instructions (millions)'] = '%.1f' % (ir / 1e6)
            arcs = callgrind([os.path.join(build, 'bench', 'quarv_bench'),
                              '--benchmark_filter=BM_SpiralArc/iterations:100000'], toggle='platform::arc*')
            row['spiral arc, 3 degrees at radius 40: instructions'] = '%.0f' % (arcs / 100000)
        rows[n] = row
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('build')
    ap.add_argument('--before', metavar='REV')
    ap.add_argument('--rounds', type=int, default=3)
    ap.add_argument('--jobs', type=int, default=4)
    a = ap.parse_args()
    builds = {}
    tree = None
    if a.before:
        tree, builds['before (%s)' % a.before] = before_build(a.before, a.jobs)
    builds['after'] = os.path.abspath(a.build)
    # The pixels the figures store, from this build: the same for the
    # previous drawing code but for the spiral's arcs, which light more now.
    counted = {s: pixels(builds['after'], s) for s in ('heavy', 'fourstar', 'eightstar')}
    try:
        rows = measure(builds, a.rounds, counted)
    finally:
        if tree:
            shutil.rmtree(tree)
    names = list(rows)
    width = max(len(k) for k in rows[names[0]])
    print('%-*s  %s' % (width, 'figure', '  '.join('%16s' % n for n in names)))
    for key in rows[names[-1]]:
        print('%-*s  %s' % (width, key, '  '.join('%16s' % rows[n].get(key, '-') for n in names)))


if __name__ == '__main__':
    sys.exit(main())
