// The browser build on a phone's screen: a fresh page goes splash -> main menu -> Play ->
// level 1 by touch, the level is solved, and a reload keeps the progress. Screenshots of each
// screen go to build/web-shots/ for a person to look at.
"use strict";
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { test } = require("node:test");
const { open, command } = require("./browser.js");

const shots = path.resolve(__dirname, "../../build/web-shots");
fs.mkdirSync(shots, { recursive: true });

async function send(page, cmd) {
  const r = await command(page, cmd);
  assert.ok(r.ok, JSON.stringify(cmd) + " refused: " + JSON.stringify(r));
  return r;
}
const step = (page, frames) => send(page, { cmd: "step", frames });
const field = async (page, p, what) => (await send(page, { cmd: "get", path: p, what })).value;
async function waitFor(page, what, frames = 600) {
  for (let i = 0; i < frames; i += 10) {
    if (await what()) return true;
    await step(page, 10);
  }
  return what();
}
async function centre(page, p) {
  const r = await send(page, { cmd: "find", path: p });
  assert.ok(r.found, "not found: " + p);
  return { x: r.rect[0] + r.rect[2] / 2, y: r.rect[1] + r.rect[3] / 2 };
}
const scene = async (page) => (await send(page, { cmd: "scene" })).scene;

// The art is decoded by the browser as it arrives: a picture waits for it in real time.
async function shot(page, name) {
  await new Promise((r) => setTimeout(r, 800));
  await step(page, 1);
  await page.screenshot({ path: path.join(shots, name) });
}

// A finger on the page: device pixels of the game to the page's CSS pixels.
async function touchTap(page, p) {
  const k = await page.evaluate(() => window.devicePixelRatio);
  await page.touchscreen.tap(p.x / k, p.y / k);
}

// The hint order names the blocks to place; each is dragged by its first cell onto its place.
async function solve(page) {
  for (let i = 0; i < 200 && (await field(page, "BoardManager", "BoardManager.gamePaused")); ++i) await step(page, 5);
  const grid = await field(page, "GameManager", "GameManager.stringGrid");
  const blocks = await field(page, "GameManager", "GameManager.blocksNumber");
  const hints = await field(page, "GameManager", "GameManager.hintOrder");
  for (const letter of hints.slice(0, blocks)) {
    const k = grid.slice(0, 54).lastIndexOf(letter);
    const target = "Grid/Alv" + (k % 9) + "_" + Math.floor(k / 9);
    const cell0 = "BlockParent/Block" + letter + "/Cell0";
    const c0 = await centre(page, cell0);
    await send(page, { cmd: "drag", from: [c0.x, c0.y], to: [c0.x, c0.y - 30], frames: 3, release: false });
    const held = await centre(page, cell0);
    const to = await centre(page, target);
    const finger = { x: c0.x + to.x - held.x, y: c0.y - 30 + to.y - held.y };
    await send(page, { cmd: "touch", phase: "move", x: finger.x, y: finger.y });
    await step(page, 2);
    await send(page, { cmd: "touch", phase: "up", x: finger.x, y: finger.y });
    await step(page, 30);
  }
}

test("a fresh page plays level 1 by touch and keeps the win over a reload", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1");
    await shot(page, "splash.png");
    assert.ok(await waitFor(page, async () => (await scene(page)) === "MainMenu"), "no main menu");
    await step(page, 120);
    await shot(page, "main-menu.png");

    await touchTap(page, await centre(page, "Canvas/SafeArea/Play"));
    assert.ok(await waitFor(page, async () => (await scene(page)) === "Board"), "Play did not open the board");
    // The first board of a fresh install offers the tutorial; the player skips it by touch.
    const offer = "Canvas/TutoFirstContainer";
    const shown = async () => { const r = await send(page, { cmd: "find", path: offer }); return r.found && r.active; };
    assert.ok(await waitFor(page, shown), "no tutorial offer");
    await step(page, 30);
    await touchTap(page, await centre(page, offer + "/TutoFirstBody/Skip"));
    await step(page, 60);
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
