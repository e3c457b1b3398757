// Shared by the web benches: what the browser's processes cost in CPU.
import { readdir, readFile } from 'node:fs/promises';

// CPU time (ms) of the browser's processes by their kind (gpu-process, renderer, browser),
// from /proc: on a loaded machine the CPU a frame costs says more than its wall time.
const tick = 1000 / 100;  // USER_HZ
export async function cpuByKind(rootPid) {
  const parent = new Map(), kind = new Map(), cpu = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(f[1]));
      cpu.set(Number(name), (Number(f[11]) + Number(f[12])) * tick);
      const cmd = await readFile(`/proc/${name}/cmdline`, 'utf8');
      kind.set(Number(name), /--type=([a-z-]+)/.exec(cmd)?.[1] || 'browser');
    } catch { /* gone meanwhile */ }
  }
  const out = {};
  for (const [pid, ms] of cpu) {
    let p = pid;
    while (p && p !== rootPid) p = parent.get(p);
    if (p === rootPid) out[kind.get(pid)] = (out[kind.get(pid)] || 0) + ms;
  }
  return out;
}
