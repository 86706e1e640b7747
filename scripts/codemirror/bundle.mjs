// Builds the two scripts of the editor pages' CodeMirror into the folder given:
// codemirror.js, and languages.js, which takes the modules both use from the
// first one (window.ZoxCodeMirrorShared) instead of holding copies of them.
import * as esbuild from 'esbuild';
import path from 'node:path';

const out = process.argv[2];
const SHARED = ['@codemirror/state', '@codemirror/view', '@codemirror/language', '@codemirror/autocomplete',
                '@lezer/common', '@lezer/highlight'];
const options = {bundle: true, minify: true, format: 'iife', target: 'es2020', legalComments: 'none', logLevel: 'info'};

const fromCore = {
    name: 'from-core',
    setup(build) {
        const filter = new RegExp('^(' + SHARED.map((s) => s.replace(/[/.]/g, '\\$&')).join('|') + ')$');
        build.onResolve({filter}, (args) => ({path: args.path, namespace: 'core'}));
        build.onLoad({filter: /.*/, namespace: 'core'}, (args) => ({
            contents: 'module.exports = window.ZoxCodeMirrorShared[' + JSON.stringify(args.path) + '];',
            loader: 'js',
        }));
    },
};

await esbuild.build({...options, entryPoints: ['entry.js'], outfile: path.join(out, 'codemirror.js')});
await esbuild.build({...options, entryPoints: ['languages-entry.js'], outfile: path.join(out, 'languages.js'),
                     plugins: [fromCore]});
