// Runs every ui/e2e/*.e2e.mjs, file by file in name order and each file's
// tests in the order written; ends with "N passed, N failed" and a non-zero
// exit status when any test failed. Arguments filter the files by name.
import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { takeRegisteredTests } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const filters = process.argv.slice(2);
const files = (await readdir(here))
  .filter((name) => name.endsWith('.e2e.mjs'))
  .filter((name) => filters.length === 0 || filters.some((filter) => name.includes(filter)))
  .sort();

let passed = 0;
let failed = 0;
for (const file of files) {
  await import(pathToFileURL(path.join(here, file)).href);
  for (const { name, run } of takeRegisteredTests()) {
    const started = Date.now();
    try {
      await run();
      passed += 1;
      console.log(`ok   ${file} › ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      failed += 1;
      console.log(`FAIL ${file} › ${name}`);
      console.log(String(error?.stack ?? error).replace(/^/gm, '     '));
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed > 0 ? 1 : 0;
