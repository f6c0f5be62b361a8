// The web build played by touch in headless Chromium at a phone's viewport: the splash, the menu,
// sound held until the first touch and playing after it, Easy, a whole level (every tile dragged
// onto its game tile, a corner tapped to turn one and an edge to mirror one), the level-completed
// screen, a setting changed, a reload, the setting kept, and a lost graphics context said once.
// Where things are comes from the game's test hook (window.tessarinHook), never from fixed pixels;
// every wait is on the game's frame counter. Fails on any error in the page's console.
//   node tests/web/play.mjs [build/web]   screenshots and the page's log go to build/web-test/
// Exit status: 0 passed, 1 failed, 77 skipped (Chromium cannot start here).
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { Browser, ChromiumUnavailable, PHONE } from './cdp.mjs';
import { Game, ROOT, SKIP, outputDir, parseHook, sleep } from './common.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const web = path.resolve(process.argv[2] ?? path.join(ROOT, 'build', 'web'));
const out = outputDir('web-test');
const log = [];
const say = (line) => {
  log.push(line);
  if (process.env.VERBOSE) console.log(line);
};
const step = (line) => {
  say(`== ${line}`);
  console.log(`web-test: ${line}`);
};

// Counted from the first script of every load: mouse events that a touch must never also produce.
const WATCH = `
  window.__mouse = [];
  for (const type of ['mousedown', 'mouseup', 'click'])
    window.addEventListener(type, (e) => window.__mouse.push(type + ' ' + e.clientX + ',' + e.clientY), true);
  // The multisampled buffers the game makes: the cameras' own target, when a level first draws.
  window.__multisampled = [];
  const storage = WebGL2RenderingContext.prototype.renderbufferStorageMultisample;
  WebGL2RenderingContext.prototype.renderbufferStorageMultisample = function (target, samples, format, width, height) {
    window.__multisampled.push({ samples, width, height });
    return storage.call(this, target, samples, format, width, height);
  };
`;

// What each area's tap does to the tile's holes (a row-major N x N string of 0 and 1), as the game's
// Matrix turns and mirrors: the right corners turn clockwise, the left ones counter-clockwise, the
// top and bottom edges mirror the rows, the side edges the columns.
function tapped(holes, n, area) {
  const at = (x, y) => holes[x + y * n];
  const cells = new Array(n * n);
  for (let y = 0; y < n; ++y)
    for (let x = 0; x < n; ++x) {
      let to;
      if (/^Rotate .* Right$/.test(area)) to = [y, n - 1 - x];
      else if (/^Rotate .* Left$/.test(area)) to = [n - 1 - y, x];
      else if (/^Flip (Top|Bottom)$/.test(area)) to = [x, n - 1 - y];
      else if (/^Flip (Left|Right)$/.test(area)) to = [n - 1 - x, y];
      else throw new Error(`no such area: ${area}`);
      cells[to[0] + to[1] * n] = at(x, y);
    }
  return cells.join('');
}

async function run(page) {
  const game = new Game(page);
  const shot = async (name) => say(`screenshot ${await page.screenshot(path.join(out, `${name}.png`))}`);

  const tap = (at) => game.tap(at);
  const press = (name) => game.press(name);
  const setToggle = (name, on) => game.setToggle(name, on);
  const assert = (condition, message) => {
    if (!condition) throw new Error(`${message}\nthe hook said:\n${game.last?.text ?? '(nothing)'}`);
  };

  step('the splash');
  const first = await game.waitFor('the first frame', (p) => p.state !== '', 120);
  assert(!first.buttons['Easy Button'], 'the splash hides the menu at first');
  const { width, height, dpr } = await page.evaluate('({ width: innerWidth, height: innerHeight, dpr: devicePixelRatio })');
  assert(width === PHONE.width && height === PHONE.height && dpr === PHONE.deviceScaleFactor, `a phone's viewport, got ${width} x ${height} at ${dpr}`);
  assert(
    first.canvas.width === PHONE.width * dpr && first.canvas.height === PHONE.height * dpr,
    `the canvas fills the window at the device pixel ratio: ${first.canvas.width} x ${first.canvas.height}`,
  );
  assert(first.screen?.width === first.canvas.width && first.screen?.height === first.canvas.height, 'the game draws at the canvas size');
  // The canvas is single-sampled: the splash and the menu pay for no samples.
  const canvasAntialias = await page.evaluate("Module.canvas.getContext('webgl2').getContextAttributes().antialias");
  assert(canvasAntialias === false, `the canvas asks the browser for antialiasing (antialias ${canvasAntialias})`);
  await shot('1-splash');

  step('the menu');
  await game.waitFor('the menu', (p) => p.buttons['Easy Button']);
  await game.frames(4);
  await shot('2-menu');
  const menuSamples = await page.evaluate('window.__multisampled');
  assert(menuSamples.length === 0, `multisampled buffers before any level: ${JSON.stringify(menuSamples)}`);

  step('sound before any touch');
  // The browser holds audio until a gesture. The music plays as far as OpenAL knows, and stands at
  // its start meanwhile: nothing of it is lost.
  const held = await game.waitFor('the music', (p) => p.sounds.Music !== undefined);
  const stillHeld = await game.frames(20);
  const before = await game.sound();
  assert(before.length > 0, 'the page made no audio context');
  assert(
    before.every((c) => c.state === 'suspended'),
    `audio ran before any gesture (${JSON.stringify(before)}): this browser's autoplay policy makes the check meaningless`,
  );
  assert(stillHeld.sounds.Music === held.sounds.Music, `the music moved from ${held.sounds.Music} to ${stillHeld.sounds.Music} while nothing could be heard`);
  assert(page.messages.some((m) => m.text === 'sound: waits for the first touch, click or key'), 'the console did not say that sound waits for a gesture');
  // Turning and mirroring on (the default), so the level has corners and edges to tap.
  await press('Settings Button');
  step('sound after the first touch');
  const after = await page.waitFor('running audio', () => game.sound(), (list) => list.length > 0 && list.every((c) => c.state === 'running'), { seconds: 30 });
  // A tenth of a second at the lowest rate the game's clips have (8 kHz), as OpenAL counts it.
  const from = (await game.read()).sounds.Music;
  await game.waitFor('the music to play on', (p) => p.sounds.Music >= from + 800);
  const said = page.messages.filter((m) => m.text === 'sound: on').length;
  assert(said === 1, `the console said "sound: on" ${said} times, not once`);
  say(`sound: ${JSON.stringify(after)}, the music from ${from} samples`);
  await setToggle('Turn Toggle', true);
  await setToggle('Mirror Toggle', true);
  await press('Settings Done');

  step('Easy, level 1');
  await press('Easy Button');
  let level = await game.waitFor('level 1', (p) => p.state === 'InProgress' && p.tiles.length === 5);
  // The board fades in for 0.9 s of game time; a slow frame counts at most a quarter second.
  await sleep(900);
  level = await game.frames(4);
  await shot('3-level');
  // The level's 3D is multisampled in the renderer's own target, the size of the canvas.
  const levelSamples = await page.evaluate('window.__multisampled');
  assert(
    levelSamples.some((m) => m.samples > 1 && m.width === level.canvas.width && m.height === level.canvas.height),
    `no multisampled target of the canvas's size for the level: ${JSON.stringify(levelSamples)}`,
  );

  // A corner that turns and an edge that mirrors, on the first tile that has both, each checked
  // against what the tap must do to the tile's holes.
  const turned = level.tiles.find((t) => Object.keys(t.areas).some((a) => a.startsWith('Rotate')) && Object.keys(t.areas).some((a) => a.startsWith('Flip')));
  assert(turned, 'no player tile has corners and edges to tap');
  for (const kind of ['Rotate', 'Flip']) {
    const before = (await game.read()).tiles.find((t) => t.index === turned.index);
    const area = Object.keys(before.areas).find((a) => a.startsWith(kind));
    const expected = tapped(before.holes, before.size, area);
    step(`a tap on ${area} of tile ${turned.index}`);
    await tap(before.areas[area]);
    const after = await game.waitFor(`tile ${turned.index} after ${area}`, (p) => p.tiles.find((t) => t.index === turned.index)?.holes !== before.holes, 10);
    assert(after.tiles.find((t) => t.index === turned.index).holes === expected, `${area} left holes ${after.tiles.find((t) => t.index === turned.index).holes}, not ${expected}`);
  }
  await shot('4-turned-and-mirrored');

  step('every tile onto its game tile');
  // One drag with a second finger resting on the board between the rows of tiles, on the row
  // farthest from the dragged tile: a finger that is not the dragging one changes nothing.
  const { drags, taps } = await game.playLevel({
    firstDrag: (p, tile) => {
      const far = p.tiles.reduce((a, b) => (Math.abs(b.y - tile.y) > Math.abs(a.y - tile.y) ? b : a));
      return { x: (tile.x + tile.onto.x) / 2, y: far.y };
    },
  });
  assert(drags >= 5, `only ${drags} drags matched the level's five tiles`);

  step('the level-completed screen');
  // A slow machine may be past the completed screen by now: the hook showed it (its level counter
  // already names the next level), and the picture is of the level after.
  const completed = await game.waitFor('the level-completed screen', (p) => p.state === 'Win' || game.seen.has('Win 2'), 30);
  assert(completed.state !== 'Win' || completed.level === 2, `the completed screen counts the next level: ${completed.level}`);
  await shot(completed.state === 'Win' ? '5-completed' : '5-after-completed');
  level = await game.waitFor('level 2', (p) => p.state === 'InProgress' && p.level === 2, 30);
  // Five tiles and their gems, nothing taken for a hint: no touch landed where it was not sent.
  assert(level.score >= 5 && level.strikes === 0, `level 1 was completed, not failed: score ${level.score}, strikes ${level.strikes}`);
  say(`played level 1 with ${drags} drags and ${taps + 2} taps for ${level.score} points`);

  step('a setting changed, then a reload');
  await press('Pause Button');
  await press('Quit Button');
  await press('Confirm Quit Button');
  await game.waitFor('the menu again', (p) => p.buttons['Easy Button']);
  await press('Settings Button');
  const extra = (await game.waitFor('Extra Holes Toggle', (p) => p.toggles['Extra Holes Toggle'])).toggles['Extra Holes Toggle'].on;
  await setToggle('Extra Holes Toggle', !extra);
  await shot('6-setting-changed');
  await press('Settings Done');
  const mouse = await page.evaluate('window.__mouse');
  assert(mouse.length === 0, `touches also produced mouse events: ${mouse.join('; ')}`);

  await page.reload();
  step('the setting after the reload');
  await game.waitFor('the menu after the reload', (p) => p.buttons['Easy Button'], 120);
  await press('Settings Button');
  const kept = await game.waitFor('Extra Holes Toggle', (p) => p.toggles['Extra Holes Toggle']);
  await shot('7-after-reload');
  assert(kept.toggles['Extra Holes Toggle'].on === !extra, `Extra Holes is ${kept.toggles['Extra Holes Toggle'].on ? 'on' : 'off'} after the reload: the change was lost`);

  step('a lost graphics context');
  await page.evaluate("Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext()");
  await page.waitFor('the page to say the context was lost', () => page.evaluate('window.tessarinError ?? null'), (e) => e !== null, { seconds: 30 });
  // The page's own animation frames go on; the game's frames must not.
  const animationFrames = (n) => page.evaluate(`new Promise((done) => { let left = ${n}; const f = () => (--left > 0 ? requestAnimationFrame(f) : done()); requestAnimationFrame(f); })`);
  await animationFrames(5);
  const stopped = parseHook(await page.evaluate('window.tessarinHook')).frame;
  await animationFrames(30);
  const later = parseHook(await page.evaluate('window.tessarinHook')).frame;
  assert(later === stopped, `the game ran ${later - stopped} frames on a lost context`);
  const error = await page.evaluate('window.tessarinError');
  const shown = await page.evaluate("document.getElementById('status').textContent");
  assert(error === LOST && shown.includes(LOST) && shown.includes('Reload'), `the page said "${error}" and shows "${shown}"`);
  const reported = page.messages.filter((m) => m.text.includes(LOST));
  assert(reported.length === 1, `the lost context was reported ${reported.length} times`);
  await shot('8-context-lost');
}

// What the page must say, once, when the graphics context is taken away.
const LOST = 'the graphics context was lost';

let browser;
let server;
let status = 0;
try {
  server = await serve(web);
  say(`serving ${web} at ${server.url}`);
  try {
    browser = await Browser.launch({ log: say });
  } catch (error) {
    if (!(error instanceof ChromiumUnavailable)) throw error;
    console.log(`web-test: SKIPPED: Chromium cannot start here: ${error.message.split('\n')[0]}`);
    status = SKIP;
  }
  if (browser) {
    const page = await browser.newPage();
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: WATCH });
    // A fixed seed: the same boards every run. The game reads the query as its command line.
    const url = `${server.url}index.html?test-hook&seed=7`;
    step(`opening ${url} at ${PHONE.width} x ${PHONE.height}, device pixel ratio ${PHONE.deviceScaleFactor}`);
    await page.goto(url);
    try {
      await run(page);
    } catch (error) {
      status = 1;
      console.log(`web-test: FAILED: ${error.message}`);
      await page.screenshot(path.join(out, 'failure.png')).catch(() => {});
    }
    // The one error the test provokes, said once (checked above), is no problem.
    const problems = page.problems().filter((p) => p.text !== LOST);
    if (problems.length) {
      status = 1;
      console.log(`web-test: FAILED: the page's console had ${problems.length} error(s):`);
      for (const p of problems.slice(0, 20)) console.log(`  ${p.level}: ${p.text}`);
    }
  }
} catch (error) {
  status = 1;
  console.log(`web-test: FAILED: ${error.stack ?? error.message}`);
} finally {
  await browser?.close();
  await server?.close();
  writeFileSync(path.join(out, 'log.txt'), log.join('\n') + '\n');
}
if (status === 0) console.log(`web-test: passed; screenshots and the page's log in ${out}`);
else if (status === 1) console.log(`web-test: the page's log and screenshots are in ${out}`);
process.exit(status);
