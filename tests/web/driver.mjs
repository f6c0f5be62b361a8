// The browser test's own driver, checked on the bare WebGL 2 page before it is trusted with the game:
// the phone's viewport, touches of two fingers where they were sent, console errors and exceptions
// caught, a screenshot at the device's pixels, a reload.
//   node tests/web/driver.mjs        exit status: 0 passed, 1 failed, 77 skipped (no Chromium)
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { Browser, ChromiumUnavailable, PHONE } from './cdp.mjs';
import { ROOT, SKIP, outputDir } from './common.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const failures = [];
const expect = (condition, message) => {
  if (!condition) failures.push(message);
};
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

let browser;
const server = await serve(path.join(ROOT, 'tests', 'web'));
let status = 0;
try {
  browser = await Browser.launch();
  const page = await browser.newPage();
  await page.goto(`${server.url}bare.html`);
  await page.waitFor('the first frame', () => page.evaluate('window.tessarinReady === true'), Boolean, { seconds: 60 });

  const metrics = await page.evaluate(`[innerWidth, innerHeight, devicePixelRatio, canvas.width, canvas.height, navigator.maxTouchPoints]`);
  expect(same(metrics, [390, 844, 3, 1170, 2532, 5]), `phone metrics: got ${metrics}`);

  // Two fingers: one presses and moves, a second joins, the first lifts, then the second.
  await page.touch('touchStart', [{ x: 100, y: 200, id: 1 }]);
  await page.touch('touchMove', [{ x: 120, y: 260, id: 1 }]);
  await page.touch('touchStart', [{ x: 120, y: 260, id: 1 }, { x: 300, y: 700, id: 2 }]);
  await page.touch('touchEnd', [{ x: 120, y: 260, id: 1 }]);
  await page.touch('touchEnd', [{ x: 300, y: 700, id: 2 }]);
  const touches = await page.evaluate('window.bare.touches');
  const expected = [
    ['touchstart', [[1, 100, 200]]],
    ['touchmove', [[1, 120, 260]]],
    ['touchstart', [[1, 120, 260], [2, 300, 700]]],
    ['touchend', [[2, 300, 700]]],
    ['touchend', []],
  ];
  // Chromium numbers the fingers itself: compare by order of appearance.
  const ids = new Map();
  const renumbered = touches.map(([type, points]) => [type, points.map(([id, x, y]) => [ids.get(id) ?? (ids.set(id, ids.size + 1), ids.size), x, y])]);
  expect(same(renumbered, expected), `touches: got ${JSON.stringify(touches)}`);

  expect(page.problems().length === 0, `a clean page reported problems: ${JSON.stringify(page.problems())}`);
  await page.evaluate(`console.error('driver check: an error'); setTimeout(() => { throw new Error('driver check: thrown'); }); 0`);
  await page.waitFor('the thrown error', () => Promise.resolve(page.problems().length), (n) => n >= 2, { seconds: 10 });
  const texts = page.problems().map((p) => p.text).join('\n');
  expect(/driver check: an error/.test(texts) && /driver check: thrown/.test(texts), `console error and exception: got ${texts}`);

  const dir = path.join(outputDir('web-test'), 'driver');
  mkdirSync(dir, { recursive: true });
  const shot = await page.screenshot(path.join(dir, 'bare.png'));
  const png = readFileSync(shot);
  expect(png.toString('latin1', 1, 4) === 'PNG', 'the screenshot is a PNG');
  const size = [png.readUInt32BE(16), png.readUInt32BE(20)];
  expect(same(size, [PHONE.width * 3, PHONE.height * 3]), `the screenshot at device pixels: got ${size}`);

  await page.reload();
  await page.waitFor('the first frame after a reload', () => page.evaluate('window.tessarinReady === true && window.bare.touches.length === 0'), Boolean, { seconds: 60 });
} catch (error) {
  if (error instanceof ChromiumUnavailable) {
    console.log(`web-test: SKIPPED: Chromium cannot start here: ${error.message.split('\n')[0]}`);
    status = SKIP;
  } else {
    failures.push(error.stack ?? error.message);
  }
} finally {
  await browser?.close();
  await server.close();
}
if (status !== SKIP) {
  for (const failure of failures) console.log(`web-test: driver: FAILED: ${failure}`);
  status = failures.length ? 1 : 0;
  if (!status) console.log('web-test: driver: phone viewport, two-finger touches, console errors, screenshot and reload work');
}
process.exit(status);
