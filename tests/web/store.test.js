// What the browser keeps between visits: a win made just before the tab is closed, the game
// started again with the network gone, and a damaged store set aside.
"use strict";
const assert = require("node:assert");
const { test } = require("node:test");
const { open } = require("./browser.js");
const { send, step, field, waitFor, scene, solve, playToFirstBoard } = require("./play.js");

const ready = (page) => page.waitForFunction("window.kavoReady === true", { timeout: 30000 });
const mainMenu = (page) => waitFor(page, async () => (await scene(page)) === "MainMenu");

// Main menu -> Play -> the tutorial skipped -> level 1 solved by touch, up to the win.
async function winLevel1(page) {
  assert.ok(await mainMenu(page), "no main menu");
  await step(page, 120);
  await playToFirstBoard(page);
  await solve(page);
}

test("a win survives the tab being closed at once", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1");
    await winLevel1(page);
    for (let i = 0; i < 300 && !(await field(page, "BoardManager", "BoardManager.won")); ++i) await step(page, 1);
    assert.ok(await field(page, "BoardManager", "BoardManager.won"), "level 1 not won");
    // Closed at once: nothing more is asked of the page between the win and the close. How long
    // the close took is this machine's speed, not the game's, so it is reported, not judged.
    const won = Date.now();
    await page.close();
    const closedAfter = Date.now() - won;
    if (closedAfter >= 100) console.log(`# the tab closed ${closedAfter} ms after the win (a slow machine)`);

    const again = await b.page("?automation=1&seed=1");
    await step(again, 5);
    const prefs = (await send(again, { cmd: "prefs" })).prefs;
    const save = JSON.parse(prefs.json_save.value);
    assert.strictEqual(save.l.b0, 1, "the win of level 1 is not in the stored progress");
    assert.ok(save.s >= 1, "the win's stars are not in the stored progress");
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

test("a damaged store is set aside and the game starts", async () => {
  const b = await open();
  try {
    const page = await b.page("?automation=1&seed=1");
    assert.ok(await mainMenu(page), "no main menu");
    await page.waitForFunction("window.kavoStoreWrites() > 0", { timeout: 10000 });
    const garbage = "\u0000{\"json_save\": [[[ half a file";
    await page.evaluate((text) => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onsuccess = () => {
        const s = open.result.transaction("FILE_DATA", "readwrite").objectStore("FILE_DATA");
        const get = s.get("/data/prefs.json");
        get.onsuccess = () => {
          const r = get.result;
          r.contents = new TextEncoder().encode(text);
          r.timestamp = new Date();
          const put = s.put(r, "/data/prefs.json");
          put.onsuccess = () => { open.result.close(); resolve(); };
          put.onerror = () => reject(put.error);
        };
      };
    }), garbage);

    await page.reload({ waitUntil: "load" });
    await ready(page);
    assert.ok(await mainMenu(page), "no main menu over a damaged store");
    await page.waitForFunction("window.kavoStoreWrites() > 0", { timeout: 10000 });
    const kept = await page.evaluate(async (text) => {
      const all = await new Promise((resolve) => {
        const open = indexedDB.open("/data");
        open.onsuccess = () => {
          const s = open.result.transaction("FILE_DATA").objectStore("FILE_DATA");
          const keys = s.getAllKeys(), values = s.getAll();
          values.onsuccess = () => { open.result.close(); resolve(keys.result.map((k, i) => [k, values.result[i]])); };
        };
      });
      const text_ = (v) => v.contents ? new TextDecoder().decode(v.contents) : null;
      return { aside: all.filter(([k, v]) => k.startsWith("/data/prefs.json.damaged") && text_(v) === text).map(([k]) => k),
               prefs: all.filter(([k]) => k === "/data/prefs.json").map(([, v]) => text_(v)) };
    }, garbage);
    assert.deepStrictEqual(kept.aside, ["/data/prefs.json.damaged-1"]);
    assert.strictEqual(kept.prefs.length, 1);
    JSON.parse(kept.prefs[0]);
  } finally {
    await b.close();
  }
});
