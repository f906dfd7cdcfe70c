// The browser game end to end: a real ludo-server on loopback serves the web
// build, Debian's chromium (headless, driven by playwright-core) opens it.
//   node browser-test.mjs signup  --server BIN --web-root DIR [--shots DIR]
//     a new player signs up with the code from the server's outbox, reaches
//     the menu, plays the computer to the result; after a reload the page is
//     still signed in and opens on the menu.
//   node browser-test.mjs online  --server BIN --client BIN --web-root DIR
//     the page plays an online match against a headless desktop `ludo` to
//     the result, both match logs agreeing move by move.
// Prints timings as "figure NAME VALUE" lines, then "1 passed, 0 failed" or
// "0 passed, 1 failed" (a missing web build is a skip, exit code 77).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [testCase, ...rest] = process.argv.slice(2);
const opt = {};
for (let i = 0; i < rest.length; i += 2) opt[rest[i].replace(/^--/, '')] = rest[i + 1];

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(77);
}
if (!opt['web-root'] || !fs.existsSync(path.join(opt['web-root'], 'index.html')))
  skip(`no web build in ${opt['web-root']} (scripts/web builds it)`);

function findChromium() {
  if (process.env.LUDO_CHROMIUM) return process.env.LUDO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name]).toString().trim();
    } catch {}
  }
  skip('no chromium on PATH (set LUDO_CHROMIUM)');
}

// Loaded only once there is a page to test: a machine without the web build
// needs no browser driver either.
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  skip('playwright-core is not installed (npm ci in tests/web)');
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ludo-web-'));
const children = [];
let browser = null;

async function cleanUp() {
  if (browser) await browser.close().catch(() => {});
  for (const child of children) if (child.exitCode === null) child.kill('SIGTERM');
}

function startProcess(binary, args, name) {
  const out = fs.openSync(path.join(folder, `${name}.out`), 'w');
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', out] });
  children.push(child);
  child.output = '';
  child.stdout.on('data', chunk => {
    child.output += chunk.toString();
    fs.appendFileSync(path.join(folder, `${name}.out`), chunk);
  });
  return child;
}

async function until(what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what} after ${seconds} s`);
    await new Promise(resolve => setTimeout(resolve, 100));
  }
}

async function startServer() {
  fs.writeFileSync(path.join(folder, 'server-settings.toml'), '[results]\nmin_match_seconds = 0\n');
  const server = startProcess(opt.server, ['--listen', '127.0.0.1:0', '--data', path.join(folder, 'server'),
    '--settings', path.join(folder, 'server-settings.toml'), '--threads', '1', '--web-root', opt['web-root']], 'server');
  const match = await until('the server to listen', () => /listening on (127\.0\.0\.1:\d+)/.exec(server.output), 20);
  return `http://${match[1]}`;
}

// One-time passwords the server leaves in its outbox reach the page as the
// desktop game reads them from the folder.
function forwardOutbox(page) {
  const outbox = path.join(folder, 'server', 'outbox');
  const sent = new Set();
  const timer = setInterval(async () => {
    let names = [];
    try {
      names = fs.readdirSync(outbox).filter(n => n.startsWith('otp-'));
    } catch {}
    for (const name of names) {
      if (sent.has(name)) continue;
      sent.add(name);
      const text = fs.readFileSync(path.join(outbox, name), 'utf8');
      await page.evaluate(([n, t]) => window.ludoDeliverMessage(n, t), [name, text]).catch(() => {});
    }
  }, 200);
  return () => clearInterval(timer);
}

async function openBrowser(viewport = { width: 540, height: 960 }) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1 });
  return context;
}

async function openGame(context, origin, gameArgs) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', message => {
    page.lines.push(message.text());
    fs.appendFileSync(path.join(folder, 'page.log'), message.text() + '\n');
  });
  const started = Date.now();
  await page.goto(`${origin}/?args=${encodeURIComponent(gameArgs.join(' '))}`);
  page.started = started;
  return page;
}

const sawScene = (page, name) => () => page.lines.some(line => line === `scene ${name}`);
const sceneCount = (page, name) => page.lines.filter(line => line === `scene ${name}`).length;
const runOver = page => () => page.lines.find(line => line.startsWith('run over'));

async function readPageFile(page, file) {
  return page.evaluate(f => {
    try {
      return Module.FS.readFile(f, { encoding: 'utf8' });
    } catch {
      return '';
    }
  }, file);
}

function course(log) {
  const lines = log.split('\n').filter(l => l.trim().length > 0).map(l => JSON.parse(l));
  let players = [];
  const out = [];
  for (const line of lines) {
    if (line.t === 'start') {
      players = line.players || [];
      continue;
    }
    if (!['roll', 'move', 'capture', 'joint', 'finish', 'end'].includes(line.t)) continue;
    const entry = { ...line };
    delete entry.time;
    delete entry.m;
    if ('seat' in entry) entry.seat = players[entry.seat] ?? String(entry.seat);
    out.push(JSON.stringify(entry, Object.keys(entry).sort()));
  }
  return out;
}

async function shot(page, name) {
  if (!opt.shots) return;
  fs.mkdirSync(opt.shots, { recursive: true });
  await page.screenshot({ path: path.join(opt.shots, `web-${name}.png`) });
}

async function signupCase() {
  const origin = await startServer();
  const context = await openBrowser();
  const page = await openGame(context, origin, ['--autoplay', '--until-result', '--mode', 'Quick', '--speed', '4',
    '--seed', '11', '--referral-code', 'LUDO2024', '--log', '/data/offline.jsonl']);
  const stopForwarding = forwardOutbox(page);
  await until('the first frame', sawScene(page, 'LoginSplash'), 60);
  console.log(`figure load_to_first_frame_ms ${Date.now() - page.started}`);
  await new Promise(resolve => setTimeout(resolve, 600));
  await shot(page, 'login');
  await until('the menu', sawScene(page, 'MenuScene'), 120);
  console.log(`figure load_to_menu_ms ${Date.now() - page.started}`);
  await shot(page, 'menu');
  await until('the match', sawScene(page, 'GameScene'), 60);
  await new Promise(resolve => setTimeout(resolve, 4000));
  await shot(page, 'match');
  const frames = await page.evaluate(() => new Promise(resolve => {
    const times = [];
    let last = performance.now();
    function step(now) {
      times.push(now - last);
      last = now;
      if (times.length < 120) requestAnimationFrame(step);
      else resolve(times);
    }
    requestAnimationFrame(step);
  }));
  frames.sort((a, b) => a - b);
  console.log(`figure match_frame_ms_median ${frames[60].toFixed(1)}`);
  const over = await until('the result', runOver(page), 600);
  stopForwarding();
  const log = await readPageFile(page, '/data/offline.jsonl');
  const moves = course(log);
  if (moves.length === 0 || !moves[moves.length - 1].includes('"end"')) throw new Error('the match log has no end');
  console.log(`match against the computer: ${moves.length} entries, ${over}`);
  // Give the page a moment to write its folder to the browser's storage, then reload without the walker.
  await new Promise(resolve => setTimeout(resolve, 2500));
  page.lines = [];
  await page.goto(`${origin}/`);
  await until('the menu after the reload', sawScene(page, 'MenuScene'), 60);
  console.log('after the reload the page opens signed in, on the menu');
  await context.close();

  // A phone's portrait screen: the board fills the width, bars above and below.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true });
  const phonePage = await openGame(phone, origin, []);
  await until('the menu on the phone', sawScene(phonePage, 'MenuScene'), 60).catch(() => {});
  await new Promise(resolve => setTimeout(resolve, 1500));
  await shot(phonePage, 'phone');
}

async function onlineCase() {
  const origin = await startServer();
  const outbox = path.join(folder, 'server', 'outbox');
  const speed = '8';
  const desktopArgs = ['--headless', '--server', origin, '--outbox', outbox, '--data', path.join(folder, 'desktop'),
    '--seed', '21'];
  // The desktop player signs up first, then both look for a two-seat table.
  const signup = startProcess(opt.client, [...desktopArgs, '--autoplay'], 'desktop-signup');
  await until('the desktop sign-up', () => signup.exitCode !== null, 120);
  if (signup.exitCode !== 0) throw new Error(`the desktop sign-up ended with ${signup.exitCode}`);

  const context = await openBrowser();
  const page = await openGame(context, origin, ['--autoplay', '--until-result', '--mode', 'Quick', '--speed', speed,
    '--seed', '22', '--referral-code', 'LUDO2024', '--online', '2', '--log', '/data/online.jsonl']);
  const stopForwarding = forwardOutbox(page);
  await until('the menu', sawScene(page, 'MenuScene'), 120);
  const desktopLog = path.join(folder, 'desktop.jsonl');
  const desktop = startProcess(opt.client, [...desktopArgs, '--log', desktopLog, '--mode', 'Quick', '--autoplay',
    '--until-result', '--speed', speed, '--online', '2'], 'desktop');
  await until('the page\'s result', runOver(page), 600);
  await until('the desktop result', () => desktop.exitCode !== null, 120);
  stopForwarding();
  const browserMoves = course(await readPageFile(page, '/data/online.jsonl'));
  const desktopMoves = course(fs.readFileSync(desktopLog, 'utf8'));
  if (browserMoves.length === 0) throw new Error('the page logged no move');
  if (JSON.stringify(browserMoves) !== JSON.stringify(desktopMoves))
    throw new Error(`the logs differ: page ${browserMoves.length} entries, desktop ${desktopMoves.length}`);
  if (!browserMoves[browserMoves.length - 1].includes('"end"')) throw new Error('the logs do not end with the match');
  console.log(`online match: both logs agree on ${browserMoves.length} entries`);
}

const cases = { signup: signupCase, online: onlineCase };
try {
  if (!cases[testCase]) throw new Error(`no case ${testCase}: ${Object.keys(cases).join(', ')}`);
  await cases[testCase]();
  await cleanUp();
  fs.rmSync(folder, { recursive: true, force: true });
  console.log('1 passed, 0 failed');
  process.exit(0);
} catch (error) {
  console.log(`failed: ${error.message}; the processes' output is in ${folder}`);
  await cleanUp();
  console.log('0 passed, 1 failed');
  process.exit(1);
}
