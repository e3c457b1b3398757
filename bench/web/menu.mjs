// Browser build figures on this machine: loads the page in headless Chromium (SwiftShader)
// several times, each with a fresh profile, and reports the medians of the time to the
// first main-menu frame and of the page's own mean frame time and frame-to-frame time
// over ten seconds of the menu, with the download size. Goals: the menu's first frame
// within 3 s of the page load, wasm + data under 30 MB, 60 fps on the menu.
//   node bench/web/menu.mjs [build/web] [runs]     (after scripts/build-web)
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(join(root, 'tests/web/serve.mjs'));
const site = resolve(process.argv[2] || join(root, 'build/web'));
const runs = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const size = (await stat(join(site, 'index.wasm'))).size + (await stat(join(site, 'index.data'))).size;
const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const first = [], any = [], frame = [], interval = [];
for (let i = 0; i < runs; ++i) {
  const profile = await mkdtemp(join(tmpdir(), 'qm-web-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.QM_CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--window-size=1280,720'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const menu = new Promise((ok) => page.on('console', (m) => {
      const shown = /^web: first frame (\d+) ms/.exec(m.text());
      if (shown) any.push(Number(shown[1]));
      const hit = /^web: first main menu frame (\d+) ms/.exec(m.text());
      if (hit) ok(Number(hit[1]));
    }));
    await page.goto(url, { waitUntil: 'load' });
    first.push(await menu);
    const a = await page.evaluate(() => ({ ...globalThis.quillmarch.stats, t: performance.now() }));
    await new Promise((ok) => setTimeout(ok, 10000));
    const b = await page.evaluate(() => ({ ...globalThis.quillmarch.stats, t: performance.now() }));
    frame.push(b.meanFrameMs);
    interval.push((b.t - a.t) / Math.max(1, b.frames - a.frames));
  } finally {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  }
}
server.close();
console.log(`web menu: ${runs} runs, load average ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
console.log(`  wasm + data ${(size / 1048576).toFixed(1)} MB`);
console.log(`  first frame (the start-up notice) ${median(any)} ms after the page load began (median; ${any.join(', ')})`);
console.log(`  first main-menu frame ${median(first)} ms after the page load began (median; ${first.join(', ')})`);
console.log(`  menu: mean frame time ${median(frame).toFixed(1)} ms on the main thread, ${median(interval).toFixed(1)} ms from frame to frame (${(1000 / median(interval)).toFixed(1)} fps)`);
