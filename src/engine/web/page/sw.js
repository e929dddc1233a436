// Keeps every file of the game so it starts and plays offline. The list is written by
// scripts/web.sh with the build's own files; a new build is a new cache.
"use strict";
importScripts("files.js");  // self.kavoFiles, self.kavoBuild

const cacheName = "kavo-" + self.kavoBuild;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((c) => c.addAll(self.kavoFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("kavo-") && k !== cacheName).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The cache first (the files of one build never change), the network for anything else.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== location.origin) return;
  event.respondWith(
    caches.open(cacheName).then((c) =>
      c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
