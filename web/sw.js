// The page's service worker: keeps every file the game needs in one cache per build, so that the
// game starts and plays with no network, and a new build never mixes with an old one's files.
// The build writes the version and the files with their SHA-256 digests (stamp_sw.cmake); both
// change with any file.
'use strict';

var VERSION = '@BRISEL_PAGE_VERSION@';
var FILES = {@BRISEL_PAGE_FILES@};
var PREFIX = 'brisel-page-';
var CACHE = PREFIX + VERSION;
var scope = new URL(self.registration.scope);

// What a request of this origin asks for, relative to the page's folder ('' for the folder).
function pageFile(url) {
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  return url.pathname.slice(scope.pathname.length);
}

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

// A file as this build has it. The page has just downloaded every one of them, so the browser's
// HTTP cache answers first (a first visit does not download the game twice); a copy there that
// is not this build's (its digest differs) is fetched again from the server, and a server that
// serves another build fails the install, to be tried again on the next visit.
function fetchVerified(file) {
  function attempt(mode) {
    return fetch(new Request(file, {cache: mode})).then(function (response) {
      if (!response.ok) throw new Error('sw: ' + file + ': HTTP ' + response.status);
      return response.clone().arrayBuffer().then(function (body) {
        return crypto.subtle.digest('SHA-256', body);
      }).then(function (digest) {
        return hex(digest) === FILES[file] ? response : null;
      });
    });
  }
  return attempt('force-cache').then(function (response) {
    return response || attempt('reload');
  }).then(function (response) {
    if (!response) throw new Error('sw: ' + file + ' is not the one of build ' + VERSION);
    return response;
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(FILES).map(function (file) {
      return fetchVerified(file).then(function (response) { return cache.put(file, response); });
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
  else if (!Object.prototype.hasOwnProperty.call(FILES, file)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(file).then(function (stored) {
      if (stored) return stored;
      // The cache was cleared under the worker (storage pressure): the network answers.
      console.warn('sw: ' + file + ' missing from ' + CACHE + '; fetching it');
      return fetch(request);
    });
  }));
});
