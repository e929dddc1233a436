// Serves build/web on a free port of 127.0.0.1 and opens it in Debian's chromium, headless,
// as a phone would show it (390 x 844 CSS pixels, pixel ratio 3, touch). Nothing is fetched
// from anywhere else.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../../build/web");
const types = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".svg": "image/svg+xml", ".woff2": "font/woff2", ".webmanifest": "application/manifest+json",
  ".data": "application/octet-stream",
};

function serve() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    if (file.endsWith(path.sep)) file = path.join(file, "index.html");
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function open() {
  const server = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kavo-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  if (process.env.KAVO_DUMPIO) args.push("--enable-logging=stderr", "--v=0");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args,
                                           defaultViewport: phone, dumpio: !!process.env.KAVO_DUMPIO });
  const base = "http://127.0.0.1:" + server.address().port + "/";
  return {
    browser, base, server,
    async page(query = "") {
      const page = await browser.newPage();
      await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
      const errors = [];
      page.on("pageerror", (e) => errors.push(String(e)));
      if (process.env.KAVO_DUMPIO) page.on("console", (m) => console.log("page:", m.text().slice(0, 300)));
      await page.goto(base + query, { waitUntil: "load" });
      await page.waitForFunction("window.kavoReady === true", { timeout: 30000 });
      page.kavoErrors = errors;
      return page;
    },
    async close() {
      await browser.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// One driver command through the page's entry point; the reply parsed.
async function command(page, cmd) {
  return JSON.parse(await page.evaluate((line) => window.kavoCommand(line), JSON.stringify(cmd)));
}

module.exports = { open, command, phone };
