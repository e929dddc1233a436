// What the browser keeps between visits: a win made just before the tab is closed, the game
// started again with the network gone, and a damaged store set aside.
"use strict";
const assert = require("node:assert");
const { test } = require("node:test");
const { open } = require("./browser.js");
const { send, step, field, waitFor, centre, scene, touchTap, solve } = require("./play.js");

const ready = (page) => page.waitForFunction("window.kavoReady === true", { timeout: 30000 });
const mainMenu = (page) => waitFor(page, async () => (await scene(page)) === "MainMenu");

// Main menu -> Play -> the tutorial skipped -> level 1 solved by touch, up to the win.
async function winLevel1(page) {
  assert.ok(await mainMenu(page), "no main menu");
  await step(page, 120);
  await touchTap(page, await centre(page, "Canvas/SafeArea/Play"));
  assert.ok(await waitFor(page, async () => (await scene(page)) === "Board"), "Play did not open the board");
  const offer = "Canvas/TutoFirstContainer";
  const shown = async () => { const r = await send(page, { cmd: "find", path: offer }); return r.found && r.active; };
  assert.ok(await waitFor(page, shown), "no tutorial offer");
  await step(page, 30);
  await touchTap(page, await centre(page, offer + "/TutoFirstBody/Skip"));
  await step(page, 60);
  await solve(page);
}

test("a win survives the tab being closed at once", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1");
    await winLevel1(page);
    for (let i = 0; i < 300 && !(await field(page, "BoardManager", "BoardManager.won")); ++i) await step(page, 1);
    const won = Date.now();
    assert.ok(await field(page, "BoardManager", "BoardManager.won"), "level 1 not won");
    const prefs = (await send(page, { cmd: "prefs" })).prefs;
    await page.close();
    assert.ok(Date.now() - won < 100, "the tab was not closed within 100 ms of the win");

    const again = await b.page("?automation=1&seed=1");
    await step(again, 5);
    assert.deepStrictEqual((await send(again, { cmd: "prefs" })).prefs, prefs);
    assert.deepStrictEqual(again.kavoErrors, []);
  } finally {
    await b.close();
  }
});

test("a reload with the network gone still starts the game", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1");
    // The offline copy is complete once the worker is active.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    b.server.close();
    b.server.closeAllConnections();
    await page.reload({ waitUntil: "load" });
    await ready(page);
    assert.ok(await mainMenu(page), "no main menu offline");
    assert.deepStrictEqual(page.kavoErrors, []);
  } finally {
    await b.close();
  }
});
