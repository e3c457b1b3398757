// The browser build in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core (which downloads no browser of its own). Loads the page and waits for the
// main menu, takes a screenshot, reads the page's own frame counter, plays one level with
// the computer player and waits for its result line, then reloads and checks that the
// stars the match paid were kept in the browser's storage.
//   node tests/web/run.mjs [build/web] [output folder]
// Environment: QM_CHROMIUM (default /usr/bin/chromium), QM_WEB_LEVEL (default Hexo).
import { mkdtemp, mkdir, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.argv[2] || join(root, 'build/web'));
const out = resolve(process.argv[3] || join(root, 'build/web-test'));
const level = process.env.QM_WEB_LEVEL || 'Hexo';
const chromium = process.env.QM_CHROMIUM || '/usr/bin/chromium';

function fail(message) {
  console.error(`web test: FAILED: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

// Console lines of the page, with a way to wait for one that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.times = [];
    this.waiters = [];
    page.on('console', (m) => this.add(m.text()));
    page.on('pageerror', (e) => this.add(`page error: ${e.message}`));
  }
  add(line) {
    this.lines.push(line);
    this.times.push(Date.now());
    if (process.env.QM_WEB_VERBOSE) console.log(`  | ${line}`);
    this.waiters = this.waiters.filter((w) => !(w.re.test(line) && (w.ok(line), true)));
  }
  mark() { return this.lines.length; }
  // When (Date.now()) the first line from `from` on matching `re` arrived, or null.
  when(re, from = 0) {
    const i = this.lines.findIndex((l, n) => n >= from && re.test(l));
    return i < 0 ? null : this.times[i];
  }
  wait(re, seconds, from = 0, what = String(re)) {
    const seen = this.lines.slice(from).find((l) => re.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((ok, no) => {
      const timer = setTimeout(() => {
        const tail = this.lines.slice(-15).join('\n    ');
        no(new Error(`no ${what} within ${seconds} s; the page's last lines:\n    ${tail}`));
      }, seconds * 1000);
      this.waiters.push({ re, ok: (l) => { clearTimeout(timer); ok(l); } });
    });
  }
}

// The stored star count (0 before the first stars), or -1 when the page cannot tell.
const starCount = (page) => page.evaluate(() => (typeof Module !== 'undefined' && Module.ccall
  ? Module.ccall('quillmarch_setting_int', 'number', ['string', 'number'], ['starCount', 0]) : -1));

async function main() {
  await mkdir(out, { recursive: true });
  const wasm = (await stat(join(site, 'index.wasm'))).size;
  const data = (await stat(join(site, 'index.data'))).size;
  const js = (await stat(join(site, 'index.js'))).size;
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = await mkdtemp(join(tmpdir(), 'qm-web-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--window-size=1280,720', '--autoplay-policy=no-user-gesture-required'],
  });
  const figures = { wasmBytes: wasm, dataBytes: data, jsBytes: js };
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const log = new Console(page);

    // 1. The main menu.
    const loadStart = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    const shown = await log.wait(/^web: first main menu frame (\d+) ms/, 120, 0, 'main menu');
    figures.firstMenuFrameMs = Number(/(\d+) ms/.exec(shown)[1]);
    // Where the time to the menu goes: the page and its download, main() starting, the
    // start-up notice, the menu scene.
    figures.firstFrameMs = Number(/(\d+) ms/.exec(await log.wait(/^web: first frame \d+ ms/, 5, 0, 'first frame'))[1]);
    figures.mainStartedMs = log.when(/quillmarch [0-9.]+ started/) - loadStart;
    figures.noticeLoadedMs = log.when(/Scene loaded: health/) - loadStart;
    figures.menuLoadedMs = log.when(/Scene loaded: MainMenu/) - loadStart;
    await new Promise((ok) => setTimeout(ok, 5000));
    const stats = await page.evaluate(() => globalThis.quillmarch.stats);
    figures.menuMeanFrameMs = stats.meanFrameMs;
    figures.menuMeanIntervalMs = stats.meanIntervalMs;
    figures.menuSteadyFrames = stats.steadyFrames;
    await page.screenshot({ path: join(out, 'menu.png') });
    if (stats.scene !== 'MainMenu') fail(`the page shows scene "${stats.scene}" instead of the main menu`);
    const before = await starCount(page);
    if (before < 0) fail('the page cannot read the star count');

    // 2. One level with the computer player.
    let from = log.mark();
    await page.goto(`${url}?autoplay&scene=${level}&seed=1`, { waitUntil: 'load' });
    await log.wait(new RegExp(`scene "?${level}"? |${level} `), 120, from, `the ${level} scene`).catch(() => {});
    await new Promise((ok) => setTimeout(ok, 8000));
    await page.screenshot({ path: join(out, 'level.png') });
    const result = await log.wait(/^autoplay level=/, 600, from, 'autoplay result line');
    const match = await log.wait(/^match games=/, 120, from, 'match line');
    await log.wait(/^quillmarch: the game ended/, 60, from, 'end of the run');
    const paid = Number(/stars=(\d+)/.exec(match)?.[1] ?? NaN);
    figures.result = result;
    figures.match = match;

    // 3. The stars survive a reload.
    from = log.mark();
    await page.goto(url, { waitUntil: 'load' });
    await log.wait(/^web: first main menu frame/, 120, from, 'main menu after the reload');
    const after = await starCount(page);
    figures.starsBefore = before;
    figures.starsAfter = after;
    if (!(after === before + paid)) fail(`stars before ${before}, paid ${paid}, after the reload ${after}`);
    await page.screenshot({ path: join(out, 'menu-after.png') });
  } finally {
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
    console.log(`web test: ${JSON.stringify(figures)}`);
  }
  console.log(`web test: passed (screenshots in ${out})`);
}

main().catch((e) => {
  if (!process.exitCode) console.error(`web test: FAILED: ${e.message}`);
  process.exitCode = 1;
});
