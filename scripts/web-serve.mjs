// A small static server for the web page: files of one folder on 127.0.0.1, with the MIME types
// the page needs (application/wasm lets the browser compile while it downloads), gzip for clients
// that accept it (as a static host serves them), and nothing outside the folder.
//
//   node scripts/web-serve.mjs FOLDER [--port N]
//
// The browser tests start it in their own process through serveFolder() (port 0: any free port)
// and read how many bytes went over the wire from its count.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { gzip as gzipCallback } from 'node:zlib';

const gzip = promisify(gzipCallback);

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
  '.mp3': 'audio/mpeg',
};
// Already compressed: gzip would only cost time.
const storedAsIs = new Set(['.png', '.jpg', '.mp3']);

// Each file's gzip body, made once and kept while the file stays the same (its size and time),
// as a static host keeps its compressed files: a request is not held up by compressing the
// game's megabytes again, and the body goes out with its length.
const compressed = new Map();
function compressedBody(file, stat) {
  const kept = compressed.get(file);
  if (kept && kept.size === stat.size && kept.mtimeMs === stat.mtimeMs) return kept.body;
  const body = fs.readFile(file).then((bytes) => gzip(bytes, { level: 9 }));
  compressed.set(file, { size: stat.size, mtimeMs: stat.mtimeMs, body });
  body.catch(() => compressed.delete(file));
  return body;
}

// Where a request path points inside the folder, or null when it would leave it.
export function resolveInside(root, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath.split('?')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const full = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  return full;
}

// Serves `folder`, and each folder of `extra` under its URL prefix ({'/input/': dir}); resolves
// to {url, port, bytesSent(), requests(), resetCounts(), close()}.
export async function serveFolder(
  folder,
  { port = 0, host = '127.0.0.1', log = null, extra = {} } = {},
) {
  const mounts = [];
  for (const [prefix, dir] of Object.entries(extra)) {
    mounts.push({ prefix: '/' + prefix.replace(/^\/+|\/+$/g, '') + '/', root: await fs.realpath(dir) });
  }
  mounts.push({ prefix: '/', root: await fs.realpath(folder) });
  let bytes = 0;
  const seen = [];
  const server = createServer(async (req, res) => {
    const countBytes = (chunk) => {
      bytes += chunk.length;
    };
    const send = (status, text) => {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(text);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'only GET and HEAD\n');
    const pathname = new URL(req.url, 'http://x').pathname;
    const mount = mounts.find((m) => pathname.startsWith(m.prefix));
    const root = mount.root;
    let file = resolveInside(root, '/' + pathname.slice(mount.prefix.length));
    if (file === null) return send(400, 'bad path\n');
    try {
      let stat = await fs.stat(file);
      if (stat.isDirectory()) {
        file = path.join(file, 'index.html');
        stat = await fs.stat(file);
      }
      if (!stat.isFile()) return send(404, 'not found\n');
      // A link inside the folder that points out of it is not served either.
      const real = await fs.realpath(file);
      if (real !== root && !real.startsWith(root + path.sep)) return send(404, 'not found\n');
      const ext = path.extname(file).toLowerCase();
      const zipped = !storedAsIs.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '');
      const headers = {
        'Content-Type': mimeTypes[ext] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      const body = zipped ? await compressedBody(real, stat) : null;
      if (zipped) headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = zipped ? body.length : stat.size;
      res.writeHead(200, headers);
      seen.push(req.url);
      if (req.method === 'HEAD') return res.end();
      if (zipped) {
        countBytes(body);
        return res.end(body);
      }
      const out = createReadStream(file);
      out.on('data', countBytes);
      out.pipe(res);
      out.on('error', () => res.destroy());
    } catch (e) {
      if (e.code === 'ENOENT' || e.code === 'ENOTDIR') return send(404, 'not found\n');
      log?.(`serving ${req.url}: ${e.message}`);
      return send(500, 'cannot read the file\n');
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const actual = server.address().port;
  return {
    url: `http://${host}:${actual}/`,
    port: actual,
    bytesSent: () => bytes,
    requests: () => [...seen],
    resetCounts: () => {
      bytes = 0;
      seen.length = 0;
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}

async function main(argv) {
  let folder = null;
  let port = 8080;
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--port') port = Number(argv[++i]);
    else if (a.startsWith('--port=')) port = Number(a.slice(7));
    else if (folder === null) folder = a;
    else throw new Error(`unexpected argument '${a}'`);
  }
  if (folder === null) throw new Error('usage: node scripts/web-serve.mjs FOLDER [--port N]');
  if (!Number.isInteger(port) || port < 1 || port > 65535) {
    throw new Error('--port takes a number from 1 to 65535');
  }
  const server = await serveFolder(folder, { port, log: (line) => console.error(line) });
  console.log(`serving ${folder} on ${server.url} (Ctrl+C ends)`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  main(process.argv.slice(2)).catch((e) => {
    console.error(`web-serve: ${e.message}`);
    process.exit(2);
  });
}
