// Keeps the page's files so that it opens again without the network. Every
// build has its own stamp: a new build's worker keeps a fresh copy of every
// file, takes over and drops the copies of the builds before it. Requests are
// answered from the kept copy, so the files of one page always come from one
// build; anything else goes to the network.
"use strict";

const stamp = "@STAMP@";
const files = ["@FILES@"];
const keep = "fonted-" + stamp;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(keep)
                        .then((cache) => cache.addAll(["./", ...files]))
                        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((name) => name.startsWith("fonted-") && name !== keep)
                                                         .map((name) => caches.delete(name))))
                        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET") return;
    event.respondWith(caches.open(keep)
                          .then((cache) => cache.match(event.request, { ignoreSearch: true }))
                          .then((kept) => kept || fetch(event.request)));
});
