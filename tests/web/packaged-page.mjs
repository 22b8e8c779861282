// A page written by the packaged sarvelin-web, opened in headless Chromium (WebGL 2 through
// SwiftShader): it loads without a console error and its still at a tick is the capture tool's
// frame at that tick (stills.mjs). Prints one line; exits 1 on a failure.
//
//   SARVELIN_NODE_MODULES=DIR node packaged-page.mjs PAGE_URL REFERENCE_URL TICK WIDTHxHEIGHT
import { createRequire } from 'node:module';
import { stillDifference, stillProblem } from './stills.mjs';

const require = createRequire(process.env.SARVELIN_NODE_MODULES + '/');
const puppeteer = require('puppeteer-core');
const [pageUrl, referenceUrl, tick, size] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);

const browser = await puppeteer.launch({
  executablePath: process.env.SARVELIN_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', `--window-size=${width},${height}`],
});
let problem = '';
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', message => message.type() === 'error' && errors.push(message.text()));
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(`${pageUrl}/?still=${tick}&size=${size}`, { waitUntil: 'load' });
  await page.waitForFunction(() => ['still', 'problem'].includes(document.body.dataset.state),
    { timeout: 240_000, polling: 200 });
  if (await page.evaluate(() => document.body.dataset.state) !== 'still')
    problem = 'the page says: ' + await page.$eval('#message', element => element.textContent);
  else
    problem = stillProblem(await stillDifference(page, referenceUrl)) || errors.join('; ');
} finally {
  await browser.close();
}
console.log(problem ? `packaged-page: tick ${tick}: ${problem}` : `packaged-page: tick ${tick} is the capture's frame`);
process.exit(problem ? 1 : 0);
