// The page's service worker: keeps every file the game needs in one cache per build, so that the
// game starts and plays with no network, and a new build never mixes with an old one's files.
// The build writes the version and the file list (stamp_sw.cmake); both change with any file.
'use strict';

var VERSION = '@BRISEL_PAGE_VERSION@';
var FILES = [@BRISEL_PAGE_FILES@];
var PREFIX = 'brisel-page-';
var CACHE = PREFIX + VERSION;
var scope = new URL(self.registration.scope);

// What a request of this origin asks for, relative to the page's folder ('' for the folder).
function pageFile(url) {
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  return url.pathname.slice(scope.pathname.length);
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Straight from the server, never from the browser's HTTP cache: a stale file would
    // put an old file under the new version.
    return cache.addAll(FILES.map(function (file) {
      return new Request(file, {cache: 'reload'});
    }));
  }));
});

// Once this build is the one in charge, every other build's cache goes.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

// Only the build's own files are answered from its cache, each exactly as stored; anything else
// (profile pictures, the game's HTTP requests, other pages) goes to the network untouched and
// is never stored.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var file = pageFile(new URL(request.url));
  if (file === null) return;
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) file = 'index.html';
  else if (FILES.indexOf(file) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(file).then(function (stored) {
      if (stored) return stored;
      // The cache was cleared under the worker (storage pressure): the network answers.
      console.warn('sw: ' + file + ' missing from ' + CACHE + '; fetching it');
      return fetch(request);
    });
  }));
});
