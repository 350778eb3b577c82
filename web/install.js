// What makes the page an app on a phone: the app manifest in the page's language (page.js has
// set it on the document) and the service worker that keeps the game for offline play (sw.js).
(function () {
  'use strict';
  var manifest = document.querySelector('link[rel="manifest"]');
  if (manifest && document.documentElement.lang.indexOf('zh') === 0) {
    manifest.href = 'app/manifest-zh.webmanifest';
  }
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch(function (e) {
    // Served over plain HTTP from another host, or storage refused: the game plays online.
    console.warn('offline copy: the service worker did not start (' + (e && e.message || e) + ')');
  });
})();
