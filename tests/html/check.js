// Opens the tool's HTML reports in Chromium and checks what a person would see on them, against the
// JSON document that the tool writes for the same gather.
// Usage: node check.js CHROMIUM TOOL QMLAPP_QRC BUNDLE_QRC
"use strict";

const { chromium } = require("playwright-core");
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [chromiumPath, tool, qmlAppQrc, bundleQrc] = process.argv.slice(2);
const hostileName = "<img src=x onerror=alert(1)>.qml";
const hostileReference = "</script><script>alert(2)</script>.png";

let passed = 0;
let failed = 0;
function check(condition, what, detail) {
  if (condition) {
    ++passed;
  } else {
    ++failed;
    console.log("FAIL: " + what + (detail === undefined ? "" : ": " + JSON.stringify(detail)));
  }
}

function run(args) {
  // 1 says that a root could not be loaded, and the output is still written.
  const result = spawnSync(tool, args, { stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 30 });
  if (result.status !== 0 && result.status !== 1) throw new Error(tool + " " + args.join(" ") + " exited " + result.status);
  return result.stdout.toString();
}

// A folder whose main.qml loads a component with markup in its name, and refers to a missing
// image whose name would close the data's script element.
function hostileFolder(work) {
  const folder = path.join(work, "hostile");
  fs.mkdirSync(folder);
  fs.writeFileSync(
    path.join(folder, "main.qml"),
    'import QtQuick 2.0\nItem {\n    Loader { source: "' + hostileName + '" }\n' +
      '    Image { source: "' + hostileReference + '" }\n}\n'
  );
  fs.writeFileSync(path.join(folder, hostileName), "import QtQuick 2.0\nItem {}\n");
  return folder;
}

// Two builds of one app: the later one bundles the image, with markup in its name, that the earlier
// one's main.qml missed, a copy of its logo, and is checked against a budget on images.
function compareFolders(work) {
  const image = "<img src=x onerror=alert(3)>.png";
  const main = 'import QtQuick 2.0\nItem {\n    Image { source: "img/logo.png" }\n    Image { source: "img/' + image + '" }\n}\n';
  const logo = Buffer.from([...Array(300).keys()].map((i) => (i * 7919) % 251));
  const folders = {};
  for (const name of ["old", "new"]) {
    const folder = path.join(work, name);
    fs.mkdirSync(path.join(folder, "img"), { recursive: true });
    fs.writeFileSync(path.join(folder, "main.qml"), main);
    fs.writeFileSync(path.join(folder, "img", "logo.png"), logo);
    folders[name] = folder;
  }
  fs.writeFileSync(path.join(folders.new, "img", "copy.png"), logo);
  fs.writeFileSync(path.join(folders.new, "img", image), Buffer.alloc(2048, "i"));
  return { ...folders, image: "qrc:/img/" + image };
}

async function checkCompare(browser, work) {
  const what = (text) => "compare: " + text;
  const folders = compareFolders(work);
  const oldJson = path.join(work, "old.json");
  const newJson = path.join(work, "new.json");
  const file = path.join(work, "compare.html");
  const budget = ["--max-file-bytes", "1KiB:*.png"];
  run(["--dir", folders.old, "--format", "json", "-o", oldJson, "qrc:/main.qml"]);
  run(["--dir", folders.new, "--format", "json", "-o", newJson].concat(budget, ["qrc:/main.qml"]));
  run(["--dir", folders.new, "--format", "html", "--compare", oldJson, "-o", file].concat(budget, ["qrc:/main.qml"]));
  const diff = JSON.parse(run(["diff", "--format", "json", oldJson, newJson]));
  check(diff.added.length === 1 && diff.added[0].path === folders.image && diff.added[0].change === 2048, what("the image is added"), diff.added);
  check(diff.fixedFindings.length === 1 && diff.fixedFindings[0].rule === "missing", what("the reference is fixed"), diff.fixedFindings);

  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  const errors = [];
  const dialogs = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.message());
    dialog.dismiss();
  });
  await page.goto("file://" + file);
  await page.waitForSelector("body[data-rendered-ms]", { timeout: 10000 });

  const embedded = await page.evaluate(() => JSON.parse(document.getElementById("tessary-data").textContent).compare);
  check(JSON.stringify(embedded) === JSON.stringify(diff), what("the page holds what diff computes"), embedded);
  check((await page.textContent("#compare .headline")) === diff.summary, what("headline"), diff.summary);
  const totals = await page.$$eval("#compare [data-total]", (items) => Object.fromEntries(items.map((i) => [i.dataset.total, Number(i.dataset.change)])));
  check(totals.reached === 2048 && totals.reached === diff.bytes.change && totals.bundled === diff.bundledBytes.change, what("totals"), totals);
  const added = await page.$$eval(".changes-added tbody tr", (rows) => rows.map((r) => [r.dataset.change, r.cells[0].textContent, r.cells[1].textContent]));
  check(JSON.stringify(added) === JSON.stringify([["2048", "+2.0 KiB", folders.image]]), what("added image, its name as text"), added);
  const fixed = await page.$$eval(".findings-fixedFindings tbody tr", (rows) => rows.map((r) => r.cells[2].textContent));
  check(JSON.stringify(fixed) === JSON.stringify([diff.fixedFindings[0].message]), what("fixed reference"), fixed);
  const fresh = await page.$$eval(".findings-newFindings tbody tr", (rows) => rows.map((r) => r.cells[1].textContent).sort());
  check(JSON.stringify(fresh) === JSON.stringify(["budget", "duplicate-bytes"]), what("new findings"), fresh);

  // Duplicates and the budget's breach are problems too, and counted in the summary.
  const problems = await page.$$eval("#problems tbody tr", (rows) => rows.map((row) => [...row.cells].map((c) => c.textContent)));
  check(problems.some((row) => row[0] === "budget" && row[1].startsWith(folders.image + " is 2.0 KiB") && row[2] === folders.image), what("budget problem"), problems);
  check(problems.some((row) => row[0] === "duplicate-bytes" && row[1].includes("qrc:/img/copy.png, qrc:/img/logo.png")), what("duplicate problem"), problems);
  const stats = await page.$$eval("#summary [data-stat]", (items) => Object.fromEntries(items.map((i) => [i.dataset.stat, i.textContent])));
  check(stats.duplicates === "duplicates1" && stats["over budget"] === "over budget1", what("summary counts checks"), stats);

  // The image of 2 KiB of one letter compresses: the stored size stands beside the plain one.
  const json = JSON.parse(fs.readFileSync(newJson));
  const stored = json.resources.find((r) => r.path === folders.image).storedSize;
  check(stored > 0 && stored < 2048, what("stored size estimated"), stored);
  check(stats.bytes.includes(" stored"), what("summary shows stored bytes"), stats.bytes);
  const box = await page.$$eval(
    "#treemap rect.leaf",
    (rects, label) => {
      // The changes stand above the treemap, and may push it out of view.
      const rect = rects.find((r) => r.getAttribute("aria-label") === label);
      rect.scrollIntoView({ block: "center" });
      const a = rect.getBoundingClientRect();
      return { x: a.x + a.width / 2, y: a.y + a.height / 2 };
    },
    folders.image
  );
  await page.mouse.move(box.x, box.y);
  const tip = await page.textContent("#tip");
  check(tip.includes("2.0 KiB, " + stored + " B stored"), what("hover shows the stored size"), tip);

  check((await page.$$("img")).length === 0, what("no markup from the bundle"));
  check((await page.$$("script")).length === 3, what("no script from the bundle"));
  check(errors.length === 0, what("no page errors"), errors);
  check(dialogs.length === 0, what("nothing ran from the bundle"), dialogs);
  await page.close();
}

async function checkReport(browser, name, args, work, extra) {
  const json = JSON.parse(run(args.concat(["--format", "json", "--orphans"])));
  const file = path.join(work, name + ".html");
  run(args.concat(["--format", "html", "-o", file]));
  const url = "file://" + file;

  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  const errors = [];
  const requests = [];
  const dialogs = [];
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("request", (request) => request.url() !== url && requests.push(request.url()));
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.message());
    dialog.dismiss();
  });
  await page.goto(url);
  await page.waitForSelector("body[data-rendered-ms]", { timeout: 10000 });

  // Every bundled file: those gathered, the orphans, and those that only a computed path names.
  const gathered = new Set(json.resources.map((r) => r.path));
  const possible = [...new Set((json.computed || []).flatMap((c) => c.matches))].filter((p) => !gathered.has(p));
  const paths = [...gathered].concat(json.orphans, possible);
  const what = (text) => name + ": " + text;

  // The summary shows the tool's own counts.
  const stats = await page.$$eval("#summary [data-stat]", (items) =>
    Object.fromEntries(items.map((item) => [item.dataset.stat, Number(item.dataset.value)]))
  );
  for (const key of ["roots", "resources", "bytes", "missing", "unverified", "computed", "invalid"]) {
    if (json.summary[key] !== undefined) check(stats[key] === json.summary[key], what("summary " + key), [stats[key], json.summary[key]]);
  }
  check(stats.unused === json.orphans.length, what("summary unused"), [stats.unused, json.orphans.length]);
  const summaryText = await page.textContent("#summary");
  check(summaryText.includes(json.orphans.length + (json.orphans.length === 1 ? " file" : " files")), what("unused files as text"), summaryText);

  // One rect per resource, reached or not, each labelled with its path.
  const labels = await page.$$eval("#treemap rect.leaf", (rects) => rects.map((r) => r.getAttribute("aria-label")));
  check(labels.length === paths.length, what("one rect per resource"), [labels.length, paths.length]);
  check(JSON.stringify(labels.slice().sort()) === JSON.stringify(paths.slice().sort()), what("rects name every resource"));
  const orphanRects = await page.$$eval("#treemap rect.leaf.s-orphan", (rects) => rects.length);
  check(orphanRects === json.orphans.length, what("unused resources coloured"), [orphanRects, json.orphans.length]);
  const possibleRects = await page.$$eval("#treemap rect.leaf.s-possible", (rects) => rects.map((r) => r.getAttribute("aria-label")));
  check(JSON.stringify(possibleRects.sort()) === JSON.stringify(possible.sort()), what("possibly used resources coloured"), possibleRects);

  // Hovering the largest rect names it.
  const box = await page.$$eval("#treemap rect.leaf", (rects) => {
    const areas = rects.map((r) => r.getBoundingClientRect());
    let best = 0;
    areas.forEach((a, i) => a.width * a.height > areas[best].width * areas[best].height && (best = i));
    const a = areas[best];
    return { x: a.x + a.width / 2, y: a.y + a.height / 2, label: rects[best].getAttribute("aria-label") };
  });
  await page.mouse.move(box.x, box.y);
  const tip = await page.textContent("#tip");
  check(tip.split("\n")[0] === box.label && (await page.isVisible("#tip")), what("hover shows the path"), tip);

  // Search highlights the rects whose paths match, and counts them.
  const query = extra.query;
  const expected = paths.filter((p) => p.toLowerCase().includes(query.toLowerCase()));
  await page.fill("#search", query);
  const matched = await page.$$eval("#treemap rect.leaf.match", (rects) => rects.map((r) => r.getAttribute("aria-label")));
  check(expected.length > 0 && JSON.stringify(matched.sort()) === JSON.stringify(expected.sort()), what("search highlights " + query), matched);
  check((await page.textContent("#matches")).startsWith(expected.length + " match"), what("search counts"));
  await page.fill("#search", "");
  check((await page.$$eval("#treemap rect.leaf.match", (r) => r.length)) === 0, what("cleared search highlights nothing"));

  // A click zooms one folder deeper, towards what was clicked; the first crumb zooms out again.
  if (extra.zoom) {
    const inFolder = paths.filter((p) => p.startsWith(extra.zoom + "/"));
    inFolder.sort((a, b) => b.split("/").length - a.split("/").length);
    await page.$$eval(
      "#treemap rect.leaf",
      (rects, label) => rects.find((r) => r.getAttribute("aria-label") === label).dispatchEvent(new MouseEvent("click", { bubbles: true })),
      inFolder[0]
    );
    const zoomed = await page.$$eval("#treemap rect.leaf", (rects) => rects.map((r) => r.getAttribute("aria-label")));
    check(JSON.stringify(zoomed.sort()) === JSON.stringify(inFolder.sort()), what("zoom into " + extra.zoom), zoomed);
    const crumbs = await page.$$eval("#crumbs button", (buttons) => buttons.map((b) => b.textContent));
    check(JSON.stringify(crumbs) === JSON.stringify(["all", extra.zoom.split("/").pop()]), what("crumbs name the folder"), crumbs);
    await page.click("#crumbs button:first-child");
    check((await page.$$eval("#treemap rect.leaf", (r) => r.length)) === paths.length, what("zoom out"));
  }

  // The tree opens at each root, with the kind of each reference it makes.
  const treeText = await page.textContent("#tree");
  for (const root of json.resources.filter((r) => json.roots.some((root) => root.path === r.path))) {
    for (const reference of root.references) {
      const target = typeof reference === "string" ? reference : reference.target;
      check(treeText.includes(target), what("tree shows " + target));
      if (typeof reference !== "string") check(treeText.includes(reference.kind), what("tree shows kind " + reference.kind));
    }
  }
  const closed = await page.$$eval("#tree details:not([open]) > summary", (s) => s.length);
  if (closed > 0) {
    const before = await page.$$eval("#tree .path", (p) => p.length);
    await page.click("#tree details:not([open]) > summary");
    // Its children are drawn on the toggle event, which comes after the click.
    const opened = await page
      .waitForFunction((n) => document.querySelectorAll("#tree .path").length > n, before, { timeout: 5000 })
      .then(() => true, () => false);
    check(opened, what("a closed branch opens"));
  }

  // Every problem is listed with where it is made; file:line where a disk file is known.
  const cells = await page.$$eval("#problems tbody tr", (rows) => rows.map((row) => [...row.cells].map((c) => c.textContent)));
  const findings = json.missing.concat(json.invalid || [], json.unverified || []);
  for (const finding of findings) {
    if (finding.from.length === 0) check(cells.some((row) => row[1] === finding.reference && row[2] === "(root)"), what("unloaded root " + finding.reference), cells);
    for (const from of finding.from) {
      const where = typeof from === "string" ? from : (from.file || from.path) + ":" + from.line + ":" + from.column;
      check(cells.some((row) => row[1] === finding.reference && row[2] === where), what("problem " + finding.reference + " at " + where), cells);
    }
  }
  if (extra.fileLine) check(cells.some((row) => row[1] === extra.fileLine[0] && row[2].startsWith(extra.fileLine[1])), what("missing reference with file:line"), cells);
  if (cells.length > 1) {
    await page.click("#problems th:nth-child(2)");
    const sorted = await page.$$eval("#problems tbody tr", (rows) => rows.map((row) => row.cells[1].textContent));
    const collator = new Intl.Collator(undefined, { numeric: true });
    check(JSON.stringify(sorted) === JSON.stringify(sorted.slice().sort(collator.compare)), what("sorts by reference"), sorted);
    await page.click("#problems th:nth-child(2)");
    const reversed = await page.$$eval("#problems tbody tr", (rows) => rows.map((row) => row.cells[1].textContent));
    check(JSON.stringify(reversed) === JSON.stringify(sorted.slice().reverse()), what("sorts the other way"), reversed);
  }

  if (extra.hostile) {
    check((await page.$$("img")).length === 0, what("no markup from the bundle"));
    check((await page.$$("script")).length === 3, what("no script from the bundle"));
    check(treeText.includes("qrc:/" + hostileName), what("hostile name shown as text"));
    check(cells.some((row) => row[1] === "qrc:/" + hostileReference), what("closing script tag shown as text"));
  }

  check(errors.length === 0, what("no console errors"), errors);
  check(requests.length === 0, what("no requests"), requests);
  check(dialogs.length === 0, what("nothing ran from the bundle"), dialogs);

  // The page's policy refuses any script but its own.
  const violation = await page.evaluate(
    () =>
      new Promise((resolve) => {
        document.addEventListener("securitypolicyviolation", (event) => resolve(event.effectiveDirective));
        const script = document.createElement("script");
        script.textContent = "window.injected = true;";
        document.body.append(script);
        setTimeout(() => resolve(window.injected ? "ran" : "no violation"), 2000);
      })
  );
  check(violation.startsWith("script-src"), what("policy refuses a script of another's"), violation);
  await page.close();
}

// A project of several executables: a selector of them, and the page of the one chosen drawn from
// its own bundle, as the JSON report's targets give it.
async function checkTargets(browser, work) {
  const project = path.join(path.dirname(qmlAppQrc), "projects", "cmaketwo");
  const json = JSON.parse(run(["--project", project, "--format", "json", "--orphans"]));
  const file = path.join(work, "targets.html");
  run(["--project", project, "--format", "html", "-o", file]);
  const what = (text) => "targets: " + text;
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  const errors = [];
  const requests = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("request", (request) => !request.url().startsWith("file://" + file) && requests.push(request.url()));
  await page.goto("file://" + file);
  await page.waitForSelector("body[data-rendered-ms]", { timeout: 10000 });
  const options = await page.$$eval("#target option", (items) => items.map((item) => item.value));
  check(JSON.stringify(options) === JSON.stringify([""].concat(json.targets.map((t) => t.name))), what("one choice per target, and all"), options);
  const statsOf = () =>
    page.$$eval("#summary [data-stat]", (items) => Object.fromEntries(items.map((item) => [item.dataset.stat, Number(item.dataset.value)])));
  const leavesOf = () => page.$$eval("#treemap rect.leaf", (rects) => rects.map((r) => r.getAttribute("aria-label")).sort());
  const union = await statsOf();
  check(union.errors === json.summary.errors && union.unused === json.orphans.length, what("all targets: the union"), union);
  for (const target of json.targets) {
    await Promise.all([page.waitForEvent("load"), page.selectOption("#target", target.name)]);
    await page.waitForSelector("body[data-rendered-ms]", { timeout: 10000 });
    check((await page.$eval("#target", (select) => select.value)) === target.name, what(target.name + " stays chosen"));
    const stats = await statsOf();
    for (const key of ["resources", "errors", "missing"]) check(stats[key] === target[key], what(target.name + " summary " + key), [stats[key], target[key]]);
    check(stats.unused === target.unused.length, what(target.name + " summary unused"), [stats.unused, target.unused]);
    const leaves = await leavesOf();
    check(JSON.stringify(leaves) === JSON.stringify(target.files.slice().sort()), what(target.name + " draws its own bundle"), [leaves, target.files]);
    const orphanRects = await page.$$eval("#treemap rect.leaf.s-orphan", (rects) => rects.map((r) => r.getAttribute("aria-label")).sort());
    check(JSON.stringify(orphanRects) === JSON.stringify(target.unused.slice().sort()), what(target.name + " unused coloured"), orphanRects);
  }
  check(errors.length === 0, what("no errors"), errors);
  check(requests.length === 0, what("no requests"), requests);
  await page.close();
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tessary-html-"));
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox", "--disable-gpu"] });
  try {
    await checkReport(browser, "example", ["qrc:/qml/main.qml"], work, { query: "qml", zoom: "qrc:/qml" });
    await checkTargets(browser, work);
    await checkReport(browser, "qmlapp", ["--qrc", qmlAppQrc, "qrc:/main.qml"], work, {
      query: "LOGO",
      zoom: "qrc:/img",
      fileLine: ["qrc:/img/icon.png", path.join(path.dirname(qmlAppQrc), "qmlapp", "main.qml") + ":9:"],
    });
    await checkReport(browser, "quoted-urls", ["--qrc", bundleQrc, "--qrc-urls-only", "qrc:/main.qml"], work, { query: ".js", zoom: "qrc:/lib" });
    await checkReport(browser, "absent-root", ["--qrc", bundleQrc, "qrc:/absent.qml"], work, { query: "lib/" });
    await checkReport(browser, "hostile", ["--dir", hostileFolder(work), "qrc:/main.qml"], work, { query: "onerror", hostile: true });
    await checkCompare(browser, work);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(passed + " passed, " + failed + " failed");
  process.exit(failed === 0 ? 0 : 1);
})().catch((error) => {
  console.log(error);
  process.exit(1);
});
