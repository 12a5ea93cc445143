// The page in a real browser, as a person on a phone uses it: headless Chromium from the
// distribution, driven by playwright-core. It opens the page, gives the token, types a
// message with a European character from the picker, chooses a sign and the clock, presses
// Transfer; the simulated sign must receive exactly what korvelsend --print says those
// options send, and the page must show the sign's ACK.
//
//   node page_browser_test.cjs [--picture FILE]   (KORVELD, KORVELSEND, SIGNSIM: the programs)
//
// --picture keeps a picture of the page on a phone-sized screen (for the documentation).
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { chromium } = require("playwright-core");

const picture = process.argv.indexOf("--picture") > 0 ? process.argv[process.argv.indexOf("--picture") + 1] : "";
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "korveld-page-"));
const started = [];
let failures = 0;
let passed = 0;

function check(ok, what, detail) {
  if (ok) ++passed;
  if (!ok) {
    ++failures;
    console.log("FAILED: " + what + (detail === undefined ? "" : "\n  " + detail));
  } else {
    console.log("ok: " + what);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(what, test, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(25)) {
    const value = test();
    if (value) return value;
  }
  throw new Error("timed out waiting for " + what);
}

function start(program, args, output) {
  const out = fs.openSync(output, "w");
  const child = spawn(program, args, { stdio: ["ignore", out, out], env: Object.assign({}, process.env, { TZ: "UTC" }) });
  started.push(child);
  return child;
}

// The bytes the sign's log says it received.
function received(log) {
  if (!fs.existsSync(log)) return Buffer.alloc(0);
  const bytes = [];
  for (const line of fs.readFileSync(log, "latin1").split("\n")) {
    const fields = line.split("\t");
    if (fields[0] === "B" && fields[2]) bytes.push(Buffer.from(fields[2], "hex"));
  }
  return Buffer.concat(bytes);
}

// korvelsend --print's frames back to bytes.
function printedFrames(options) {
  const out = execFileSync(process.env.KORVELSEND, ["--print"].concat(options), { env: { TZ: "UTC" } }).toString("latin1");
  const bytes = [];
  for (const line of out.split("\n")) {
    if (line === "" || line.startsWith("# ")) continue;
    bytes.push(Buffer.from(line.replace(/\\\\/g, "\\").replace(/\\x([0-9A-F]{2})/g,
        (m, hex) => String.fromCharCode(parseInt(hex, 16))), "latin1"));
  }
  return Buffer.concat(bytes);
}

async function main() {
  const link = path.join(scratch, "sign"), log = path.join(scratch, "sign.log");
  start(process.env.SIGNSIM, ["--link", link, "--log", log, "--quiet"], path.join(scratch, "signsim.out"));
  await until("the simulated sign", () => fs.existsSync(link));
  const serviceOut = path.join(scratch, "korveld.out");
  start(process.env.KORVELD, ["--port", link, "--listen", "127.0.0.1:0", "--token-file", path.join(scratch, "config", "token")],
        serviceOut);
  const output = await until("korveld", () => {
    const text = fs.existsSync(serviceOut) ? fs.readFileSync(serviceOut, "utf8") : "";
    return /listening on (http:\/\/\S+)/.test(text) ? text : "";
  });
  const address = output.match(/listening on (http:\/\/\S+)/)[1];
  const token = output.match(/shown this once\):\n {2}([0-9a-f]{32})/)[1];

  // Debian's Chromium; as root it runs only without its sandbox. Nothing of its own goes on
  // the network: the page is all it loads.
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: (process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []).concat([
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--disable-default-apps", "--disable-domain-reliability", "--no-first-run",
      "--disable-client-side-phishing-detection", "--metrics-recording-only", "--no-pings"]),
  });
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const elsewhere = [];
    page.on("request", (request) => { if (!request.url().startsWith(address)) elsewhere.push(request.url()); });
    await page.goto(address);

    // The token, asked for once.
    await page.waitForSelector("#token", { state: "visible" });
    await page.fill("#token", token);
    await page.keyboard.press("Enter");
    await page.waitForSelector("#text", { state: "visible" });
    check(await page.evaluate(() => localStorage.getItem("korveld-token")) !== null, "the page keeps the token");

    // The message: typed, with the picker's ü between, on sign 3 at speed 5, with the clock.
    await page.click("#text");
    await page.keyboard.type("GR");
    await page.click("#european summary");
    await page.click('#picker button[data-code="3B"]');
    await page.keyboard.type("N 4,50 ");
    await page.click('#picker button[data-code="40"]');
    check(await page.inputValue("#text") === "GR<U3B>N 4,50 <U40>", "the picker writes its markers at the caret",
          await page.inputValue("#text"));
    check(await page.textContent("#preview") === "GR\u00fcN 4,50 \u20ac", "the preview shows the sign's characters",
          await page.textContent("#preview"));
    check(await page.textContent("#count") === "19 / 300", "the length is counted as the window counts it",
          await page.textContent("#count"));
    await page.uncheck('input[name=sign][value="1"]');
    await page.check('input[name=sign][value="3"]');
    await page.fill("#speed", "5");
    await page.check("#withClock");
    await page.fill("#time", "2008-03-25T10:30:00");
    await page.selectOption("#zone", "+1");
    await page.fill("#dstStartDate", "2024-03-31");
    await page.selectOption("#dstStartHour", "02");
    await page.fill("#dstEndDate", "2024-10-27");
    await page.selectOption("#dstEndHour", "03");

    // Transfer, from the keyboard.
    await page.focus("#transfer");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.querySelector("#result").textContent.includes("Transfer OK!"), null,
                               { timeout: 30000 });
    const sign3 = await page.textContent("#results tr:nth-child(3) td");
    check(sign3 === "ACK", "the page shows sign 03's ACK", sign3);
    if (picture) {
      await page.evaluate(() => { document.activeElement.blur(); window.scrollTo(0, 0); });
      await page.screenshot({ path: picture });
    }

    const expected = printedFrames(["--sign", "3", "--speed", "5", "--message", "GR<U3B>N 4,50 <U40>", "--clock",
                                    "--time", "2008-03-25 10:30:00", "--zone", "+1", "--dst-start", "2024-03-31T02",
                                    "--dst-end", "2024-10-27T03"]);
    const got = await until("the sign's bytes", () => { const b = received(log); return b.length >= expected.length ? b : null; }, 5000)
                  .catch(() => received(log));
    check(got.equals(expected), "the sign received exactly korvelsend's frames",
          "expected " + expected.toString("latin1") + "\n  got      " + got.toString("latin1"));
    check(elsewhere.length === 0, "the page asked nothing of any other address", elsewhere.join(", "));

    // Set ID behind its confirmation: No sends nothing, Yes sends the reset.
    const before = received(log).length;
    await page.selectOption("#newId", "1A");
    await page.click("#setId");
    await page.waitForSelector("#confirmId[open]");
    await page.keyboard.press("Enter");  // the focus is on No
    await sleep(300);
    check(received(log).length === before, "Set ID answered No sends nothing");
    await page.click("#setId");
    await page.click("#confirmYes");
    await until("the ID reset", () => received(log).length >= before + 11, 5000).catch(() => null);
    check(received(log).subarray(before).toString("latin1") === "<ID><1A><E>", "Set ID answered Yes sends the reset",
          received(log).subarray(before).toString("latin1"));
  } finally {
    await browser.close();
  }
}

main().catch((failure) => {
  ++failures;
  console.log("FAILED: " + (failure && failure.stack ? failure.stack : failure));
}).finally(() => {
  for (const child of started) child.kill("SIGTERM");
  setTimeout(() => {
    fs.rmSync(scratch, { recursive: true, force: true });
    console.log(`${passed} passed, ${failures} failed`);
    process.exit(failures ? 1 : 0);
  }, 300);
});
