// The page's start: the program's script and its compilation do not wait for the content
// package. With the content held back by the test, the script has been asked for and the
// program compiled from its download; once the content comes, the menu appears. A host that
// serves the program under another type than application/wasm (which the browser will not
// compile as it streams) gets the menu as well, the program compiled from its bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { withBrowser, phone, pageDir } from './harness.mjs';

// Counts the page's compilations of a program, streamed or from its bytes, and keeps each one's
// promise so that the test can wait for them to end.
function watchCompiles() {
  const { compileStreaming, compile } = WebAssembly;
  const seen = { streamed: 0, streamedDone: 0, fromBytes: 0, fromBytesDone: 0 };
  window.__compiles = { seen, pending: [] };
  const watch = (kind, run) =>
    function (...args) {
      ++seen[kind];
      const made = run.apply(this, args);
      window.__compiles.pending.push(made.then(() => void ++seen[kind + 'Done']));
      return made;
    };
  WebAssembly.compileStreaming = watch('streamed', compileStreaming);
  WebAssembly.compile = watch('fromBytes', compile);
}

const cases = [
  { name: 'served as application/wasm', programType: null,
    compiles: { streamed: 1, streamedDone: 1, fromBytes: 0, fromBytesDone: 0 } },
  { name: 'served as application/octet-stream', programType: 'application/octet-stream',
    compiles: { streamed: 1, streamedDone: 0, fromBytes: 1, fromBytesDone: 1 } },
];

for (const c of cases) {
  test(`with the content held back, the script is fetched and the program compiled (${c.name})`, () =>
    withBrowser(async ({ browser, server }) => {
      const page = await browser.newPage();
      await page.emulate({ viewport: phone });
      await page.evaluateOnNewDocument(watchCompiles);
      const program = await readFile(path.join(pageDir(), 'briselpuzzle.wasm'));
      const asked = [];
      let releaseContent;
      const contentAsked = new Promise((resolve) => {
        releaseContent = resolve;
      });
      let heldContent = null;
      let programLoaded;
      const programIn = new Promise((resolve) => {
        programLoaded = resolve;
      });
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        const name = new URL(request.url()).pathname.split('/').pop();
        asked.push(name);
        if (name === 'briselpuzzle.data') {
          heldContent = request;
          releaseContent();
        } else if (name === 'briselpuzzle.wasm' && c.programType) {
          request.respond({ status: 200, contentType: c.programType, body: program });
        } else {
          request.continue();
        }
      });
      page.on('requestfinished', (request) => {
        if (request.url().endsWith('/briselpuzzle.wasm')) programLoaded();
      });
      await page.goto(server.url + '?lang=en', { waitUntil: 'domcontentloaded' });
      await Promise.all([contentAsked, programIn]);
      // What the page does with the program's response runs on its main thread before these
      // frames of it; then each compilation begun (and any begun once one failed) is waited for.
      const compiles = await page.evaluate(async () => {
        const frames = async (n) => {
          for (let i = 0; i < n; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
        };
        for (let round = 0; round < 2; ++round) {
          await frames(10);
          await Promise.allSettled(window.__compiles.pending);
        }
        return window.__compiles.seen;
      });
      assert.ok(asked.includes('briselpuzzle.js'), `the script waited for the content: ${asked}`);
      assert.deepEqual(compiles, c.compiles);
      assert.equal(heldContent.response(), null, 'the content came before the test let it');

      heldContent.continue();
      const started = await page.evaluate(async () => {
        await window.brisel.ready;
        return window.brisel.stateDump().scene;
      });
      assert.equal(started, 'menu');
    }));
}

// Records how many frames the page had shown when the program's start returned (the runtime's
// postRun, right after main), by adding to the Module the page makes.
function watchStart() {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      if (value && value !== module && !value.__watched) {
        value.__watched = true;
        value.postRun = [].concat(value.postRun ?? [], () => {
          window.__framesWhenStarted = window.brisel.frames();
        });
      }
      module = value;
    },
  });
}

test('the first menu frame is on the canvas when the program has started, not a frame later', () =>
  withBrowser(async ({ browser, server }) => {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone });
    await page.evaluateOnNewDocument(watchStart);
    await page.goto(server.url + '?lang=en', { waitUntil: 'load' });
    await page.waitForFunction(() => Boolean(window.brisel && window.brisel.ready));
    const shown = await page.evaluate(async () => {
      await window.brisel.ready;
      return window.__framesWhenStarted;
    });
    assert.equal(shown, 1);
  }));
