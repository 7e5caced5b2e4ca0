// Drives the web terminal of index.html in a headless Chromium for the
// client tests. Usage: node caller.js URL BROWSER
// Prints "ready" once the page's WebSocket is open, then takes one command
// a line on standard input:
//   type TEXT     types TEXT on the keyboard
//   paste TEXT    pastes TEXT into the terminal in one piece; in TEXT, \r
//                 stands for a carriage return and \\ for a backslash
//   press KEY     presses KEY (Backspace, ArrowUp, Enter...)
//   screen        prints the screen's rows, each after "|", then "."
//   state         prints the connection's state: open or closed
// and ends at the end of its input.
'use strict';
const readline = require('readline');
const { chromium } = require('playwright-core');

async function main() {
  const [url, browserPath] = process.argv.slice(2);
  // Chromium's sandbox refuses to start as root.
  const args = process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: browserPath, args });
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.callState !== 'connecting');
    await page.click('#terminal');
    process.stdout.write('ready\n');
    const lines = readline.createInterface({ input: process.stdin });
    for await (const line of lines) {
      const space = line.indexOf(' ');
      const command = space < 0 ? line : line.slice(0, space);
      const argument = space < 0 ? '' : line.slice(space + 1);
      if (command === 'type') {
        await page.keyboard.type(argument);
        process.stdout.write('ok\n');
      } else if (command === 'paste') {
        const text = argument.replace(/\\(.)/g, (_, c) => (c === 'r' ? '\r' : c));
        await page.evaluate((t) => window.pasteText(t), text);
        process.stdout.write('ok\n');
      } else if (command === 'press') {
        await page.keyboard.press(argument);
        process.stdout.write('ok\n');
      } else if (command === 'screen') {
        const rows = await page.evaluate(() => window.screenRows());
        process.stdout.write(rows.map((row) => '|' + row + '\n').join('') + '.\n');
      } else if (command === 'state') {
        process.stdout.write(await page.evaluate(() => window.callState) + '\n');
      } else {
        process.stdout.write('unknown command\n');
      }
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  process.stderr.write(String(error.stack || error) + '\n');
  process.exit(1);
});
