// Browser build figures on this machine: loads the page in headless Chromium (SwiftShader)
// several times, each with a fresh profile, and reports the medians of the time to the
// first main-menu frame and of the page's own mean frame time and frame-to-frame time
// over ten seconds of the menu (QM_WEB_MENU_SECONDS), with the download size. Goals: the menu's first frame
// within 3 s of the page load, wasm + data under 30 MB, 60 fps on the menu. The CPU time
// the browser's processes spend per menu frame (GPU process: SwiftShader) is printed too.
// Where the time to the menu goes is printed as medians of the page's own start-up marks:
// index.wasm and index.data downloaded, the wasm ready, the saved settings read back,
// main(), the first frame (the start-up notice) and the first main-menu frame.
//   node bench/web/menu.mjs [build/web] [runs]     (after scripts/build-web)
// Environment: QM_WEB_QUERY (page query, e.g. "channel=none" for a start without the
// notice), QM_WEB_FLAGS (more Chromium switches, space-separated), QM_WEB_PACED (keep
// Chromium's frame pacing: without it frames run unpaced, as in the browser test), QM_WEB_MENU_SECONDS
// (how long the menu is measured, default 10), QM_WEB_VERBOSE (print the page's console),
// QM_WEB_SOFTWARE (choices for a page drawn on the CPU, as JSON, e.g. '{"pixels":0.25,
// "smoothing":false}': the drawing buffer's pixels per CSS pixel, the edge smoothing).
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(join(root, 'tests/web/serve.mjs'));
const { cpuByKind } = await import(join(root, 'bench/web/procs.mjs'));
const site = resolve(process.argv[2] || join(root, 'build/web'));
const runs = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const size = (await stat(join(site, 'index.wasm'))).size + (await stat(join(site, 'index.data'))).size;
const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const query = process.env.QM_WEB_QUERY ? `?${process.env.QM_WEB_QUERY}` : '';
// Unpaced frames, as the browser test runs them (QM_WEB_PACED=1: Chromium's own pacing).
const pacing = process.env.QM_WEB_PACED ? [] : ['--disable-gpu-vsync', '--disable-frame-rate-limit'];
const extraFlags = [...pacing, ...(process.env.QM_WEB_FLAGS || '').split(' ').filter(Boolean)];
const software = process.env.QM_WEB_SOFTWARE ? JSON.parse(process.env.QM_WEB_SOFTWARE) : null;
const menuSeconds = Number(process.env.QM_WEB_MENU_SECONDS || 10);
const first = [], any = [], frame = [], interval = [], marks = {}, cpuPerFrame = {};
for (let i = 0; i < runs; ++i) {
  const profile = await mkdtemp(join(tmpdir(), 'qm-web-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.QM_CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--window-size=1280,720', ...extraFlags],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    if (software) await page.evaluateOnNewDocument((s) => { globalThis.quillmarchSoftware = s; }, software);
    const menu = new Promise((ok) => page.on('console', (m) => {
      if (process.env.QM_WEB_VERBOSE) console.log(`  | ${m.text()}`);
      const shown = /^web: first frame (\d+) ms/.exec(m.text());
      if (shown) any.push(Number(shown[1]));
      const hit = /^web: first main menu frame (\d+) ms/.exec(m.text());
      if (hit) ok(Number(hit[1]));
    }));
    await page.goto(url + query, { waitUntil: 'load' });
    first.push(await menu);
    const startup = await page.evaluate(() => {
      const t = { ...globalThis.quillmarch.startup };
      for (const r of performance.getEntriesByType('resource')) {
        const name = r.name.split('/').pop();
        if (name === 'index.wasm' || name === 'index.data') t[name] = r.responseEnd;
      }
      return t;
    });
    for (const [k, v] of Object.entries(startup)) (marks[k] = marks[k] || []).push(v);
    const cpuA = await cpuByKind(browser.process().pid);
    const a = await page.evaluate(() => ({ ...globalThis.quillmarch.stats, t: performance.now() }));
    await new Promise((ok) => setTimeout(ok, menuSeconds * 1000));
    const b = await page.evaluate(() => ({ ...globalThis.quillmarch.stats, t: performance.now() }));
    const cpuB = await cpuByKind(browser.process().pid);
    for (const k of Object.keys(cpuB)) (cpuPerFrame[k] = cpuPerFrame[k] || []).push((cpuB[k] - (cpuA[k] || 0)) / Math.max(1, b.frames - a.frames));
    frame.push(b.meanFrameMs);
    interval.push((b.t - a.t) / Math.max(1, b.frames - a.frames));
  } finally {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  }
}
server.close();
console.log(`web menu: ${runs} runs${query ? ` of ${query}` : ''}${extraFlags.length ? ` with ${extraFlags.join(' ')}` : ''}${software ? `, software ${JSON.stringify(software)}` : ''}, load average ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
console.log(`  wasm + data ${(size / 1048576).toFixed(1)} MB`);
const order = ['script', 'index.wasm', 'wasm', 'index.data', 'data', 'persist', 'main', 'firstFrame', 'menu'];
console.log(`  start-up (median ms from the page's start): ${order.filter((k) => marks[k]).map((k) => `${k} ${Math.round(median(marks[k]))}`).join(', ')}`);
console.log(`  first frame (the start-up notice) ${median(any)} ms after the page load began (median; ${any.join(', ')})`);
console.log(`  first main-menu frame ${median(first)} ms after the page load began (median; ${first.join(', ')})`);
console.log(`  menu: CPU per frame (median ms) ${Object.keys(cpuPerFrame).sort().map((k) => `${k} ${median(cpuPerFrame[k]).toFixed(1)}`).join(', ')}`);
console.log(`  menu: mean frame time ${median(frame).toFixed(1)} ms on the main thread, ${median(interval).toFixed(1)} ms from frame to frame (${(1000 / median(interval)).toFixed(1)} fps)`);
