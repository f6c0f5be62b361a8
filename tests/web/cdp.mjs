// A small DevTools-protocol client for headless Chromium, over --remote-debugging-pipe: the
// protocol's JSON messages, each ended by a NUL byte, on the browser's file descriptors 3 (to it)
// and 4 (from it). No WebSocket and no library: Node's child_process gives both pipes.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The phone the browser test plays on: 390 x 844 CSS pixels at three device pixels each.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };

// Chromium is missing or will not start here: the caller skips rather than fails.
export class ChromiumUnavailable extends Error {}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const candidate of ['/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (existsSync(candidate)) return candidate;
  return null;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Browser {
  // Starts a headless Chromium with software WebGL on a fresh profile.
  static async launch({ log = () => {}, extraFlags = [], startSeconds = 90 } = {}) {
    const binary = chromiumPath();
    if (!binary) throw new ChromiumUnavailable('no chromium executable (install Debian\'s chromium, or set CHROMIUM)');
    const profile = mkdtempSync(path.join(os.tmpdir(), 'tessarin-chromium-'));
    const flags = [
      '--headless=new',
      '--remote-debugging-pipe',
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-first-run',
      '--no-default-browser-check',
      // A closed network refuses what these would fetch, and the errors would reach the console.
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-extensions',
      '--mute-audio',
      // Pages in the background of a headless browser must not be slowed down.
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      `--user-data-dir=${profile}`,
      ...extraFlags,
    ];
    // Chromium's sandbox refuses to run as root.
    if (typeof process.geteuid === 'function' && process.geteuid() === 0) flags.push('--no-sandbox');
    const child = spawn(binary, [...flags, 'about:blank'], { stdio: ['ignore', 'pipe', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile, log);
    try {
      await browser.#started(startSeconds);
    } catch (error) {
      await browser.close();
      throw error instanceof ChromiumUnavailable ? error : new ChromiumUnavailable(error.message);
    }
    return browser;
  }

  #child;
  #profile;
  #nextId = 1;
  #pending = new Map();
  #listeners = new Map(); // sessionId ('' for the browser) -> Set of (method, params) => void
  #buffer = Buffer.alloc(0);
  #exited = null;
  #stderr = '';
  #gone;

  constructor(child, profile, log) {
    this.#child = child;
    this.#profile = profile;
    this.log = log;
    child.stdout.on('data', () => {});
    child.stderr.on('data', (chunk) => {
      this.#stderr = (this.#stderr + chunk.toString()).slice(-8000);
    });
    child.stdio[4].on('data', (chunk) => this.#receive(chunk));
    child.stdio[3].on('error', () => {});
    child.on('error', (error) => this.#fail(`chromium did not start: ${error.message}`));
    this.#gone = new Promise((resolve) =>
      child.on('exit', (code, signal) => {
        this.#fail(`chromium exited (${signal ?? `status ${code}`})`);
        resolve();
      }),
    );
  }

  get stderr() {
    return this.#stderr;
  }

  #fail(reason) {
    if (this.#exited) return;
    this.#exited = reason;
    for (const { reject } of this.#pending.values()) reject(new Error(`${reason}\n${this.#stderr}`));
    this.#pending.clear();
  }

  async #started(seconds) {
    const version = await Promise.race([
      this.send('Browser.getVersion'),
      sleep(seconds * 1000).then(() => {
        throw new Error(`chromium gave no answer in ${seconds} s\n${this.#stderr}`);
      }),
    ]);
    this.log(`browser: ${version.product}`);
  }

  #receive(chunk) {
    this.#buffer = Buffer.concat([this.#buffer, chunk]);
    for (let end; (end = this.#buffer.indexOf(0)) >= 0; ) {
      const text = this.#buffer.subarray(0, end).toString('utf8');
      this.#buffer = this.#buffer.subarray(end + 1);
      let message;
      try {
        message = JSON.parse(text);
      } catch {
        continue;
      }
      if (message.id !== undefined) {
        const waiting = this.#pending.get(message.id);
        if (!waiting) continue;
        this.#pending.delete(message.id);
        if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
        else waiting.resolve(message.result);
      } else if (message.method) {
        for (const listener of this.#listeners.get(message.sessionId ?? '') ?? []) listener(message.method, message.params);
      }
    }
  }

  // One protocol command; `sessionId` addresses a page attached with flatten.
  send(method, params = {}, sessionId = undefined) {
    if (this.#exited) return Promise.reject(new Error(`${this.#exited}\n${this.#stderr}`));
    const id = this.#nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject, method });
      this.#child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  listen(sessionId, listener) {
    if (!this.#listeners.has(sessionId)) this.#listeners.set(sessionId, new Set());
    this.#listeners.get(sessionId).add(listener);
    return () => this.#listeners.get(sessionId).delete(listener);
  }

  // A new tab, emulating `device` (PHONE by default; null for a plain desktop window).
  async newPage({ device = PHONE, touch = true } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.start(device, touch);
    return page;
  }

  async close() {
    if (!this.#exited) {
      await Promise.race([this.send('Browser.close').catch(() => {}), sleep(5000)]);
      if (!this.#exited) await Promise.race([this.#gone, sleep(5000)]);
      if (!this.#exited) this.#child.kill('SIGKILL');
      await Promise.race([this.#gone, sleep(5000)]);
    }
    // Its helper processes may still be writing the profile for a moment.
    rmSync(this.#profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

export class Page {
  #browser;
  #session;
  #loaded = [];
  // Every console message, exception and log entry of the page: { level, text }.
  messages = [];

  constructor(browser, sessionId, targetId) {
    this.#browser = browser;
    this.#session = sessionId;
    this.targetId = targetId;
    browser.listen(sessionId, (method, params) => this.#event(method, params));
  }

  send(method, params = {}) {
    return this.#browser.send(method, params, this.#session);
  }

  #event(method, params) {
    if (method === 'Runtime.consoleAPICalled') {
      const text = params.args.map((arg) => (arg.value !== undefined ? String(arg.value) : arg.description ?? arg.type)).join(' ');
      const level = params.type === 'assert' ? 'error' : params.type === 'warning' ? 'warn' : params.type;
      this.#note(level, text, 'console');
    } else if (method === 'Runtime.exceptionThrown') {
      const details = params.exceptionDetails;
      const text = details.exception?.description ?? details.text;
      this.#note('error', `uncaught: ${text}${details.url ? ` (${details.url}:${details.lineNumber})` : ''}`, 'exception');
    } else if (method === 'Log.entryAdded') {
      const entry = params.entry;
      // Verbose entries are Chromium's advice (e.g. slow handlers), not the page's messages.
      if (entry.level === 'verbose') return;
      this.#note(entry.level === 'warning' ? 'warn' : entry.level, `${entry.text}${entry.url ? ` (${entry.url})` : ''}`, entry.source);
    } else if (method === 'Page.loadEventFired') {
      for (const resolve of this.#loaded.splice(0)) resolve();
    }
  }

  #note(level, text, source) {
    const message = { level, text, source };
    this.messages.push(message);
    this.#browser.log(`page ${level}: ${text}`);
  }

  // What the page said that a clean run does not say: errors, exceptions, and any message that
  // names an error (the game writes its errors to the console's warning stream).
  problems() {
    return this.messages.filter((m) => m.level === 'error' || /\berror\b/i.test(m.text));
  }

  async start(device, touch) {
    await Promise.all([this.send('Page.enable'), this.send('Runtime.enable'), this.send('Log.enable')]);
    if (device) {
      await this.send('Emulation.setDeviceMetricsOverride', {
        width: device.width,
        height: device.height,
        deviceScaleFactor: device.deviceScaleFactor,
        mobile: device.mobile,
        screenWidth: device.width,
        screenHeight: device.height,
      });
    }
    if (touch) await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    // The page must not stall in the background of a headless browser.
    await this.send('Page.setWebLifecycleState', { state: 'active' }).catch(() => {});
    await this.send('Emulation.setFocusEmulationEnabled', { enabled: true }).catch(() => {});
  }

  #nextLoad() {
    return new Promise((resolve) => this.#loaded.push(resolve));
  }

  async goto(url) {
    const loaded = this.#nextLoad();
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`could not open ${url}: ${errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.#nextLoad();
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }

  // The value of a JavaScript expression (awaited when it is a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls `read()` until `ready(value)`; gives up after `seconds` and fails with `what`.
  // `progress(value)` (e.g. the game's frame counter) moves the deadline on while it changes, so a slow
  // machine gets as many frames as a fast one; `stallSeconds` without progress fails at once.
  async waitFor(what, read, ready, { seconds = 30, progress = null, minProgress = 0, stallSeconds = 60 } = {}) {
    const start = Date.now();
    let first = null;
    let last = null;
    let lastChange = start;
    for (;;) {
      const value = await read();
      if (ready(value)) return value;
      const now = Date.now();
      if (progress) {
        const mark = progress(value);
        if (first === null) first = mark;
        if (mark !== last) lastChange = now;
        last = mark;
      }
      const timedOut = now - start > seconds * 1000 && (!progress || last - first >= minProgress);
      const stalled = progress && now - lastChange > stallSeconds * 1000;
      if (timedOut || stalled) {
        const error = new Error(`waited in vain for ${what}${stalled ? ` (no progress for ${stallSeconds} s)` : ''}`);
        error.last = value;
        throw error;
      }
      await sleep(100);
    }
  }

  // Touch points in CSS pixels: [{ x, y, id }]. touchStart and touchMove list every finger down (a new id
  // presses, a moved one moves); touchEnd lists the fingers that lift.
  async touch(type, points) {
    await this.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(({ x, y, id = 0 }) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async mouse(type, x, y, { button = 'left', clickCount = 1 } = {}) {
    await this.send('Input.dispatchMouseEvent', {
      type,
      x,
      y,
      button: type === 'mouseMoved' ? 'none' : button,
      buttons: type === 'mousePressed' ? 1 : 0,
      clickCount,
    });
  }

  // A key press and release: `key` as the DOM names it ('Escape', 'a'), `code` its physical key.
  async key(key, code = key, keyCode = 0) {
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }
}
