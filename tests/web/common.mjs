// What the browser test and the web figures share: reading the game's test hook from the page,
// waiting on the game's own frames, and the exit codes the scripts that run them understand.
import { mkdirSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// Exit code of a run that could not happen here (no Chromium): scripts/web-test reports a skip.
export const SKIP = 77;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A fresh folder for a run's screenshots and log: none left from an earlier run.
export function outputDir(name) {
  const dir = path.resolve(process.env.WEB_TEST_OUT ?? path.join(ROOT, 'build', name));
  mkdirSync(dir, { recursive: true });
  for (const file of readdirSync(dir)) if (/\.(png|txt)$/.test(file)) rmSync(path.join(dir, file));
  return dir;
}

// The hook's text, parsed as tests/e2e/PlayThrough_test.cpp reads the desktop's file. Places are in
// canvas pixels from the top left. Names have spaces: the numbers come first where a name goes last.
export function parseHook(text) {
  const picture = { text, frame: -1, state: '', level: 0, score: 0, strikes: 0, screen: null, buttons: {}, toggles: {}, sounds: {}, tiles: [] };
  const tile = (i) => (picture.tiles[i] ??= { index: i, areas: {} });
  for (const line of (text ?? '').split('\n')) {
    const words = line.trim().split(/\s+/);
    const kind = words.shift();
    const n = (k) => Number(words[k]);
    if (kind === 'frame') picture.frame = n(0);
    else if (kind === 'screen') picture.screen = { width: n(0), height: n(1) };
    else if (kind === 'state') picture.state = words[0];
    else if (kind === 'progress') [picture.level, picture.score, picture.strikes] = [n(0), n(1), n(2)];
    else if (kind === 'button' && words.length > 2) picture.buttons[words.slice(0, -2).join(' ')] = { x: n(words.length - 2), y: n(words.length - 1) };
    else if (kind === 'toggle' && words.length > 3)
      picture.toggles[words.slice(0, -3).join(' ')] = { x: n(words.length - 3), y: n(words.length - 2), on: words.at(-1) === 'on' };
    else if (kind === 'sound' && words.length > 1) picture.sounds[words.slice(1).join(' ')] = n(0);
    else if (kind === 'tile') {
      const t = tile(n(0));
      Object.assign(t, { x: n(1), y: n(2) });
      if (words[3] === 'onto') t.onto = { x: n(4), y: n(5) };
    } else if (kind === 'pattern') Object.assign(tile(n(0)), { size: n(1), holes: words[2] });
    else if (kind === 'area') tile(n(0)).areas[words.slice(3).join(' ')] = { x: n(1), y: n(2) };
    else if (kind === 'tap') tile(n(0)).tap = { count: n(1), x: n(2), y: n(3), name: words.slice(4).join(' ') };
  }
  picture.tiles = picture.tiles.filter(Boolean);
  return picture;
}

// The game as the page shows it: its hook, and canvas pixels turned into the CSS pixels input takes.
export class Game {
  constructor(page) {
    this.page = page;
    this.seen = new Set(); // every "state level" read, however briefly shown
  }

  async read() {
    const { hook, error, rect, width, height } = await this.page.evaluate(`(() => {
      const canvas = (window.Module && Module.canvas) || document.querySelector('canvas');
      const r = canvas ? canvas.getBoundingClientRect() : null;
      const hook = window.tessarinHook;
      return { hook: typeof hook === 'string' ? hook : hook ? JSON.stringify(hook) : '', error: window.tessarinError ?? null,
               rect: r && { left: r.left, top: r.top, width: r.width, height: r.height },
               width: canvas ? canvas.width : 0, height: canvas ? canvas.height : 0 };
    })()`);
    if (error) throw new Error(`the game stopped: ${error}`);
    const picture = parseHook(hook);
    picture.canvas = { rect, width, height };
    this.last = picture;
    if (picture.state) this.seen.add(`${picture.state} ${picture.level}`);
    return picture;
  }

  // Canvas pixels (the hook's) to the page's CSS pixels, through the canvas's place on the page.
  css({ x, y }) {
    const { rect, width, height } = this.last.canvas;
    return { x: rect.left + (x * rect.width) / width, y: rect.top + (y * rect.height) / height };
  }

  // Waits until the picture satisfies `ready`. A slow machine gets as many game frames as a fast one:
  // the wait gives up only after `seconds` and ten frames for each of them, or when no frame comes
  // for a minute.
  waitFor(what, ready, seconds = 30) {
    return this.page
      .waitFor(what, () => this.read(), ready, { seconds, progress: (p) => p.frame, minProgress: seconds * 10 })
      .catch((error) => {
        throw new Error(`${error.message}; the hook said:\n${error.last?.text ?? this.last?.text ?? '(nothing)'}`);
      });
  }

  // Each Web Audio context of the page as the browser has it: { state, time }.
  sound() {
    return this.page.evaluate('typeof window.tessarinSound === "function" ? window.tessarinSound() : []');
  }

  async frames(count) {
    const from = (await this.read()).frame;
    return this.waitFor(`${count} more frames`, (p) => p.frame >= from + count);
  }

  // Touches at places in canvas pixels, each press, step and release on frames of its own.
  async tap(at) {
    const p = this.css(at);
    await this.page.touch('touchStart', [{ ...p, id: 1 }]);
    await this.frames(2);
    await this.page.touch('touchEnd', [{ ...p, id: 1 }]);
    await this.frames(2);
  }

  // A finger from `from` to `to` in four steps; `rest`, a second finger held down for the whole drag.
  async drag(from, to, rest = null) {
    const a = this.css(from);
    const b = this.css(to);
    const others = rest ? [{ ...this.css(rest), id: 2 }] : [];
    await this.page.touch('touchStart', [{ ...a, id: 1 }]);
    await this.frames(2);
    if (rest) {
      await this.page.touch('touchStart', [{ ...a, id: 1 }, ...others]);
      await this.frames(2);
    }
    const steps = 4; // the first is well past the drag threshold
    for (let i = 1; i <= steps; ++i) {
      const at = { x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps, id: 1 };
      await this.page.touch('touchMove', [at, ...others]);
      await this.frames(2);
    }
    await this.page.touch('touchEnd', [{ ...b, id: 1 }]);
    await this.frames(2);
    if (rest) {
      await this.page.touch('touchEnd', others);
      await this.frames(2);
    }
  }

  async press(name) {
    const p = await this.waitFor(name, (q) => q.buttons[name]);
    await this.tap(p.buttons[name]);
  }

  async setToggle(name, on) {
    const p = await this.waitFor(name, (q) => q.toggles[name]);
    if (p.toggles[name].on !== on) await this.tap(p.toggles[name]);
    await this.waitFor(`${name} ${on ? 'on' : 'off'}`, (q) => q.toggles[name]?.on === on, 10);
  }

  // Plays the level on screen to its end by touch: each tile that fits a free game tile as it lies
  // is dragged onto it, else the tap the hook names is made. `firstDrag(picture, tile)` may give a
  // second finger's place for the first drag. Returns the drags and taps made.
  async playLevel({ firstDrag = () => null } = {}) {
    const start = await this.read();
    let drags = 0;
    let taps = 0;
    for (let move = 0; move < 60; ++move) {
      const level = await this.read();
      if (level.state !== 'InProgress' || level.level !== start.level || level.tiles.length === 0) break;
      const ready = level.tiles.find((t) => t.onto);
      if (ready) {
        await this.drag(ready, ready.onto, drags === 0 ? firstDrag(level, ready) : null);
        ++drags;
        // A slow machine draws few frames a second: read on only once the game has drawn well past
        // the drop, or the next move goes by a picture from before it.
        const dropped = (await this.read()).frame;
        await this.waitFor('the frames after the drop', (p) => p.frame >= dropped + 10 || p.state !== 'InProgress');
        continue;
      }
      const next = level.tiles.find((t) => t.tap);
      if (!next) throw new Error(`a player tile of level ${start.level} can be made to fit no free game tile\n${level.text}`);
      await this.tap(next.tap);
      ++taps;
    }
    return { drags, taps };
  }
}
