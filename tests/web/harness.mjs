// What every browser test stands on: the page served from build/web/page, Debian's chromium in
// phone emulation (360 × 640 CSS pixels at ratio 3, touch), the page's automation (window.brisel)
// and the design-unit geometry the state dump speaks in. Every wait goes by the page's frames or
// its promises; the time-outs here are only a net against a hung page, never a verdict.
import { mkdtemp, rm, access } from 'node:fs/promises';
import { constants as fsConstants } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serveFolder } from '../../scripts/web-serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../..');

// Against a hung page only: a healthy run waits for frames, which come sixty a second.
export const hangTimeoutMs = 120_000;

export const phone = { width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const design = { width: 720, height: 1280 };

export function pageDir() {
  return process.env.BRISEL_WEB_PAGE ?? path.join(sourceDir, 'build/web/page');
}

async function executable(file) {
  try {
    await access(file, fsConstants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// Debian's chromium: $CHROMIUM, else the first chromium on PATH.
export async function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (dir && (await executable(file))) return file;
    }
  }
  throw new Error('no chromium on PATH and no $CHROMIUM (Debian package chromium)');
}

// A browser with a profile of its own, so every test starts from empty storage; or, given a
// profile folder, a browser on that one, which the caller keeps and removes.
export async function launchBrowser(sharedProfile = null) {
  const profile = sharedProfile ?? (await mkdtemp(path.join(os.tmpdir(), 'brisel-web-profile-')));
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // Sound starts only after a gesture, as on a phone, so the test of that rule means something.
    '--autoplay-policy=user-gesture-required',
  ];
  // chromium's sandbox does not start as root (a container's CI); everywhere else it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: await findChromium(),
    headless: true,
    pipe: true,
    userDataDir: profile,
    args,
    protocolTimeout: hangTimeoutMs,
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      if (!sharedProfile) await rm(profile, { recursive: true, force: true });
    },
  };
}

// The page folder on a port of its own; `extra` maps URL prefixes to more folders (a test's
// input lines).
export async function startServer(extra = {}) {
  return serveFolder(pageDir(), { extra });
}

// Records every AudioContext the page makes, and holds them to a phone browser's rule, which
// headless chromium does not keep (its contexts always run): a context made before the page was
// touched starts suspended, and resume() does nothing until the page has had a user activation
// (on a touch screen that is the lift of a finger, not its touch-down).
function watchAudioContexts() {
  const Original = window.AudioContext ?? window.webkitAudioContext;
  if (!Original) return;
  window.__briselAudioContexts = [];
  // navigator.userActivation cannot tell: the test's own page.evaluate calls count as gestures.
  // The input events that activate a page, seen first (window, capture phase), do.
  let hadActivation = false;
  const activate = (e) => {
    if (e.isTrusted && !(e.type === 'pointerup' && e.pointerType === 'mouse')) hadActivation = true;
  };
  for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, activate, { capture: true });
  }
  const activated = () => hadActivation;
  class HeldToTheGestureRule extends Original {
    constructor(...args) {
      super(...args);
      window.__briselAudioContexts.push(this);
      if (!activated()) super.suspend();
    }
    resume() {
      return activated() ? super.resume() : Promise.resolve();
    }
  }
  window.AudioContext = HeldToTheGestureRule;
  window.webkitAudioContext = HeldToTheGestureRule;
}

// Opens the page with these URL parameters in phone emulation and waits for its first menu frame
// (or the board's, with start=). Console lines and page errors are kept for the failure message.
// Puts a store file where the page keeps it before the page first starts: the browser's
// IndexedDB database of the page's data folder (/data), laid out as emscripten's IDBFS reads it
// back at start (one entry per file, keyed by its path, with its mode, time and bytes).
async function seedStore(page, server, bytes) {
  // Any document of the page's origin may write its storage; a missing file is one.
  await page.goto(server.url + 'no-such-file-seeding-the-store', { waitUntil: 'load' });
  await page.evaluate(async (base64) => {
    const contents = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('/data', 21);
      open.onupgradeneeded = () => {
        const store = open.result.createObjectStore('FILE_DATA');
        store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put(
        { timestamp: new Date(), mode: 0o100644, contents },
        '/data/UserDefault.sqlite',
      );
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, bytes.toString('base64'));
}

// options.store: the bytes of a store file the page finds as if it had saved it before.
// options.viewport: another screen than `phone` (puppeteer's viewport fields).
// options.beforeOpening(page): called with the new tab before it opens anything.
export async function openGame(browser, server, params = {}, options = {}) {
  const page = await browser.newPage();
  if (options.beforeOpening) await options.beforeOpening(page);
  page.setDefaultTimeout(hangTimeoutMs);
  const log = [];
  page.on('console', (m) => log.push(`console.${m.type()}: ${m.text()}`));
  // A script error on the page ends the wait for it at once, with what it said.
  let pageFailed;
  const failed = new Promise((_, reject) => {
    pageFailed = reject;
  });
  failed.catch(() => {});
  page.on('pageerror', (e) => {
    log.push(`page error: ${e.message}`);
    pageFailed(new Error(`the page threw: ${e.message}`));
  });
  page.on('requestfailed', (r) => log.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  await page.emulate({
    viewport: options.viewport ?? phone,
    userAgent:
      'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/120.0 Mobile Safari/537.36',
  });
  await page.evaluateOnNewDocument(watchAudioContexts);
  if (options.store) await seedStore(page, server, options.store);
  // options.cameFrom: a page of the server's visited first, as where the player came from.
  if (options.cameFrom) await page.goto(server.url + options.cameFrom, { waitUntil: 'load' });
  const game = new Game(page, log, failed);
  openedGames.push(game);
  await game.goto(server.url + '?' + new URLSearchParams({ lang: 'en', ...params }).toString());
  return game;
}

// Every page opened, so that a failure can show what the pages said.
const openedGames = [];

export class Game {
  constructor(page, log, failed) {
    this.page = page;
    this.log = log;
    this.failed = failed;
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: 'load' });
    await this.waitReady();
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load' });
    await this.waitReady();
  }

  async waitReady() {
    try {
      await this.page.waitForFunction(() => Boolean(window.brisel && window.brisel.ready));
      await Promise.race([
        this.page.evaluate(() => window.brisel.ready.then(() => true)),
        this.failed,
      ]);
    } catch (e) {
      throw new Error(`the page never became ready (${e.message})\n${this.describe()}`);
    }
  }

  describe() {
    return this.log.slice(-40).join('\n');
  }

  frames() {
    return this.page.evaluate(() => window.brisel.frames());
  }

  waitFrames(n) {
    return this.page.evaluate((k) => window.brisel.waitFrames(k), n);
  }

  stateDump() {
    return this.page.evaluate(() => window.brisel.stateDump());
  }

  trace() {
    return this.page.evaluate(() => window.brisel.trace());
  }

  flushed() {
    return this.page.evaluate(() => window.brisel.flushed());
  }

  input(line) {
    return this.page.evaluate((l) => window.brisel.input(l), line);
  }

  // Steps frame by frame until `test(dump)` holds, for at most `maxFrames` frames; the dump of
  // that frame, or an error saying what was seen last.
  async until(what, test, maxFrames = 600) {
    let dump = null;
    for (let i = 0; i <= maxFrames; ++i) {
      dump = await this.stateDump();
      if (test(dump)) return dump;
      await this.waitFrames(1);
    }
    throw new Error(
      `after ${maxFrames} frames still not ${what}: scene ${dump?.scene}, overlays ` +
        `${JSON.stringify(dump?.overlays)}\n${this.describe()}`,
    );
  }

  // The canvas and the frame it draws, to turn design units into CSS pixels of the viewport.
  async geometry() {
    return this.page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const r = canvas.getBoundingClientRect();
      return {
        left: r.left,
        top: r.top,
        cssWidth: r.width,
        cssHeight: r.height,
        frameWidth: canvas.width,
        frameHeight: canvas.height,
      };
    });
  }

  // The screen as the game sees it (brisel.screen()): its frame, the tall-screen answer, the
  // visible size and where in the frame the design is drawn.
  screen() {
    return this.page.evaluate(() => window.brisel.screen());
  }

  // Where a design point (world units, origin bottom left) is on the page, in CSS pixels: through
  // the viewport the game draws into, so it holds after a resize kept the design too.
  async toCss(p) {
    const g = await this.geometry();
    const s = await this.screen();
    const [vx, vy, vw, vh] = s.viewport;
    const scale = vw / s.visible[0];
    const frameX = vx + p.x * scale;
    const frameY = vy + vh - p.y * scale;
    return {
      x: g.left + (frameX * g.cssWidth) / g.frameWidth,
      y: g.top + (frameY * g.cssHeight) / g.frameHeight,
    };
  }

  // A finger on the screen: down at `from`, through the middle, up at `to` (design units), a few
  // frames between the steps as a real drag spreads over frames.
  async drag(from, to) {
    const ts = this.page.touchscreen;
    const a = await this.toCss(from);
    const mid = await this.toCss({ x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 });
    const b = await this.toCss(to);
    await ts.touchStart(a.x, a.y);
    await this.waitFrames(3);
    await ts.touchMove(mid.x, mid.y);
    await this.waitFrames(3);
    await ts.touchMove(b.x, b.y);
    await this.waitFrames(2);
    await ts.touchEnd();
    await this.waitFrames(2);
  }

  async tap(p) {
    const a = await this.toCss(p);
    await this.page.touchscreen.touchStart(a.x, a.y);
    await this.waitFrames(2);
    await this.page.touchscreen.touchEnd();
    await this.waitFrames(2);
  }

  // Presses a named widget once it stands still (a panel that scales in moves its buttons).
  async press(name) {
    let last = null;
    let dump = null;
    for (let i = 0; i < 120; ++i) {
      dump = await this.stateDump();
      const rect = JSON.stringify(widgetOf(dump, name)?.rect ?? null);
      if (rect !== 'null' && rect === last) break;
      last = rect;
      await this.waitFrames(1);
    }
    const centre = centreOf(dump, name);
    if (centre === null) throw new Error(`no visible widget ${name} on ${dump.scene}\n${this.describe()}`);
    await this.tap(centre);
  }

  // The how-to page that opens over a fresh installation's first game closes on a tap anywhere.
  async closeHowTo() {
    const dump = await this.stateDump();
    if (!dump.overlays.includes('desc')) return;
    await this.tap({ x: 360, y: 300 });
    await this.until('without the how-to page', (d) => !d.overlays.includes('desc'), 120);
  }

  // Waits for `scene`'s board to be on screen and taking touches (its fade done, no overlay).
  async boardShown(scene) {
    await this.until(`on the ${scene} board`, (d) => d.scene === scene && d.board !== null, 600);
    // The fade in takes touches only once it is over; its frames are few.
    await this.waitFrames(40);
    await this.closeHowTo();
    return this.stateDump();
  }

  // Drags the first waiting piece onto the middle of the board, and a little beside it if the
  // middle does not take it; the dump after the board took it.
  async placeAPiece(scene) {
    const before = await this.stateDump();
    const filledBefore = filledCells(before.board.cells);
    const piece = before.board.pieces.findIndex((p) => !p.dimmed);
    if (piece < 0) throw new Error(`no piece to drag on ${scene}: ${JSON.stringify(before.board)}`);
    const from = rectCentre(before.board.pieces[piece].touchRect);
    // The board stands centred in the visible area, which is 720 × 1280 only on a 16:9 screen.
    const [visW, visH] = (await this.screen()).visible;
    const middle = {
      x: boardMiddle[scene].x + (visW - design.width) / 2,
      y: boardMiddle[scene].y + (visH - design.height) / 2,
    };
    for (const [dx, dy] of [[0, 0], [-70, 0], [0, 70], [70, -70], [-140, 140]]) {
      await this.drag(from, { x: middle.x + dx, y: middle.y + dy });
      await this.until('the piece let go', (d) => d.board !== null && d.board.selected === null, 120);
      // A piece that fits flies into place over a few frames; one that does not flies back.
      await this.waitFrames(20);
      const after = await this.stateDump();
      if (filledCells(after.board.cells) > filledBefore || after.board.score > before.board.score) {
        return { before, after };
      }
    }
    throw new Error(`the ${scene} board took no drop of piece ${piece}\n${this.describe()}`);
  }

  // The last frame drawn: width, height and its RGBA bytes.
  async frameRGBA() {
    const f = await this.page.evaluate(() => window.brisel.frameRGBA());
    return { width: f.width, height: f.height, rgba: Buffer.from(f.base64, 'base64') };
  }

  audioStates() {
    return this.page.evaluate(() => (window.__briselAudioContexts ?? []).map((c) => c.state));
  }
}

// Where the finger goes so that the first cell of a piece held above it lands on a cell near the
// middle of each board: the square boards' cell (4, 4) at (325, 772), held 129.5 units above the
// finger; the hexagonal board's cell (4, 4) at (360.5, 723), held 20 left of and 105.4 above it.
export const boardMiddle = {
  classic: { x: 325, y: 642.5 },
  gem: { x: 325, y: 642.5 },
  hex: { x: 380.5, y: 617.6 },
};

export function rectCentre(rect) {
  return { x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2 };
}

// The named widget drawn on top.
export function widgetOf(dump, name) {
  let found = null;
  for (const w of dump.widgets) if (w.name === name) found = w;
  return found;
}

export function centreOf(dump, name) {
  const found = widgetOf(dump, name);
  return found && found.visible ? rectCentre(found.rect) : null;
}

export function filledCells(cells) {
  let n = 0;
  for (const row of cells) for (const v of row) if (typeof v === 'number' && v >= 0) ++n;
  return n;
}

// Runs `body(context)` with a server and a browser, closing both whatever happens.
export async function withBrowser(body, extra = {}) {
  const server = await startServer(extra);
  const { browser, close } = await launchBrowser();
  openedGames.length = 0;
  try {
    return await body({ browser, server });
  } catch (e) {
    const said = openedGames.map((g) => g.describe()).filter((t) => t.length > 0);
    if (said.length > 0 && !String(e.message).includes(said[0])) {
      e.message += '\n--- the page said:\n' + said.join('\n---\n');
    }
    throw e;
  } finally {
    await close();
    await server.close();
  }
}
