// The site kept for offline play. Each build is one cache named by the content hash of its files,
// filled whole before it serves anything; the page asks for this file on every visit, and a new
// build (a new hash here) fills its own cache and then drops the old one, so a page is never
// served old script beside new WebAssembly. The build writes the version and the file list.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "tessarock-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (name) { return new Request(name, { cache: "reload" }); }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("tessarock-") === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The site's own files from the cache (the page's address with any parameters is the page);
// everything else, and a file the cache lacks, from the network.
self.addEventListener("fetch", function (event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) {
    return;
  }
  const scope = new URL(self.registration.scope);
  let name = url.pathname.indexOf(scope.pathname) === 0 ? url.pathname.slice(scope.pathname.length) : null;
  if (name === "") {
    name = "index.html";
  }
  if (name === null || FILES.indexOf(name) < 0) {
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name).then(function (kept) {
      return kept || fetch(request);
    });
  }));
});
