// The browser build on a phone's screen: a fresh page goes splash -> main menu -> Play ->
// level 1 by touch, the level is solved, and a reload keeps the progress. Screenshots of each
// screen go to build/web-shots/ for a person to look at.
"use strict";
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { test } = require("node:test");
const { open } = require("./browser.js");
const { send, step, field, waitFor, scene, solve, playToFirstBoard } = require("./play.js");

const shots = path.resolve(__dirname, "../../build/web-shots");
fs.mkdirSync(shots, { recursive: true });

// The art is decoded by the browser as it arrives: a picture waits for it in real time.
async function shot(page, name) {
  await new Promise((r) => setTimeout(r, 800));
  await step(page, 1);
  await page.screenshot({ path: path.join(shots, name) });
}

test("a fresh page plays level 1 by touch and keeps the win over a reload", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1");
    await shot(page, "splash.png");
    assert.ok(await waitFor(page, async () => (await scene(page)) === "MainMenu"), "no main menu");
    await step(page, 120);
    await shot(page, "main-menu.png");

    await playToFirstBoard(page);
    await shot(page, "board-english.png");

    await solve(page);
    assert.ok(await waitFor(page, () => field(page, "BoardManager", "BoardManager.won"), 300), "level 1 not won");
    await step(page, 120);
    await shot(page, "win.png");
    await page.evaluate(() => window.kavoCommand('{"cmd":"step","frames":5}'));
    // The win is in IndexedDB once the page's write has finished.
    await page.waitForFunction("window.kavoStoreWrites() > 0", { timeout: 10000 });
    const prefsBefore = (await send(page, { cmd: "prefs" })).prefs;

    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.kavoReady === true", { timeout: 30000 });
    await step(page, 5);
    const prefsAfter = (await send(page, { cmd: "prefs" })).prefs;
    assert.deepStrictEqual(Object.keys(prefsAfter).sort(), Object.keys(prefsBefore).sort());
    assert.deepStrictEqual(page.kavoErrors, []);
  } finally {
    await b.close();
  }
});

test("the board in Arabic", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1&language=Arabic&scene=Board&level=0,1");
    await step(page, 150);
    await shot(page, "board-arabic.png");
    assert.strictEqual(await scene(page), "Board");
    assert.deepStrictEqual(page.kavoErrors, []);
  } finally {
    await b.close();
  }
});
