// The languages a document may be in: each one's name, the engine's language
// and the file extensions it takes, and how it comments when shown without
// colours.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.languages = (CM) => {
    const {EditorState} = CM;

    // Each language: its label key, the engine's language and the file extensions it takes.
    const LANGUAGES = [
        ['plain', null, []],
        ['markdown', 'markdown', ['md', 'markdown', 'mdown']],
        ['rust', 'rust', ['rs']],
        ['javascript', 'javascript', ['js', 'mjs', 'cjs']],
        ['typescript', 'typescript', ['ts', 'tsx']],
        ['html', 'html', ['html', 'htm']],
        ['css', 'css', ['css']],
        ['python', 'python', ['py']],
        ['json', 'json', ['json']],
        ['sql', 'sql', ['sql']],
        ['yaml', 'yaml', ['yaml', 'yml']],
        ['xml', 'xml', ['xml', 'svg']],
        ['go_lang', 'go', ['go']],
        ['java', 'java', ['java']],
        ['cpp', 'cpp', ['cpp', 'cc', 'cxx', 'hpp', 'h', 'c']],
    ];
    const languageOf = (name) => {
        const dot = name.lastIndexOf('.');
        const ext = dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
        const found = LANGUAGES.find(([, , exts]) => exts.includes(ext));
        return found ? found[0] : 'plain';
    };
    // The engine's languages are read in when a document first needs one; until
    // then it shows without colours, and `arrived` hears when they can come.
    const made = new Map();
    const waiting = [];
    let asked = false;
    const whenLoaded = () => {
        if (asked) return;
        asked = true;
        CM.loadLanguages().then(() => waiting.forEach((f) => f()), () => { asked = false; });
    };
    const syntaxOf = (language) => {
        const name = (LANGUAGES.find(([k]) => k === language) || LANGUAGES[0])[1];
        if (!name) return [];
        const engine = CM.loadedLanguages();
        if (!engine) {
            whenLoaded();
            return [];
        }
        if (!engine[name]) return [];
        if (!made.has(name)) made.set(name, engine[name]());
        return made.get(name);
    };
    const syntaxFor = (d) => (d.plain ? [] : syntaxOf(d.language));
    const arrived = (f) => waiting.push(f);
    // A document shown without colours has no parser to say how its language
    // comments, so toggling a comment reads it from here.
    const COMMENTS = {
        rust: {line: '//'}, javascript: {line: '//'}, typescript: {line: '//'}, go_lang: {line: '//'}, java: {line: '//'},
        cpp: {line: '//'}, css: {block: {open: '/*', close: '*/'}}, python: {line: '#'}, yaml: {line: '#'}, sql: {line: '--'},
        html: {block: {open: '<!--', close: '-->'}}, xml: {block: {open: '<!--', close: '-->'}},
        markdown: {block: {open: '<!--', close: '-->'}},
    };
    const commentsFor = (d) => (d.plain && COMMENTS[d.language]
        ? EditorState.languageData.of(() => [{commentTokens: COMMENTS[d.language]}]) : []);

    return {LANGUAGES, languageOf, syntaxFor, commentsFor, arrived};
};
})();
