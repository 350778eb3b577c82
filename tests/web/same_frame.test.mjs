// The page and the native program are one game: for the same store and input lines the page
// draws the native headless frame pixel for pixel (both draw through the engine's own software
// drawing), and the same seed deals the same pieces.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { withBrowser, openGame } from './harness.mjs';
import { decodePng, compareRGB } from './png.mjs';
import { makeStore, classicRecord, nativeProgram } from './store.mjs';

const run = promisify(execFile);
const native = nativeProgram();
const skip = !native && 'BRISEL_NATIVE_PROGRAM not set';
const size = '1080x1920';

// Runs the native program headless for `frames` frames on a data folder holding `store`.
async function runNative(dir, frames, args, store) {
  const data = path.join(dir, 'data');
  await mkdir(data, { recursive: true });
  if (store) await writeFile(path.join(data, 'UserDefault.sqlite'), store);
  const shot = path.join(dir, 'native.png');
  const dumpFile = path.join(dir, 'native.json');
  await run(native, ['--headless', '--frames', String(frames), '--size', size, '--lang', 'en',
                     '--data-dir', data, '--screenshot', shot, '--dump-state', dumpFile, ...args]);
  return { frame: decodePng(await readFile(shot)), dump: JSON.parse(await readFile(dumpFile, 'utf8')) };
}

// Steps the page until its game has run `frames` frames; the dump then.
async function runTo(game, frames) {
  let dump = await game.stateDump();
  while (dump.frame < frames) {
    await game.waitFrames(Math.min(10, frames - dump.frame));
    dump = await game.stateDump();
  }
  return dump;
}

async function withTempDir(body) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'brisel-same-frame-'));
  try {
    return await body(dir);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

test('a saved game resumed on the classic board is drawn as the native program draws it', { skip }, () =>
  withTempDir(async (dir) => {
    const filled = [[9, 0], [9, 1], [9, 2], [8, 0], [5, 5], [5, 6], [0, 9]];
    const store = await makeStore(native, {
      matrixdata: classicRecord(filled, [[0, 0], [6, 0], [4, 0]], 120),
      data: [0, 300, 0, 0, 0],
      FirstChoose: 1,
    });
    const frames = 120;  // the board's fade and every entrance over
    const expected = await runNative(dir, frames, ['--start', 'classic', '--seed', '5'], store);
    await withBrowser(async ({ browser, server }) => {
      const game = await openGame(browser, server, { seed: '5', start: 'classic', frame: size },
                                  { store });
      const dump = await runTo(game, frames);
      assert.deepEqual(dump.board.cells, expected.dump.board.cells);
      assert.deepEqual(dump.board.pieces, expected.dump.board.pieces);
      const diff = compareRGB(await game.frameRGBA(), expected.frame);
      assert.equal(
        diff.count, 0,
        `${diff.count} pixels differ (largest channel difference ${diff.maxDiff}, within ` +
          `[x0, y0, x1, y1] ${JSON.stringify(diff.box)})`,
      );
    });
  }));

test('the same seed deals the same pieces in the page as natively', { skip }, () =>
  withTempDir(async (dir) => {
    const frames = 60;
    const expected = await runNative(dir, frames, ['--start', 'classic', '--seed', '21']);
    await withBrowser(async ({ browser, server }) => {
      const game = await openGame(browser, server, { seed: '21', start: 'classic', frame: size });
      const dump = await runTo(game, frames);
      const dealt = (d) => d.board.pieces.map((p) => [p.group, p.variant]);
      assert.deepEqual(dealt(dump), dealt(expected.dump), 'the seed dealt other pieces');
    });
  }));
