// The web build's figures, each against a baseline measured in the same run:
//  - download size of build/web, raw and gzip, against the desktop's assets folder;
//  - page load to the first frame and to the first menu frame in headless Chromium, against the
//    bare WebGL 2 page's load to its first presented frame;
//  - frame time of a 5 x 5 level at the phone's viewport, against the bare page's clear-and-present.
// Medians with their spread (10th to 90th percentile) over repeated runs, and the machine's load.
//   node tests/web/bench.mjs [build/web]     RUNS=N page loads each (5), FRAMES=N frames timed (240)
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { Browser, ChromiumUnavailable, PHONE } from './cdp.mjs';
import { Game, ROOT, SKIP, outputDir, sleep } from './common.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const web = path.resolve(process.argv[2] ?? path.join(ROOT, 'build', 'web'));
const RUNS = Number(process.env.RUNS ?? 5);
const FRAMES = Number(process.env.FRAMES ?? 240);
const out = outputDir('web-bench');
const log = (line) => process.env.VERBOSE && console.log(line);

function files(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : e.isFile() ? [path.join(dir, e.name)] : [],
  );
}

// Bytes as stored and as a server would send each file gzipped (level 6, the usual default).
function size(dir, only = () => true) {
  let raw = 0;
  let gzip = 0;
  for (const file of files(dir).filter(only)) {
    raw += statSync(file).size;
    gzip += gzipSync(readFileSync(file), { level: 6 }).length;
  }
  return { raw, gzip };
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.max(0, Math.round(q * (sorted.length - 1))))];
  return { median: at(0.5), p10: at(0.1), p90: at(0.9), n: sorted.length };
}

// From the first script of every load: when the first frame was presented (the page's
// tessarinReady), when the menu was first shown (the hook lists its Easy button), each animation
// frame's time, and the WebGL draw calls made in each frame.
const RECORDER = `
(() => {
  const r = window.__bench = { ready: null, menu: null, times: [], draws: [], drawsNow: 0, recording: false };
  for (const name of ['drawElements', 'drawArrays', 'drawElementsInstanced', 'drawArraysInstanced', 'drawRangeElements']) {
    const original = WebGL2RenderingContext.prototype[name];
    if (original) WebGL2RenderingContext.prototype[name] = function (...args) { r.drawsNow++; return original.apply(this, args); };
  }
  const tick = (now) => {
    if (r.ready === null && window.tessarinReady === true) r.ready = performance.now();
    if (r.menu === null && typeof window.tessarinHook === 'string' && window.tessarinHook.includes('\\nbutton Easy Button ')) r.menu = performance.now();
    if (r.recording) { r.times.push(now); r.draws.push(r.drawsNow); }
    r.drawsNow = 0;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();
`;

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: RECORDER });
  await page.goto(url);
  return page;
}

async function closePage(browser, page) {
  await browser.send('Target.closeTarget', { targetId: page.targetId }).catch(() => {});
}

async function record(page, frames) {
  await page.evaluate('window.__bench.times = []; window.__bench.draws = []; window.__bench.recording = true');
  await page.waitFor(`${frames} frames`, () => page.evaluate('window.__bench.times.length'), (n) => n > frames, { seconds: 600 });
  const { times, draws } = await page.evaluate('window.__bench.recording = false, ({ times: window.__bench.times, draws: window.__bench.draws })');
  const intervals = times.slice(1).map((t, i) => t - times[i]);
  return { interval: stats(intervals), drawn: draws.slice(1).filter((d) => d > 0).length / intervals.length, draws: stats(draws.slice(1)) };
}

// Hardest with no turning or mirroring (no taps to make) reaches its first 5 x 5 level at level 7.
// The page runs on a fixed time step, so a slow machine's clock fails no level; a level lost all the
// same costs a strike and play goes on. Played in a small window for speed; the level is then timed
// at the phone's viewport.
async function toLargestLevel(page) {
  const game = new Game(page);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 260, height: 560, deviceScaleFactor: 1, mobile: true });
  await game.waitFor('the menu', (p) => p.buttons['Easy Button'], 180);
  await game.press('Settings Button');
  await game.setToggle('Turn Toggle', false);
  await game.setToggle('Mirror Toggle', false);
  await game.setToggle('Extra Holes Toggle', false);
  await game.press('Settings Done');
  await game.press('Hardest Button');
  for (;;) {
    const level = await game.waitFor('a level', (p) => (p.state === 'InProgress' && p.tiles.length === 5) || p.buttons['New Game Button'], 60);
    if (level.buttons['New Game Button']) throw new Error(`the game was over at level ${level.level} on the way to a 5 x 5 level`);
    const size = level.tiles[0].size;
    log(`level ${level.level}: ${size} x ${size}, ${level.strikes} strikes`);
    if (size === 5) break;
    await sleep(900); // the board's fade-in
    await game.frames(4);
    await game.playLevel();
    await game.waitFor(
      'the next level',
      (p) => p.buttons['New Game Button'] || (p.state === 'InProgress' && (p.level !== level.level || p.strikes !== level.strikes)),
      90,
    );
  }
  await page.send('Emulation.setDeviceMetricsOverride', { ...PHONE, screenWidth: PHONE.width, screenHeight: PHONE.height });
  await game.waitFor('the canvas at the phone size', (p) => p.canvas.width === PHONE.width * PHONE.deviceScaleFactor && p.screen?.width === p.canvas.width);
  await sleep(900);
  await game.frames(10);
  return game;
}

const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const ms = (s) => `${s.median.toFixed(1)} ms (${s.p10.toFixed(1)} to ${s.p90.toFixed(1)}, n=${s.n})`;

let status = 0;
let server;
let browser;
try {
  // What the page loads, not the build's own files beside it (objects, Emscripten's cache).
  const served = new Set(['index.html', 'icon.png', 'tessarin.js', 'tessarin.wasm', 'tessarin.data']);
  const sizes = {
    web: size(web, (file) => path.dirname(file) === web && served.has(path.basename(file))),
    assets: size(path.join(ROOT, 'assets')),
  };
  server = await serve(web);
  // The bare page is served beside the game, so both come from the same server.
  const bareServer = await serve(path.join(ROOT, 'tests', 'web'));
  const base = server.url;
  const bareBase = bareServer.url;
  const load = [];
  const results = { machine: { cpus: os.cpus().length, loadBefore: os.loadavg() }, sizes };

  browser = await Browser.launch();
  const loadOf = async () => {
    const bare = [];
    const first = [];
    const menu = [];
    for (let run = 0; run < RUNS; ++run) {
      let page = await openPage(browser, `${bareBase}bare.html`);
      bare.push(await page.waitFor('the bare page', () => page.evaluate('window.__bench.ready'), (v) => v !== null, { seconds: 60 }));
      await closePage(browser, page);
      page = await openPage(browser, `${base}index.html?test-hook`);
      const times = await page.waitFor('the menu', () => page.evaluate('window.__bench'), (v) => v.menu !== null, { seconds: 180 });
      first.push(times.ready);
      menu.push(times.menu);
      const problems = page.problems();
      if (problems.length) throw new Error(`the game's page reported: ${problems.map((p) => p.text).join('; ')}`);
      await closePage(browser, page);
      load.push(os.loadavg()[0]);
      log(`load ${run + 1}: bare ${bare.at(-1).toFixed(0)} ms, first frame ${first.at(-1).toFixed(0)} ms, menu ${menu.at(-1).toFixed(0)} ms`);
    }
    return { bare: stats(bare), first: stats(first), menu: stats(menu) };
  };
  results.load = await loadOf();
  await browser.close();

  // Frames as fast as they come, not at the display's rate, so their time is the work's.
  browser = await Browser.launch({ extraFlags: ['--disable-gpu-vsync', '--disable-frame-rate-limit'] });
  let page = await openPage(browser, `${bareBase}bare.html?frames`);
  await page.waitFor('the bare page', () => page.evaluate('window.__bench.ready'), (v) => v !== null, { seconds: 60 });
  results.bareFrame = await record(page, FRAMES);
  await closePage(browser, page);
  page = await openPage(browser, `${base}index.html?test-hook&seed=7&fixed-step=0.016`);
  const game = await toLargestLevel(page);
  const before = (await game.read()).frame;
  results.levelFrame = await record(page, FRAMES);
  results.levelFrame.gameFrames = (await game.read()).frame - before;
  await page.screenshot(path.join(out, 'level-5x5.png'));
  const problems = page.problems();
  if (problems.length) throw new Error(`the game's page reported: ${problems.map((p) => p.text).join('; ')}`);
  await bareServer.close();
  results.machine.loadDuring = stats(load);
  results.machine.loadAfter = os.loadavg();
  writeFileSync(path.join(out, 'results.json'), JSON.stringify(results, null, 2) + '\n');

  const r = results;
  const row = (name, value, baseline, ratio) => console.log(`${name.padEnd(34)} ${value.padEnd(34)} ${baseline.padEnd(34)} ${ratio.toFixed(2)}x`);
  console.log(`${'figure'.padEnd(34)} ${'value'.padEnd(34)} ${'baseline'.padEnd(34)} ratio`);
  row('download, raw', mb(r.sizes.web.raw), `${mb(r.sizes.assets.raw)} desktop assets`, r.sizes.web.raw / r.sizes.assets.raw);
  row('download, gzip -6', mb(r.sizes.web.gzip), `${mb(r.sizes.assets.gzip)} desktop assets`, r.sizes.web.gzip / r.sizes.assets.gzip);
  row('load to first frame', ms(r.load.first), `${ms(r.load.bare)} bare`, r.load.first.median / r.load.bare.median);
  row('load to first menu frame', ms(r.load.menu), `${ms(r.load.bare)} bare`, r.load.menu.median / r.load.bare.median);
  row('5 x 5 level frame', ms(r.levelFrame.interval), `${ms(r.bareFrame.interval)} bare`, r.levelFrame.interval.median / r.bareFrame.interval.median);
  console.log(
    `the level drew in ${(r.levelFrame.drawn * 100).toFixed(0)}% of its animation frames (median ${r.levelFrame.draws.median} draw calls), ` +
      `${r.levelFrame.gameFrames} game frames in ${FRAMES}; viewport ${PHONE.width} x ${PHONE.height} at ${PHONE.deviceScaleFactor}x`,
  );
  console.log(
    `machine: ${r.machine.cpus} cores, load average ${r.machine.loadBefore[0].toFixed(1)} before, ` +
      `${r.machine.loadDuring.median.toFixed(1)} (${r.machine.loadDuring.p10.toFixed(1)} to ${r.machine.loadDuring.p90.toFixed(1)}) during the loads, ` +
      `${r.machine.loadAfter[0].toFixed(1)} after; results in ${path.join(out, 'results.json')}`,
  );
} catch (error) {
  if (error instanceof ChromiumUnavailable) {
    console.log(`web-bench: SKIPPED: Chromium cannot start here: ${error.message.split('\n')[0]}`);
    status = SKIP;
  } else {
    console.log(`web-bench: FAILED: ${error.stack ?? error.message}`);
    status = 1;
  }
} finally {
  await browser?.close();
  await server?.close();
}
process.exit(status);
