// The editor pages' languages, as the second script of the bundle: see
// entry.js. Each is made when first asked for.
import {StreamLanguage} from '@codemirror/language';
import {markdown} from '@codemirror/lang-markdown';
import {javascript} from '@codemirror/lang-javascript';
import {html} from '@codemirror/lang-html';
import {css} from '@codemirror/lang-css';
import {json} from '@codemirror/lang-json';
import {rust} from '@codemirror/legacy-modes/mode/rust';
import {python} from '@codemirror/legacy-modes/mode/python';
import {standardSQL} from '@codemirror/legacy-modes/mode/sql';
import {yaml} from '@codemirror/legacy-modes/mode/yaml';
import {xml} from '@codemirror/legacy-modes/mode/xml';
import {go} from '@codemirror/legacy-modes/mode/go';
import {java, cpp} from '@codemirror/legacy-modes/mode/clike';

const stream = (parser) => () => StreamLanguage.define(parser);

Object.defineProperty(window, 'ZoxCodeMirrorLanguages', {value: Object.freeze({
    markdown: () => markdown(),
    javascript: () => javascript(),
    typescript: () => javascript({typescript: true}),
    html: () => html(),
    css: () => css(),
    json: () => json(),
    rust: stream(rust),
    python: stream(python),
    sql: stream(standardSQL),
    yaml: stream(yaml),
    xml: stream(xml),
    go: stream(go),
    java: stream(java),
    cpp: stream(cpp),
})});
