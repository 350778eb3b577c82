// The page as an app a phone puts on its home screen: Chromium's own install check finds nothing
// missing, and the manifest it reads names the game in the page's language, portrait and
// standalone, in the menu's colours, with icons at the sizes launchers ask for; the page has what
// browsers' audits ask of it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openGame } from './harness.mjs';

const cases = [
  { lang: 'en', name: 'Brisel Puzzle', shortName: 'Brisel' },
  { lang: 'zh', name: '方块拼拼乐', shortName: '拼拼乐' },
];

test('the install check passes and the manifest follows the language', () =>
  withBrowser(async ({ browser, server }) => {
    for (const c of cases) {
      const game = await openGame(browser, server, { lang: c.lang });
      // The install check also wants the service worker in charge of the page's folder.
      const inCharge = await game.page.evaluate(() =>
        Promise.race([
          navigator.serviceWorker.ready.then(() => true),
          window.brisel.waitFrames(600).then(() => false),
        ]),
      );
      assert.ok(inCharge, `${c.lang}: no service worker in charge 600 frames after the start`);
      const cdp = await game.page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], `${c.lang}: ${JSON.stringify(installabilityErrors)}`);

      // The page names its language's manifest once it knows the language; the browser may have
      // read the one the HTML names first, and reads the new one when the link changes.
      const wanted = `manifest-${c.lang}.webmanifest`;
      let answer = await cdp.send('Page.getAppManifest');
      for (let i = 0; i < 300 && !answer.url.endsWith(wanted); ++i) {
        await game.waitFrames(1);
        answer = await cdp.send('Page.getAppManifest');
      }
      const { url, errors, data } = answer;
      assert.ok(url.endsWith(wanted), `${c.lang}: the browser took ${url}`);
      assert.deepEqual(errors, [], `${c.lang}: the manifest ${url} has errors`);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, c.name);
      assert.equal(manifest.short_name, c.shortName);
      assert.equal(manifest.display, 'standalone');
      assert.equal(manifest.orientation, 'portrait');
      assert.equal(manifest.background_color, '#141a28');
      assert.equal(manifest.theme_color, '#141a28');
      const themeMeta = await game.page.$eval('meta[name="theme-color"]', (m) => m.content);
      assert.equal(themeMeta, manifest.theme_color);
      // Each icon (relative to the manifest) is served, a PNG of the size it claims.
      const sizes = [];
      for (const icon of manifest.icons) {
        const got = await game.page.evaluate(async (src) => {
          const response = await fetch(src);
          const bitmap = await createImageBitmap(await response.blob());
          return { type: response.headers.get('content-type'), size: `${bitmap.width}x${bitmap.height}` };
        }, new URL(icon.src, url).href);
        assert.equal(got.type, 'image/png', icon.src);
        assert.equal(got.size, icon.sizes, icon.src);
        sizes.push(`${icon.sizes} ${icon.purpose ?? 'any'}`);
      }
      for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable']) {
        assert.ok(sizes.includes(wanted), `${c.lang}: no ${wanted} icon in ${JSON.stringify(sizes)}`);
      }
      // What browsers' own page audits ask first: a title, the language, a viewport that fits
      // the phone, a description, icons for the home screen, and no errors said on the console.
      const page = await game.page.evaluate(() => ({
        title: document.title,
        lang: document.documentElement.lang,
        viewport: document.querySelector('meta[name="viewport"]')?.content ?? '',
        description: document.querySelector('meta[name="description"]')?.content ?? '',
        touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.href ?? '',
      }));
      assert.ok(page.title.length > 0, 'no title');
      assert.equal(page.lang.slice(0, 2), c.lang);
      assert.match(page.viewport, /width=device-width/);
      assert.ok(page.description.length > 0, 'no description');
      assert.ok(page.touchIcon.length > 0, 'no home-screen icon for browsers without manifests');
      const said = game.log.filter((l) => l.startsWith('console.error') || l.startsWith('page error'));
      assert.deepEqual(said, [], 'errors on the console');
      await cdp.detach();
      await game.page.close();
    }
  }));
