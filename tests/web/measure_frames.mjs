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

// Row 0 full but for (0, 9), columns 0 and 9 below it full, row 5 full, cross cells at (0, 0)
// and (5, 0), the single cell waiting first: dropped on (0, 9) it completes row 0 and column 9,
// sets off (0, 0), whose blast sets off (5, 0) and the new cross cell at (0, 9), and their blasts
// run along row 5 and down column 9 (the gem benchmark's board).
function chainedBlasts() {
  const cells = new Array(108).fill(0);
  for (let i = 0; i < 100; ++i) cells[i] = -1;
  const put = (r, c, value) => { cells[10 * r + c] = value; };
  for (let c = 1; c < 9; ++c) put(0, c, 3);
  for (let r = 1; r < 10; ++r) {
    put(r, 0, 5);
    put(r, 9, 2);
  }
  for (let c = 1; c < 9; ++c) put(5, c, 6);
  put(0, 0, 100);  // a cross cell
  put(5, 0, 100);
  cells[100] = 40;  // the score
  [0, 0, 6, 0, 4, 1].forEach((v, i) => { cells[102 + i] = v; });
  return {
    name: 'gem, chained blasts',
    start: 'gem',
    records: { gemmatrixdata: cells, data: [0, 0, 0, 41, 0], FirstChoose: 1 },
    input: '100 down 115 265.5\n108 move 610 837.5\n109 move 610 837.5\n112 up 610 837.5\n',
    dropFrame: 112,
    frames: 300,
    check: (dump) => dump.board.score === 1930,
  };
}

// The hexagonal board's cells and its lines of the check: rows, then the diagonals falling to
// the left, then those rising to the left, as the board counts them.
const hexMask = [[0, 0, 1, 1, 1, 1, 1, 0, 0], [0, 1, 1, 1, 1, 1, 1, 0, 0], [0, 1, 1, 1, 1, 1, 1, 1, 0],
                 [1, 1, 1, 1, 1, 1, 1, 1, 0], [1, 1, 1, 1, 1, 1, 1, 1, 1], [1, 1, 1, 1, 1, 1, 1, 1, 0],
                 [0, 1, 1, 1, 1, 1, 1, 1, 0], [0, 1, 1, 1, 1, 1, 1, 0, 0], [0, 0, 1, 1, 1, 1, 1, 0, 0]];
const rowStart = [2, 1, 1, 0, 0, 0, 1, 1, 2];
function hexLines() {
  const isHex = (r, c) => r >= 0 && r < 9 && c >= 0 && c < 9 && hexMask[r][c] > 0;
  const lines = [];
  const add = (direction, index, r, c) => {
    if (!isHex(r, c)) return;
    const last = lines.at(-1);
    if (!last || last.direction !== direction || last.index !== index) lines.push({ direction, index, cells: [] });
    lines.at(-1).cells.push([r, c]);
  };
  for (let r = 0; r < 9; ++r) for (let c = 0; c < 9; ++c) add(0, r, r, c);
  for (let i = 0; i < 9; ++i) for (let j = 0; j < 9; ++j) add(1, i, j, i + rowStart[j] + (j > 4 ? 4 - j : 0));
  for (let i = 0; i < 9; ++i) for (let j = 8; j >= 0; --j) add(2, i, j, i + rowStart[j] + (j > 3 ? 0 : j - 4));
  return lines;
}

// The three lines of nine through the middle full but for the middle cell, the single cell
// waiting first: dropped on the middle it completes all three (the hexagonal benchmark's board).
function threeLineClear() {
  const m = new Array(195).fill(0);
  for (let i = 0; i < 181; ++i) m[i] = -1;
  for (const line of hexLines()) {
    if (line.cells.length !== 9) continue;
    for (const [r, c] of line.cells) if (!(r === 4 && c === 4)) m[100 + 9 * r + c] = 1;
  }
  m[182] = 40;  // the score
  [2, 0, 3, 0, 5, 2].forEach((v, i) => { m[189 + i] = v; });
  return {
    name: 'hexagonal, three-line clear',
    start: 'hex',
    records: { matrixdata: m, data: [0, 0, 41, 0, 0], FirstChoose: 1 },
    input: '100 down 120 250\n108 move 380.5 617.6\n109 move 380.5 617.6\n112 up 380.5 617.6\n',
    dropFrame: 112,
    frames: 240,
    check: (dump) => dump.board.score === 1160,
  };
}

const cases = [sixLineClear(), chainedBlasts(), threeLineClear()];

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
    // The drop frame holds the store's flush as well (the page's IndexedDB write begins there),
    // so the busiest frame after it is told apart.
    const frameMedian = (runsOf, f) => median(runsOf.map((t) => t.get(f) ?? 0));
    const ms = (us) => (us / 1000).toFixed(2);
    const report = (label, frames) => {
      const busiest = frames.reduce((a, f) => (frameMedian(seen[128], f) > frameMedian(seen[128], a) ? f : a));
      const of = (name) => seen[name].map((t) => ms(t.get(busiest) ?? 0)).join(', ');
      const page = frameMedian(seen.page, busiest);
      const n128 = frameMedian(seen[128], busiest);
      const wide = frameMedian(seen.widest, busiest);
      console.log(`${c.name}, ${label}: frame ${busiest} (${busiest - c.dropFrame} after the drop): ` +
                  `page ${ms(page)} ms (${of('page')}), native 128-bit ${ms(n128)} ms (${of(128)}), ` +
                  `native widest ${ms(wide)} ms (${of('widest')}); page / 128-bit ` +
                  `${(page / n128).toFixed(2)}, page / widest ${(page / wide).toFixed(2)}`);
    };
    const frames = [...seen[128][0].keys()];
    report('busiest frame', frames);
    report('busiest after the drop frame', frames.filter((f) => f > c.dropFrame));
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
