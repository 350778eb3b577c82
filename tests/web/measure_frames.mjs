// The busiest frame of a board's big moment in the page against the native program's same
// frame, for docs/performance.md (printed, never a test's verdict): the same store, seed and
// input lines at 1080 × 1920, the native program headless with --trace-frame-cpu on its 128-bit
// blends and on its widest, the page with trace=1 (its "frame-cpu" events: the step's and the
// canvas's time as the page sees it). Runs alternate so that the machine's load falls on all.
//
//   node tests/web/measure_frames.mjs [runs]   (BRISEL_WEB_PAGE, BRISEL_NATIVE_PROGRAM)
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { withBrowser, openGame, sourceDir } from './harness.mjs';
import { makeStore, classicRecord, nativeProgram } from './store.mjs';

const run = promisify(execFile);
const runs = Number(process.argv[2] ?? 3);
const size = '1080x1920';
const native = nativeProgram() ?? path.join(sourceDir, 'build/ci/desktop/briselpuzzle');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Rows 0-2 and columns 0-2 full around an empty 3 × 3 corner, the 3 × 3 square waiting on the
// left and the best just above the score: the square dropped into the corner clears six lines
// and passes the best (the classic benchmark's board).
function sixLineClear() {
  const filled = [];
  for (let r = 0; r < 10; ++r) {
    for (let c = 0; c < 10; ++c) if ((r < 3 || c < 3) && !(r < 3 && c < 3)) filled.push([r, c]);
  }
  return {
    name: 'classic, six-line clear',
    start: 'classic',
    records: { matrixdata: classicRecord(filled, [[8, 0], [6, 0], [7, 1]], 40),
               data: [0, 41, 0, 0, 0], FirstChoose: 1 },
    // The square picked up from its slot and let go over the corner, whose first cell is (0, 0).
    input: '100 down 115 265.5\n108 move 97.5 837.5\n109 move 97.5 837.5\n112 up 97.5 837.5\n',
    dropFrame: 112,
    frames: 200,
    check: (dump) => dump.board.score === 40 + 2190,
  };
}

const cases = [sixLineClear()];

// frame → microseconds of each frame-cpu event at or after `from`.
function frameTimes(lines, from) {
  const times = new Map();
  for (const line of lines) {
    const e = JSON.parse(line);
    if (e.event === 'frame-cpu' && e.frame >= from) times.set(e.frame, e.us);
  }
  return times;
}

async function runNative(dir, c, store, width) {
  const data = path.join(dir, `data-${width}`);
  await rm(data, { recursive: true, force: true });
  await mkdir(data, { recursive: true });
  await writeFile(path.join(data, 'UserDefault.sqlite'), store);
  const input = path.join(dir, 'input.txt');
  await writeFile(input, c.input);
  const trace = path.join(dir, `trace-${width}.jsonl`);
  const dumpFile = path.join(dir, `dump-${width}.json`);
  await run(native, ['--headless', '--frames', String(c.frames), '--size', size, '--lang', 'en',
                     '--seed', '3', '--start', c.start, '--data-dir', data, '--input', input,
                     '--trace', trace, '--trace-frame-cpu', '--blend-width', width,
                     '--dump-state', dumpFile]);
  if (!c.check(JSON.parse(await readFile(dumpFile, 'utf8')))) throw new Error(`${c.name}: native run missed`);
  return frameTimes((await readFile(trace, 'utf8')).split('\n').filter(Boolean), c.dropFrame);
}

async function runPage(c, store) {
  return withBrowser(async ({ browser, server }) => {
    const game = await openGame(browser, server,
                                { seed: '3', start: c.start, frame: size, trace: '1' }, { store });
    await game.input(c.input);
    let dump = await game.stateDump();
    while (dump.frame < c.frames) {
      await game.waitFrames(Math.min(20, c.frames - dump.frame));
      dump = await game.stateDump();
    }
    if (!c.check(dump)) throw new Error(`${c.name}: the page's run missed`);
    return frameTimes(await game.trace(), c.dropFrame);
  });
}

const dir = await mkdtemp(path.join(os.tmpdir(), 'brisel-measure-frames-'));
try {
  for (const c of cases) {
    const store = await makeStore(native, c.records);
    const seen = { page: [], 128: [], widest: [] };
    for (let i = 0; i < runs; ++i) {
      seen.page.push(await runPage(c, store));
      seen[128].push(await runNative(dir, c, store, '128'));
      seen.widest.push(await runNative(dir, c, store, 'widest'));
    }
    // The busiest frame: the one whose median over the runs is the largest on the native 128-bit
    // path; every path's median of that frame.
    const frameMedian = (runsOf, f) => median(runsOf.map((t) => t.get(f) ?? 0));
    const frames = [...seen[128][0].keys()];
    const busiest = frames.reduce((a, f) => (frameMedian(seen[128], f) > frameMedian(seen[128], a) ? f : a));
    const ms = (us) => (us / 1000).toFixed(2);
    const of = (name) => seen[name].map((t) => ms(t.get(busiest) ?? 0)).join(', ');
    const page = frameMedian(seen.page, busiest);
    const n128 = frameMedian(seen[128], busiest);
    const wide = frameMedian(seen.widest, busiest);
    console.log(`${c.name}: busiest frame ${busiest} (${busiest - c.dropFrame} after the drop): ` +
                `page ${ms(page)} ms (${of('page')}), native 128-bit ${ms(n128)} ms (${of(128)}), ` +
                `native widest ${ms(wide)} ms (${of('widest')}); page / 128-bit ` +
                `${(page / n128).toFixed(2)}, page / widest ${(page / wide).toFixed(2)}`);
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
