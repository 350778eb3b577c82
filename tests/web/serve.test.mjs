// The page's server (scripts/web-serve.mjs) serves as a static host does: a compressible file
// goes out gzip-compressed with its length (its compressed body is made before it is sent, and
// kept), and a file changed on disk is served as it is now, never as it was kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile, utimes } from 'node:fs/promises';
import { request } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { gunzipSync } from 'node:zlib';
import { serveFolder } from '../../scripts/web-serve.mjs';

function get(url) {
  return new Promise((resolve, reject) => {
    request(url, { headers: { 'Accept-Encoding': 'gzip' } }, (res) => {
      const parts = [];
      res.on('data', (part) => parts.push(part));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
      res.on('error', reject);
    }).on('error', reject).end();
  });
}

test('a compressed file goes out with its length, the same body each time, and anew once changed', async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'brisel-serve-'));
  const server = await serveFolder(dir);
  try {
    const file = path.join(dir, 'program.wasm');
    const first = Buffer.from('a program '.repeat(5000));
    await writeFile(file, first);
    const served = [await get(server.url + 'program.wasm'), await get(server.url + 'program.wasm')];
    for (const s of served) {
      assert.equal(s.headers['content-encoding'], 'gzip');
      assert.equal(Number(s.headers['content-length']), s.body.length);
      assert.deepEqual(gunzipSync(s.body), first);
    }
    assert.equal(server.bytesSent(), served[0].body.length + served[1].body.length);

    // The same size, another content, another time: the file as it is now.
    const second = Buffer.from('A PROGRAM '.repeat(5000));
    await writeFile(file, second);
    await utimes(file, new Date(), new Date(Date.now() + 5000));
    assert.deepEqual(gunzipSync((await get(server.url + 'program.wasm')).body), second);
  } finally {
    await server.close();
    await rm(dir, { recursive: true, force: true });
  }
});
