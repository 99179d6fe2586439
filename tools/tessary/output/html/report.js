// Renders the report that the tool embedded as JSON. Every name comes from a bundle, so text goes
// in through textContent and attributes through setAttribute, never as markup.
(function () {
  "use strict";

  const data = JSON.parse(document.getElementById("tessary-data").textContent);
  const svgNs = "http://www.w3.org/2000/svg";

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function humanSize(bytes) {
    const units = ["B", "KiB", "MiB", "GiB"];
    let value = bytes;
    let unit = 0;
    while (value >= 1024 && unit < units.length - 1) {
      value /= 1024;
      ++unit;
    }
    return unit === 0 ? bytes + " B" : value.toFixed(1) + " " + units[unit];
  }

  // A size, and what its bundle stores when that is known and differs: "4.0 KiB, 312 B stored".
  function sizeText(bytes, stored) {
    return stored === undefined || stored === bytes ? humanSize(bytes) : humanSize(bytes) + ", " + humanSize(stored) + " stored";
  }

  function signedSize(bytes) {
    return bytes === 0 ? "\u00b10 B" : (bytes > 0 ? "+" : "-") + humanSize(Math.abs(bytes));
  }

  // The references of a resource as objects, also for the quoted-URL gather, whose JSON lists
  // only the targets.
  function referencesOf(resource) {
    return resource.references.map((reference) =>
      typeof reference === "string"
        ? { target: reference, kind: "", status: byPath.has(reference) ? "found" : "missing" }
        : reference
    );
  }

  const roots = new Set(data.roots.map((root) => root.path));
  const byPath = new Map(data.resources.map((resource) => [resource.path, resource]));
  // The bundled files that the gather did not load: those no root reaches, and those that only a
  // path computed at run time may name.
  const unloaded = (paths) => (paths || []).map((path) => ({ path: path, size: data.unloadedSizes[path] || 0 }));
  const orphans = unloaded(data.orphans);
  const possiblyUsed = unloaded(data.possiblyUsed);
  const possible = new Set(data.possiblyUsed);
  const orphanBytes = orphans.reduce((sum, orphan) => sum + orphan.size, 0);

  function statusOf(path) {
    if (roots.has(path)) return "root";
    if (byPath.has(path)) return "reached";
    return possible.has(path) ? "possible" : "orphan";
  }

  function hasMissing(resource) {
    return (
      resource !== undefined &&
      referencesOf(resource).some((r) => r.status === "missing" || r.status === "invalid")
    );
  }

  // The findings beside those of the references, which the views by target show: the checks'
  // (duplicates, budgets) and the inputs' (a listed file not there, a refused one...).
  const referenceRules = ["missing", "case", "invalid", "unverified", "computed", "not-built"];
  const checks = (data.findings || []).filter((finding) => !referenceRules.includes(finding.rule));

  function renderSummary() {
    const summary = data.summary;
    const list = document.getElementById("summary");
    const known = data.resources.filter((resource) => resource.storedSize !== undefined);
    const stored = known.length === 0 ? undefined : data.resources.reduce((sum, r) => sum + (r.storedSize === undefined ? r.size : r.storedSize), 0);
    const countOf = (...rules) => checks.filter((finding) => rules.includes(finding.rule)).length;
    // The name, the number, and the text when it is not the number; the quoted-URL gather does
    // not count every kind.
    const items = [
      ["roots", summary.roots],
      ["resources", summary.resources],
      ["bytes", summary.bytes, sizeText(summary.bytes, stored)],
      ["missing", summary.missing],
      ["unverified", summary.unverified],
      ["computed", summary.computed],
      ["invalid", summary.invalid],
    ];
    if (summary.errors !== undefined) items.push(["errors", summary.errors], ["warnings", summary.warnings]);
    if (data.orphans)
      items.push([
        "unused",
        orphans.length,
        orphans.length + (orphans.length === 1 ? " file, " : " files, ") + humanSize(orphanBytes),
      ]);
    if (possiblyUsed.length > 0) items.push(["possibly used", possiblyUsed.length]);
    if (countOf("duplicate-path", "duplicate-bytes") > 0) items.push(["duplicates", countOf("duplicate-path", "duplicate-bytes")]);
    if (countOf("budget") > 0) items.push(["over budget", countOf("budget")]);
    const bad = ["missing", "over budget", "errors"];
    for (const [name, value, text] of items) {
      if (value === undefined) continue;
      const item = element("div", bad.includes(name) && value > 0 ? "bad" : "");
      item.dataset.stat = name;
      item.dataset.value = String(value);
      item.append(element("dt", "", name), element("dd", "", text === undefined ? String(value) : text));
      list.append(item);
    }
  }

  // Folders nest by the segments of each path, after its "qrc:/", ":/" or leading "/".
  function folderTree() {
    const top = { name: "/", children: [] };
    const folders = new Map([["", top]]);
    const add = (path, size, stored) => {
      const parts = path.replace(/^(qrc:|:)?\/*/, "").split("/");
      let folder = top;
      let key = "";
      for (const part of parts.slice(0, -1)) {
        key += "/" + part;
        let next = folders.get(key);
        if (!next) {
          next = { name: part, children: [] };
          folders.set(key, next);
          folder.children.push(next);
        }
        folder = next;
      }
      folder.children.push({ name: parts[parts.length - 1], path: path, size: size, stored: stored });
    };
    for (const resource of data.resources) add(resource.path, resource.size, resource.storedSize);
    for (const file of orphans.concat(possiblyUsed)) add(file.path, file.size);
    return top;
  }

  const treemap = {
    trail: [folderTree()], // the folders zoomed into, the outermost first
    leaves: [],
    query: "",
  };

  function showTip(event, lines) {
    const tip = document.getElementById("tip");
    tip.textContent = lines.join("\n");
    tip.hidden = false;
    tip.style.left = Math.min(event.clientX + 12, window.innerWidth - tip.offsetWidth - 4) + "px";
    tip.style.top = event.clientY + 14 + "px";
  }

  function zoomTo(folderData) {
    const at = treemap.trail.indexOf(folderData);
    if (at >= 0) treemap.trail.length = at + 1;
    else treemap.trail.push(folderData);
    renderTreemap();
  }

  function renderCrumbs() {
    const crumbs = document.getElementById("crumbs");
    crumbs.replaceChildren();
    treemap.trail.forEach((folder, i) => {
      if (i > 0) crumbs.append(" / ");
      const button = element("button", "", i === 0 ? "all" : folder.name);
      button.disabled = i === treemap.trail.length - 1;
      button.addEventListener("click", () => zoomTo(folder));
      crumbs.append(button);
    });
  }

  function renderTreemap() {
    renderCrumbs();
    const box = document.getElementById("treemap");
    const width = Math.max(box.clientWidth, 300);
    const height = Math.round(Math.min(Math.max(width * 0.55, 320), 640));
    const focus = treemap.trail[treemap.trail.length - 1];
    if (focus.children.length === 0) {
      box.replaceChildren(element("p", "empty", "No bundled resources."));
      return;
    }
    // A file of no bytes still gets a sliver, so that every resource is drawn.
    const root = d3
      .hierarchy(focus)
      .sum((d) => (d.children ? 0 : Math.max(d.size, 1)))
      .sort((a, b) => b.value - a.value);
    d3.treemap().size([width, height]).paddingInner(1).paddingOuter(2).paddingTop(15).round(true)(root);

    const svg = document.createElementNS(svgNs, "svg");
    svg.setAttribute("viewBox", "0 0 " + width + " " + height);
    svg.setAttribute("height", height);
    const nodes = new WeakMap();
    treemap.leaves = [];
    for (const node of root.descendants()) {
      const rect = document.createElementNS(svgNs, "rect");
      rect.setAttribute("x", node.x0);
      rect.setAttribute("y", node.y0);
      rect.setAttribute("width", Math.max(node.x1 - node.x0, 0));
      rect.setAttribute("height", Math.max(node.y1 - node.y0, 0));
      if (node.children) {
        rect.setAttribute("class", "folder");
      } else {
        const status = statusOf(node.data.path);
        let classes = "leaf s-" + status;
        if (hasMissing(byPath.get(node.data.path))) classes += " has-missing";
        rect.setAttribute("class", classes);
        rect.setAttribute("aria-label", node.data.path);
        treemap.leaves.push(rect);
      }
      nodes.set(rect, node);
      svg.append(rect);
      // A label where it fits: on a folder's top band, or inside a file's rect; a folder too narrow
      // for its size keeps its name alone.
      const name = node.depth === 0 ? "all" : node.data.name;
      const fits = (label) => label.length * 6.5 + 6 < node.x1 - node.x0 && node.y1 - node.y0 > 15;
      const withSize = node.children ? name + " " + humanSize(node.value) : name;
      const text = fits(withSize) ? withSize : name;
      if (fits(text)) {
        const label = document.createElementNS(svgNs, "text");
        label.setAttribute("class", !node.children && roots.has(node.data.path) ? "label on-root" : "label");
        label.setAttribute("x", node.x0 + 3);
        label.setAttribute("y", node.y0 + 11);
        label.textContent = text;
        svg.append(label);
      }
    }
    svg.addEventListener("mousemove", (event) => {
      const node = nodes.get(event.target);
      if (!node) return;
      if (node.children)
        showTip(event, [node.depth === 0 ? "all" : node.data.name + "/", humanSize(node.value) + ", " + node.leaves().length + " files"]);
      else
        showTip(event, [node.data.path, sizeText(node.data.size, node.data.stored) + ", " + statusOf(node.data.path) +
          (hasMissing(byPath.get(node.data.path)) ? ", refers to missing resources" : "")]);
    });
    svg.addEventListener("mouseleave", () => (document.getElementById("tip").hidden = true));
    // A click goes one folder deeper, towards what was clicked.
    svg.addEventListener("click", (event) => {
      const node = nodes.get(event.target);
      const step = node && node.ancestors().find((ancestor) => ancestor.depth === 1);
      if (step && step.children) zoomTo(step.data);
    });
    box.replaceChildren(svg);
    highlight();
  }

  function highlight() {
    const query = treemap.query.toLowerCase();
    const svg = document.querySelector("#treemap svg");
    if (svg) svg.classList.toggle("searching", query !== "");
    for (const rect of treemap.leaves)
      rect.classList.toggle("match", query !== "" && rect.getAttribute("aria-label").toLowerCase().includes(query));
    const all = data.resources.map((r) => r.path).concat(orphans.map((o) => o.path), data.possiblyUsed);
    const count = all.filter((path) => path.toLowerCase().includes(query)).length;
    document.getElementById("matches").textContent = query === "" ? "" : count + (count === 1 ? " match" : " matches");
  }

  function renderLegend() {
    const legend = document.getElementById("legend");
    for (const [className, text] of [
      ["s-root", "root"],
      ["s-reached", "reached"],
      ["s-possible", "a computed path may name it"],
      ["s-orphan", "unused"],
      ["s-reached has-missing", "refers to missing"],
    ]) {
      const entry = element("span");
      entry.append(element("i", className), text);
      legend.append(entry);
    }
  }

  // One line of the tree: a path with its size, kinds and status.
  function treeLine(container, target, kinds, status) {
    container.append(element("span", "path st-" + status, target));
    for (const kind of kinds) if (kind) container.append(element("span", "kind", kind));
    const resource = byPath.get(target);
    if (resource && status !== "cycle") container.append(element("span", "size", sizeText(resource.size, resource.storedSize)));
    if (status !== "found" && status !== "root") container.append(element("span", "kind st-" + status, status));
  }

  // The references of one resource, each target once; children are drawn when first opened, so
  // that a large graph costs nothing until it is looked at, and a cycle ends where it closes.
  function treeNode(path, kinds, status, above) {
    const resource = byPath.get(path);
    const references = resource ? referencesOf(resource) : [];
    if (!resource || references.length === 0 || above.has(path)) {
      const line = element("div", "leafref");
      treeLine(line, path, kinds, above.has(path) ? "cycle" : resource ? status : "missing");
      return line;
    }
    const details = element("details");
    const summary = element("summary");
    treeLine(summary, path, kinds, status);
    details.append(summary);
    details.addEventListener(
      "toggle",
      () => {
        const targets = new Map();
        for (const reference of references) {
          const entry = targets.get(reference.target) || { kinds: [], status: reference.status };
          if (!entry.kinds.includes(reference.kind)) entry.kinds.push(reference.kind);
          targets.set(reference.target, entry);
        }
        const inside = new Set(above).add(path);
        for (const [target, entry] of targets) {
          if (entry.status === "found") details.append(treeNode(target, entry.kinds, "found", inside));
          else {
            const line = element("div", "leafref");
            treeLine(line, target, entry.kinds, entry.status);
            details.append(line);
          }
        }
      },
      { once: true }
    );
    return details;
  }

  function renderTree() {
    const tree = document.getElementById("tree");
    for (const root of data.roots) {
      const node = treeNode(root.path, [], root.loaded ? "root" : "missing", new Set());
      if (node.tagName === "DETAILS") node.open = true;
      tree.append(node);
    }
  }

  function problemRows() {
    const rows = [];
    for (const [problem, findings] of [
      ["missing", data.missing],
      ["invalid", data.invalid || []],
      ["unverified", data.unverified || []],
    ]) {
      for (const finding of findings) {
        const hint = finding.hint ? "did you mean " + finding.hint + "?" : "";
        if (finding.from.length === 0)
          rows.push([problem, finding.reference, "(root)", "", hint]);
        for (const from of finding.from) {
          // The quoted-URL gather names only the referring resource.
          if (typeof from === "string") {
            rows.push([problem, finding.reference, from, "", hint]);
            continue;
          }
          const where = (from.file || from.path) + ":" + from.line + ":" + from.column;
          rows.push([problem, finding.reference, where, from.text === finding.reference ? "" : from.text, hint]);
        }
      }
    }
    // A duplicate or a budget's breach says all in its message; a path that several .qrc lines
    // provide names each of them.
    for (const finding of checks) {
      const place = finding.file || finding.path;
      const where = finding.line > 0 ? place + ":" + finding.line + ":" + finding.column : place;
      const hint = finding.rule === "duplicate-path" && finding.related ? "provided at " + finding.related.join(", ") : "";
      rows.push([finding.rule, finding.message, where, "", hint]);
    }
    return rows;
  }

  // A table whose cells are all text; each row may carry data attributes for the reader's tools.
  function textTable(className, headers, rows) {
    const table = element("table", className);
    const head = element("tr");
    for (const header of headers) head.append(element("th", "", header));
    table.createTHead().append(head);
    const body = table.createTBody();
    for (const row of rows) {
      const tr = element("tr");
      for (const cell of row.cells) tr.append(element("td", cell.className || "", cell.text));
      Object.assign(tr.dataset, row.dataset || {});
      body.append(tr);
    }
    return table;
  }

  // What changed since the earlier report that the page was compared with.
  function renderCompare() {
    const diff = data.compare;
    const section = document.getElementById("compare-section");
    if (!diff) {
      section.remove();
      return;
    }
    section.hidden = false;
    const box = document.getElementById("compare");
    box.append(element("p", "headline", diff.summary));
    const totals = element("dl");
    for (const [name, total] of [["reached", diff.bytes], ["bundled", diff.bundledBytes]]) {
      if (!total) continue;
      const item = element("div");
      item.dataset.total = name;
      item.dataset.change = String(total.change);
      item.append(element("dt", "", name), element("dd", "", humanSize(total.before) + " \u2192 " + humanSize(total.after) + " (" + signedSize(total.change) + ")"));
      totals.append(item);
    }
    box.append(totals);
    const size = (bytes) => (bytes === undefined ? "" : humanSize(bytes));
    for (const [key, title] of [["added", "Added"], ["removed", "Removed"], ["changed", "Changed, largest first"]]) {
      const changes = diff[key] || [];
      if (changes.length === 0) continue;
      box.append(element("h3", "", title + " (" + changes.length + ")"));
      const rows = changes.map((change) => ({
        cells: [
          { text: signedSize(change.change), className: change.change > 0 ? "grew" : change.change < 0 ? "shrank" : "" },
          { text: change.path },
          { text: size(change.before) },
          { text: size(change.after) },
        ],
        dataset: { path: change.path, change: String(change.change) },
      }));
      box.append(textTable("changes-" + key, ["Change", "Resource", "Before", "After"], rows));
    }
    for (const [key, title] of [["newFindings", "New findings"], ["fixedFindings", "Fixed findings"]]) {
      const findings = diff[key] || [];
      if (findings.length === 0) continue;
      box.append(element("h3", "", title + " (" + findings.length + ")"));
      const rows = findings.map((finding) => ({
        cells: [{ text: finding.level }, { text: finding.rule }, { text: finding.message }, { text: finding.path }],
        dataset: { fingerprint: finding.fingerprint },
      }));
      box.append(textTable("findings-" + key, ["Level", "Rule", "Message", "Where"], rows));
    }
  }

  function renderProblems() {
    const table = document.getElementById("problems");
    const rows = problemRows();
    if (rows.length === 0) {
      table.replaceWith(element("p", "empty", "No problems found."));
      return;
    }
    const headers = ["Problem", "Reference", "Location", "Written", "Hint"];
    const headRow = element("tr");
    const order = { column: 2, ascending: true };
    const body = table.tBodies[0];
    const fill = () => {
      const collator = new Intl.Collator(undefined, { numeric: true });
      rows.sort((a, b) => collator.compare(a[order.column], b[order.column]) * (order.ascending ? 1 : -1));
      body.replaceChildren(
        ...rows.map((row) => {
          const tr = element("tr", "problem-" + row[0]);
          for (const cell of row) tr.append(element("td", "", cell));
          return tr;
        })
      );
      headers.forEach((_, i) =>
        headRow.children[i].setAttribute("aria-sort", i === order.column ? (order.ascending ? "ascending" : "descending") : "none")
      );
    };
    headers.forEach((header, i) => {
      const th = element("th", "", header);
      th.addEventListener("click", () => {
        order.ascending = order.column === i ? !order.ascending : true;
        order.column = i;
        fill();
      });
      headRow.append(th);
    });
    table.tHead.append(headRow);
    fill();
  }

  renderSummary();
  renderCompare();
  renderLegend();
  renderTreemap();
  renderTree();
  renderProblems();
  document.getElementById("search").addEventListener("input", (event) => {
    treemap.query = event.target.value;
    highlight();
  });
  let resizing = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizing);
    resizing = setTimeout(renderTreemap, 150);
  });
  // How long the page took to open, with its style and layout, for the benchmark.
  document.body.getBoundingClientRect();
  document.body.dataset.renderedMs = String(Math.round(performance.now()));
})();
