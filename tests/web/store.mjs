// A game store (the SQLite file UserDefault.sqlite) holding chosen records, made the way the
// program keeps it: the native program creates the file, then the records are written into its
// kv table as the scenario tests write them, as little-endian 32-bit integers.
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

// The native program (BRISEL_NATIVE_PROGRAM), or null when it is not set. One that is named but
// missing is an error that says what to build, not a skipped test.
export function nativeProgram() {
  const file = process.env.BRISEL_NATIVE_PROGRAM;
  if (!file) return null;
  if (!existsSync(file)) {
    throw new Error(`BRISEL_NATIVE_PROGRAM ${file} does not exist: build the native program ` +
                    '(cmake --preset ci && cmake --build --preset ci) first');
  }
  return file;
}

const writeRecords = `
import json, sqlite3, struct, sys
path, records = sys.argv[1], json.loads(sys.argv[2])
db = sqlite3.connect(path)
for key, value in records.items():
    if isinstance(value, list):
        value = struct.pack('<%di' % len(value), *value)
    db.execute('INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)', (key, value))
db.commit()
db.execute('PRAGMA journal_mode=DELETE')
db.close()
`;

// records: {key: integer or array of integers}. The store's bytes.
export async function makeStore(native, records) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'brisel-store-'));
  try {
    await run(native, ['--headless', '--frames', '1', '--data-dir', dir]);
    const file = path.join(dir, 'UserDefault.sqlite');
    await run('python3', ['-c', writeRecords, file, JSON.stringify(records)]);
    return await readFile(file);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// A saved classic game: `filled` cells (row, col) in colour 3, the three waiting pieces as
// [group, variant], the score; the hexagonal board empty.
export function classicRecord(filled, pieces, score) {
  const m = new Array(195).fill(0);
  for (let i = 0; i < 100; ++i) m[i] = -1;
  for (let i = 100; i < 181; ++i) m[i] = -1;
  for (const [r, c] of filled) m[10 * r + c] = 3;
  m[181] = score;
  pieces.forEach(([group, variant], k) => {
    m[183 + 2 * k] = group;
    m[184 + 2 * k] = variant;
  });
  return m;
}

// Every cell but (0, 0) filled: the 3 × 3 square, the 2 × 2 square and two in a column fit nowhere.
export function stuckBoard() {
  const filled = [];
  for (let r = 0; r < 10; ++r) for (let c = 0; c < 10; ++c) if (r || c) filled.push([r, c]);
  return filled;
}
