// A report over several executables of a project: a selector of them above the page, and the page
// drawn for the one chosen. It runs before report.js, and narrows the embedded document to the
// chosen target's bundle; the choice is kept in the address's fragment, so that it survives a
// reload and can be linked to.
(function () {
  "use strict";

  const holder = document.getElementById("tessary-data");
  const data = JSON.parse(holder.textContent);
  const targets = data.targets || [];
  if (targets.length === 0) return;
  const wanted = decodeURIComponent(location.hash.replace(/^#target=/, ""));
  const chosen = targets.find((target) => location.hash.startsWith("#target=") && target.name === wanted);

  const box = document.createElement("div");
  box.id = "targets";
  box.style.margin = "0.6em 0 0";
  const label = document.createElement("label");
  label.htmlFor = "target";
  label.textContent = "Target ";
  const select = document.createElement("select");
  select.id = "target";
  const all = document.createElement("option");
  all.value = "";
  all.textContent = "all " + targets.length + " targets";
  select.append(all);
  for (const target of targets) {
    const option = document.createElement("option");
    option.value = target.name;
    option.textContent = target.name + " (" + target.build + ")";
    option.selected = target === chosen;
    select.append(option);
  }
  select.addEventListener("change", () => {
    location.hash = select.value === "" ? "" : "target=" + encodeURIComponent(select.value);
    location.reload();
  });
  label.append(select);
  box.append(label);
  document.querySelector("header").append(box);
  if (!chosen) return;

  // What the chosen bundle holds; what the project's reading said stays, as it is about no bundle.
  const files = new Set(chosen.files);
  const inBundle = (path) => files.has(path);
  const fromBundle = (problem) => {
    const from = problem.from.filter((place) => inBundle(typeof place === "string" ? place : place.path));
    return Object.assign({}, problem, { from: from });
  };
  const kept = (problems) => (problems || []).map(fromBundle).filter((problem) => problem.from.length > 0);
  // What another bundle reaches may be unused in this one, and is drawn so, at its size.
  const unused = new Set(chosen.unused);
  data.unloadedSizes = Object.assign({}, data.unloadedSizes);
  for (const resource of data.resources) {
    if (unused.has(resource.path)) data.unloadedSizes[resource.path] = resource.size;
  }
  data.roots = data.roots.filter((root) => chosen.roots.includes(root.path));
  data.resources = data.resources.filter((resource) => inBundle(resource.path) && !unused.has(resource.path));
  data.missing = kept(data.missing);
  if (data.invalid) data.invalid = kept(data.invalid);
  if (data.unverified) data.unverified = kept(data.unverified);
  data.orphans = chosen.unused;
  data.possiblyUsed = (data.possiblyUsed || []).filter(inBundle);
  data.findings = (data.findings || []).filter((finding) => !/^qrc:/.test(finding.path || "") || inBundle(finding.path));
  const summary = Object.assign({}, data.summary);
  for (const key of ["bundledBytes", "bytes", "computed", "errors", "missing", "missingReferences", "orphans", "resources", "unverified", "warnings"]) {
    if (key in summary) summary[key] = chosen[key];
  }
  summary.roots = data.roots.length;
  data.summary = summary;
  holder.textContent = JSON.stringify(data);
})();
