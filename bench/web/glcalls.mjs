// What the page asks of WebGL on the main menu, per frame: every WebGL2 call counted by
// name over a few seconds of the menu, with the bytes handed over by buffer and texture
// uploads, and the calls that make the page wait for the GPU process (getError,
// getParameter, reads back) listed apart. In headless Chromium with SwiftShader.
//   node bench/web/glcalls.mjs [build/web]      (after scripts/build-web)
// Environment: QM_WEB_QUERY (page query, default "channel=none"), QM_WEB_MENU_SECONDS
// (default 5), QM_WEB_SCREENSHOT (a file for a screenshot of the menu), QM_WEB_SKIP (the
// passes whose draws are left out, to see what each costs: comma-separated program names
// as printed, e.g. "overlay,smoothing"), QM_WEB_FLAGS (more Chromium switches), QM_WEB_TIMING
// (1: time every run of draws of one program with the GPU's timer queries, which makes the
// renderer finish each run before the next: the frame gets slower, the shares say where
// its time goes), QM_WEB_SOFTWARE (choices for a page drawn on the CPU, as JSON, e.g.
// '{"pixels":0.25,"smoothing":false}': the drawing buffer's pixels per CSS pixel, the edge
// smoothing), QM_WEB_PERF (1: sample the GPU process with `perf record -e cpu-clock` while
// the menu is measured and print the CPU a frame spent in SwiftShader's compiled shader and
// raster code apart from the rest; at loads around 70 it still swung tenfold between runs of
// one build, so compare it only between runs on a quiet machine).
import { spawn, execFileSync } from 'node:child_process';
import { loadavg, tmpdir } from 'node:os';
import { mkdtemp, rm } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(join(root, 'tests/web/serve.mjs'));
const { cpuByKind } = await import(join(root, 'bench/web/procs.mjs'));
const site = resolve(process.argv[2] || join(root, 'build/web'));
const query = process.env.QM_WEB_QUERY ?? 'channel=none';
const seconds = Number(process.env.QM_WEB_MENU_SECONDS || 5);


// CPU time (ms) of the GPU process's threads by kind: SwiftShader's drawing threads
// ("Thread<N>"), the display compositor, the process's main thread (ANGLE) and the rest.
async function gpuThreads(rootPid) {
  const { readdir, readFile } = await import('node:fs/promises');
  const out = {}, parent = new Map(), gpu = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if (/--type=gpu-process/.test(await readFile(`/proc/${name}/cmdline`, 'utf8'))) gpu.push(name);
    } catch { /* gone meanwhile */ }
  }
  // Only this browser's GPU process: other browsers may run on the machine meanwhile.
  const ours = (pid) => {
    for (let p = pid; p; p = parent.get(p)) if (p === rootPid) return true;
    return false;
  };
  for (const name of gpu.filter((n) => ours(Number(n)))) {
    try {
      for (const tid of await readdir(`/proc/${name}/task`)) {
        const stat = await readFile(`/proc/${name}/task/${tid}/stat`, 'utf8');
        const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        const kind = /^Thread<\d+>$/.test(comm) ? 'swiftshader' : /^VizCompositor/.test(comm) ? 'compositor' : tid === name ? 'main' : 'other';
        out[kind] = (out[kind] || 0) + (Number(f[11]) + Number(f[12])) * 10;
      }
    } catch { /* gone meanwhile */ }
  }
  return out;
}

// This browser's GPU processes.
async function gpuPids(rootPid) {
  const { readdir, readFile } = await import('node:fs/promises');
  const parent = new Map(), gpu = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if (/--type=gpu-process/.test(await readFile(`/proc/${name}/cmdline`, 'utf8'))) gpu.push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  return gpu.filter((pid) => { for (let p = pid; p; p = parent.get(p)) if (p === rootPid) return true; return false; });
}

// Runs in the page before the game: wraps every method of the WebGL2 context.
function probe(skip, timing) {
  const gpuMs = {};
  let timer = null, active = null;
  const pending = [];
  const segment = (gl, which) => {
    if (!timing) return;
    timer = timer || gl.getExtension('EXT_disjoint_timer_query_webgl2');
    if (!timer || (active && active.which === which)) return;
    if (active) { end.call(gl, timer.TIME_ELAPSED_EXT); pending.push(active); active = null; }
    while (pending.length && getQueryParameter.call(gl, pending[0].q, gl.QUERY_RESULT_AVAILABLE)) {
      const p = pending.shift();
      gpuMs[p.which] = (gpuMs[p.which] || 0) + getQueryParameter.call(gl, p.q, gl.QUERY_RESULT) / 1e6;
      deleteQuery.call(gl, p.q);
    }
    if (which) { active = { q: createQuery.call(gl), which }; begin.call(gl, timer.TIME_ELAPSED_EXT, active.q); }
  };
  const P = WebGL2RenderingContext.prototype;
  const [begin, end, getQueryParameter, createQuery, deleteQuery] = [P.beginQuery, P.endQuery, P.getQueryParameter, P.createQuery, P.deleteQuery];
  const calls = {}, bytes = {}, draws = {}, triangles = {};
  // Programs are named by what their shaders hold.
  const sources = new WeakMap(), names = new WeakMap();
  const nameOf = (src) => (/uAlphaTexture|\buScreen\b/.test(src) ? 'overlay' : /uStripe/.test(src) ? 'lit' : /uInvViewProj/.test(src) ? 'sky'
    : /uScene/.test(src) && /gl_FragDepth/.test(src) ? 'edge-mark' : /uScene/.test(src) ? 'smoothing' : /uTex\b/.test(src) ? 'upscale'
    : /fragColor = vec4\(1\.0\)/.test(src) ? 'shadow' : 'particle');
  let program = null;
  // Copies of the buffers' bytes, to measure the overlay's covered area (its overdraw).
  const shadow = new WeakMap(), vaoState = new Map();
  let arrayBuffer = null, vao = null, canvasArea = 1;
  const state = () => { if (!vaoState.has(vao)) vaoState.set(vao, { element: null, pos: null }); return vaoState.get(vao); };
  const bound = (target) => (target === 0x8893 ? state().element : arrayBuffer);
  const overlay = { pixels: 0, flatPixels: 0, flatTextureReads: false, largest: [] };
  // Flat fills: drawn by an overlay program without a texture read, or (older builds) over
  // the 1x1 white picture.
  const tinyTextures = new WeakSet();
  let boundTexture = null, activeUnit = 0;
  const overlayArea = (gl, count, offset, flat) => {
    const st = state(), ib = shadow.get(st.element), vb = st.pos && shadow.get(st.pos.buffer);
    if (!ib || !vb) return;
    const idx = new Uint32Array(ib.buffer, 0, ib.byteLength >> 2), f = new DataView(vb.buffer);
    const at = (i) => { const o = st.pos.offset + i * st.pos.stride; return [f.getFloat32(o, true), f.getFloat32(o + 4, true)]; };
    canvasArea = gl.drawingBufferWidth * gl.drawingBufferHeight;
    for (let t = offset / 4; t + 2 < offset / 4 + count; t += 3) {
      const [a, b, c] = [at(idx[t]), at(idx[t + 1]), at(idx[t + 2])];
      const area = Math.abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
      overlay.pixels += area;
      if (flat) overlay.flatPixels += area;
      if (area > canvasArea * 0.02) overlay.largest.push(Math.round(area));
    }
  };
  const proto = WebGL2RenderingContext.prototype;
  const size = (v) => (v && typeof v.byteLength === 'number' ? v.byteLength : 0);
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (!d || typeof d.value !== 'function' || name === 'constructor') continue;
    const f = d.value;
    proto[name] = function (...args) {
      calls[name] = (calls[name] || 0) + 1;
      if (name === 'clear') segment(this, 'clear');
      if (name === 'shaderSource') sources.set(args[0], args[1]);
      if (name === 'attachShader') names.set(args[0], (names.get(args[0]) || '') + (sources.get(args[1]) || ''));
      if (name === 'useProgram') program = args[0];
      if (name === 'activeTexture') activeUnit = args[0] - 0x84c0;
      if (name === 'bindTexture' && args[0] === 0x0de1 && activeUnit === 0) boundTexture = args[1];
      if (name === 'texImage2D' && args[0] === 0x0de1 && activeUnit === 0 && boundTexture) {
        if (args[3] === 1 && args[4] === 1) tinyTextures.add(boundTexture); else tinyTextures.delete(boundTexture);
      }
      if (name === 'bindVertexArray') vao = args[0];
      if (name === 'bindBuffer') { if (args[0] === 0x8893) state().element = args[1]; else if (args[0] === 0x8892) arrayBuffer = args[1]; }
      if (name === 'vertexAttribPointer' && args[0] === 0) state().pos = { buffer: arrayBuffer, stride: args[4], offset: args[5] };
      if (name === 'bufferData' && bound(args[0])) {
        const n = typeof args[1] === 'number' ? args[1] : args[1].byteLength;
        shadow.set(bound(args[0]), new Uint8Array(n));
      }
      if (name === 'bufferSubData' && bound(args[0]) && shadow.get(bound(args[0]))) {
        const src = args[2], from = args[3] || 0, len = args[4] || (src.byteLength - from);
        const bytes = new Uint8Array(src.buffer, src.byteOffset + from * (src.BYTES_PER_ELEMENT || 1), len * (src.BYTES_PER_ELEMENT || 1));
        const dst = shadow.get(bound(args[0]));
        if (args[1] + bytes.length <= dst.length) dst.set(bytes, args[1]);
      }
      if (/^draw/.test(name)) {
        const which = program ? nameOf(names.get(program) || '') : 'none';
        draws[which] = (draws[which] || 0) + 1;
        const n = name === 'drawArrays' ? args[2] : args[1], instances = name === 'drawElementsInstanced' ? args[4] : name === 'drawArraysInstanced' ? args[3] : 1;
        triangles[which] = (triangles[which] || 0) + Math.floor(n / 3) * instances;
        segment(this, which);
        if (which === 'overlay' && name === 'drawElements') {
          const noRead = /OVERLAY_PICTURE 0/.test(names.get(program) || '');
          const white = !noRead && activeUnit === 0 && tinyTextures.has(boundTexture);
          if (white) overlay.flatTextureReads = true;
          overlayArea(this, args[1], args[3], noRead || white);
        }
        if (skip.includes(which)) return undefined;
      }
      if (/^(buffer|tex)(Sub)?(Data|Image[23]D)$/.test(name)) {
        let b = 0;
        for (const a of args) b = Math.max(b, size(a));
        // The ranged forms (data, offset, length) hand over the length.
        if (/^buffer(Sub)?Data$/.test(name) && args.length >= 5 && typeof args[4] === 'number' && args[4] > 0) b = args[4] * (args[2]?.BYTES_PER_ELEMENT || 1);
        bytes[name] = (bytes[name] || 0) + b;
      }
      return f.apply(this, args);
    };
  }
  globalThis.quillmarchGl = { calls, bytes, draws, triangles, gpuMs, overlay, area: () => canvasArea };
}

const server = await serve(site, 0);
const url = `http://127.0.0.1:${server.address().port}/${query ? `?${query}` : ''}`;
const profile = await mkdtemp(join(tmpdir(), 'qm-web-gl-'));
const browser = await puppeteer.launch({
  executablePath: process.env.QM_CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--window-size=1280,720',
    '--disable-gpu-vsync', '--disable-frame-rate-limit', ...(process.env.QM_WEB_FLAGS || '').split(' ').filter(Boolean)],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const skip = (process.env.QM_WEB_SKIP || '').split(',').filter(Boolean);
  await page.evaluateOnNewDocument(probe, skip, Boolean(process.env.QM_WEB_TIMING));
  const software = process.env.QM_WEB_SOFTWARE ? JSON.parse(process.env.QM_WEB_SOFTWARE) : null;
  if (software) await page.evaluateOnNewDocument((s) => { globalThis.quillmarchSoftware = s; }, software);
  const menu = new Promise((ok) => page.on('console', (m) => { if (/^web: first main menu frame/.test(m.text())) ok(); }));
  await page.goto(url, { waitUntil: 'load' });
  await menu;
  await new Promise((ok) => setTimeout(ok, 1000));
  const snap = () => page.evaluate(() => ({
    calls: { ...globalThis.quillmarchGl.calls }, bytes: { ...globalThis.quillmarchGl.bytes }, draws: { ...globalThis.quillmarchGl.draws }, triangles: { ...globalThis.quillmarchGl.triangles }, gpuMs: { ...globalThis.quillmarchGl.gpuMs },
    overlayPixels: globalThis.quillmarchGl.overlay.pixels, flatPixels: globalThis.quillmarchGl.overlay.flatPixels,
    flatTextureReads: globalThis.quillmarchGl.overlay.flatTextureReads, canvasArea: globalThis.quillmarchGl.area(),
    largest: globalThis.quillmarchGl.overlay.largest.splice(0), frames: globalThis.quillmarch.stats.frames, meanFrameMs: globalThis.quillmarch.stats.meanFrameMs, t: performance.now(),
  }));
  const cpuA = await cpuByKind(browser.process().pid), threadsA = await gpuThreads(browser.process().pid);
  let perf = null;
  const perfData = join(profile, 'perf.data');
  if (process.env.QM_WEB_PERF) {
    const pids = await gpuPids(browser.process().pid);
    perf = spawn('perf', ['record', '-q', '-e', 'cpu-clock', '-F', '1000', '-o', perfData, '-p', pids.join(',')], { stdio: 'ignore' });
    await new Promise((ok) => setTimeout(ok, 300));  // perf attached
  }
  const a = await snap();
  await new Promise((ok) => setTimeout(ok, seconds * 1000));
  const b = await snap();
  if (perf) {
    const done = new Promise((ok) => perf.on('exit', ok));
    perf.kill('SIGINT');
    await done;
  }
  const cpuB = await cpuByKind(browser.process().pid), threadsB = await gpuThreads(browser.process().pid);
  if (process.env.QM_WEB_SCREENSHOT) await page.screenshot({ path: process.env.QM_WEB_SCREENSHOT });
  const frames = Math.max(1, b.frames - a.frames);
  const per = (x, y) => ((x || 0) - (y || 0)) / frames;
  const rows = Object.keys(b.calls).map((k) => [k, per(b.calls[k], a.calls[k])]).filter(([, n]) => n > 0).sort((x, y) => y[1] - x[1]);
  const total = rows.reduce((s, [, n]) => s + n, 0);
  console.log(`web GL calls on the menu: ${frames} frames over ${seconds} s, load average ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  console.log(`  ${((b.t - a.t) / frames).toFixed(1)} ms from frame to frame (${(1000 * frames / (b.t - a.t)).toFixed(1)} fps), ` +
    `${b.meanFrameMs.toFixed(1)} ms mean frame time on the main thread${skip.length ? `, without ${skip.join(', ')}` : ''}${software ? `, software ${JSON.stringify(software)}` : ''}`);
  console.log(`  CPU per frame (ms): ${Object.keys(cpuB).sort().map((k) => `${k} ${((cpuB[k] - (cpuA[k] || 0)) / frames).toFixed(1)}`).join(', ')}`);
  console.log(`  GPU process CPU per frame by thread (ms): ${Object.keys(threadsB).sort().map((k) => `${k} ${((threadsB[k] - (threadsA[k] || 0)) / frames).toFixed(1)}`).join(', ')}`);
  if (perf) {
    // Samples by thread kind and code: SwiftShader's JIT-compiled routines are the shading.
    const report = execFileSync('perf', ['report', '-i', perfData, '--stdio', '-n', '--sort', 'comm,dso'], { encoding: 'utf8', maxBuffer: 1 << 26 });
    const ms = {};
    for (const line of report.split('\n')) {
      const m = /^\s+[\d.]+%\s+(\d+)\s+(\S+)\s+(.*\S)\s*$/.exec(line);
      if (!m) continue;
      const key = /swiftshader_jit/.test(m[3]) ? 'shader and raster code' : /^VizCompositor/.test(m[2]) ? 'compositor' : /^Thread<\d+>$/.test(m[2]) ? 'SwiftShader threads, other code' : 'rest';
      ms[key] = (ms[key] || 0) + Number(m[1]);  // 1000 samples a second: one a millisecond
    }
    console.log(`  perf, CPU a frame (ms): ${Object.keys(ms).sort().map((k) => `${k} ${(ms[k] / frames).toFixed(1)}`).join(', ')}`);
  }
  console.log(`  draws a frame by program: ${Object.keys(b.draws).map((k) => `${k} ${per(b.draws[k], a.draws[k]).toFixed(1)}`).join(', ')}`);
  console.log(`  triangles a frame by program: ${Object.keys(b.triangles).map((k) => `${k} ${Math.round(per(b.triangles[k], a.triangles[k]))}`).join(', ')}`);
  if (process.env.QM_WEB_TIMING) {
    const rows = Object.keys(b.gpuMs).map((k) => [k, per(b.gpuMs[k], a.gpuMs[k])]).sort((x, y) => y[1] - x[1]);
    const sum = rows.reduce((t, [, v]) => t + v, 0);
    console.log(`  GPU time a frame (timer queries): ${sum.toFixed(1)} ms: ${rows.map(([k, v]) => `${k} ${v.toFixed(1)} (${Math.round((100 * v) / sum)} %)`).join(', ')}`);
  }
  console.log(`  the overlay covers ${(per(b.overlayPixels, a.overlayPixels) / b.canvasArea).toFixed(2)} screens a frame ` +
    `(${b.canvasArea} pixels a screen); triangles over 2 % of the screen, per frame: ${(b.largest.length / frames).toFixed(1)}, ` +
    `the largest ${b.largest.sort((x, y) => y - x).filter((x, i, l) => l.indexOf(x) === i).slice(0, 8).join(', ')} pixels`);
  console.log(`  flat fills cover ${(per(b.flatPixels, a.flatPixels) / b.canvasArea).toFixed(2)} screens a frame, ` +
    `${b.flatTextureReads ? 'each pixel reading the 1x1 white picture' : 'with no texture read'}`);
  console.log(`  ${total.toFixed(1)} calls a frame`);
  const waits = /^(get|is|read|check|finish|validate)/;
  for (const [k, n] of rows) console.log(`  ${n.toFixed(2).padStart(8)} ${k}${waits.test(k) ? '   (the page waits for the GPU process)' : ''}`);
  for (const k of Object.keys(b.bytes)) {
    const n = per(b.bytes[k], a.bytes[k]);
    if (n > 0) console.log(`  ${(n / 1024).toFixed(1).padStart(8)} KB a frame through ${k}`);
  }
} finally {
  await browser.close();
  await rm(profile, { recursive: true, force: true });
  server.close();
}
