// The page as its index loads it: every script the index names reads and
// defines its section, every section file is named there, and the workspace's
// own text reads as the function body the application evaluates. A slip of
// one bracket in any of them leaves the editor a blank page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const assets = process.env.ZOX_ASSETS || path.join(__dirname, '../../../../resources/assets');
const site = path.join(assets, 'zox-piece-document-editor');
const index = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
const named = [...index.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]);
const camel = (file) => path.basename(file, '.js').replace(/-(\w)/g, (_, c) => c.toUpperCase());

test('every script the index names reads, and each section defines its factory', () => {
    const context = vm.createContext({});
    context.window = context;
    for (const file of named) {
        const text = fs.readFileSync(path.join(site, file), 'utf8');
        assert.doesNotThrow(() => vm.runInContext(text, context, {filename: file}), file);
        if (file.startsWith('workspace/'))
            assert.equal(typeof context.ZoxWorkspace[camel(file)], 'function', file + ' defines its section');
    }
});

test('every section file is named by the index', () => {
    const files = fs.readdirSync(path.join(site, 'workspace')).filter((f) => f.endsWith('.js'));
    for (const f of files) assert.ok(named.includes('workspace/' + f), f + ' is loaded by the index');
});

test("the workspace's text reads as a function of its configuration", () => {
    const text = fs.readFileSync(path.join(assets, 'workspace.js'), 'utf8');
    assert.doesNotThrow(() => new Function('config', text));
});
