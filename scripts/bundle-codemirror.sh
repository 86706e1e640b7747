#!/bin/sh
# Bundles the editor pages' CodeMirror from the exact versions in
# scripts/codemirror/package-lock.json into two scripts (the editor, and the
# languages it reads in on first need), with each package's licence beside
# them. The output is committed, so building needs no network: run this only
# to change what the bundle holds or its versions.
set -eu
here=$(cd "$(dirname "$0")/codemirror" && pwd)
out=$(cd "$here/../.." && pwd)/resources/assets/zox-piece-document-editor/codemirror
cd "$here"
npm ci --ignore-scripts --no-audit --no-fund
# esbuild's own binary comes as its platform package; its install script only checks it.
node node_modules/esbuild/install.js
rm -rf "$out"
mkdir -p "$out/licenses"
node bundle.mjs "$out"
# Every package that went into the bundle, with its version and licence text.
node -e '
const fs = require("fs"), path = require("path");
const lock = require("./package-lock.json");
const names = [];
for (const [where, p] of Object.entries(lock.packages)) {
    if (!where || p.dev || where.includes("esbuild")) continue;
    const dir = where;
    const meta = require("./" + dir + "/package.json");
    const file = fs.readdirSync(dir).find((f) => /^licen[cs]e/i.test(f));
    if (!file) throw new Error("no licence in " + dir);
    const name = meta.name.replace("/", "__");
    fs.copyFileSync(path.join(dir, file), path.join(process.argv[1], "licenses", name));
    names.push(meta.name + " " + meta.version + " (" + meta.license + ")");
}
fs.writeFileSync(path.join(process.argv[1], "licenses", "README"),
    "The packages codemirror.js is built from, each with its licence in this folder:\n" + names.sort().join("\n") + "\n");
' "$out"
echo "bundled into $out"
