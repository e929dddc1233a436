// The player's moves through the driver, shared by the browser tests: commands, waits in
// frames, finding a scene object, a finger on the page, and solving the board by its hints.
"use strict";
const assert = require("node:assert");
const { command } = require("./browser.js");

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

// From the main menu of a fresh install: Play by touch opens level 1, whose tutorial offer the
// player skips by touch; the board is then ready for play.
async function playToFirstBoard(page) {
  await touchTap(page, await centre(page, "Canvas/SafeArea/Play"));
  assert.ok(await waitFor(page, async () => (await scene(page)) === "Board"), "Play did not open the board");
  const offer = "Canvas/TutoFirstContainer";
  const shown = async () => { const r = await send(page, { cmd: "find", path: offer }); return r.found && r.active; };
  assert.ok(await waitFor(page, shown), "no tutorial offer");
  await step(page, 30);
  await touchTap(page, await centre(page, offer + "/TutoFirstBody/Skip"));
  await step(page, 60);
}

module.exports = { send, step, field, waitFor, centre, scene, touchTap, solve, playToFirstBoard };
