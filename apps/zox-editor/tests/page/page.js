// Loads the page's CodeMirror bundle and the workspace sections a test names
// into this realm, as the page's index.html does, so the tests reach their
// pure parts. ZOX_ASSETS names the source assets folder.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const assets = process.env.ZOX_ASSETS || path.join(__dirname, '../../../../resources/assets');
const site = path.join(assets, 'zox-piece-document-editor');
const run = (file) => vm.runInThisContext(fs.readFileSync(path.join(site, file), 'utf8'), {filename: file});

globalThis.window = globalThis;

module.exports = (...sections) => {
    if (!window.ZoxCodeMirror) {
        run('codemirror/codemirror.js');
        run('codemirror/languages.js');
    }
    for (const name of sections) run('workspace/' + name + '.js');
    return {CM: window.ZoxCodeMirror, W: window.ZoxWorkspace};
};
