// What the editor's pages take from CodeMirror, as one global: the pages are
// plain scripts evaluated into the page, not modules.
import {EditorState, EditorSelection, Compartment, StateEffect, StateField, Annotation, Transaction,
        RangeSet, RangeSetBuilder, RangeValue, MapMode, ChangeSet, Text, Prec} from '@codemirror/state';
import {EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter, drawSelection,
        dropCursor, highlightSpecialChars, Decoration, ViewPlugin, WidgetType, MatchDecorator} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap, undo, redo, undoDepth, redoDepth, selectAll, toggleComment,
        insertTab, indentMore, indentLess, addCursorBelow, simplifySelection, copyLineDown, invertedEffects,
        isolateHistory} from '@codemirror/commands';
import {syntaxHighlighting, bracketMatching, indentOnInput, indentUnit, StreamLanguage,
        LanguageSupport} from '@codemirror/language';
import {closeBrackets, closeBracketsKeymap} from '@codemirror/autocomplete';
import {SearchCursor, RegExpCursor} from '@codemirror/search';
import {classHighlighter} from '@lezer/highlight';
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

// Each language of the pages by name, made when first asked for.
const languages = Object.freeze({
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
});

Object.defineProperty(window, 'ZoxCodeMirror', {value: Object.freeze({
    EditorState, EditorSelection, Compartment, StateEffect, StateField, Annotation, Transaction, RangeSet,
    RangeSetBuilder, RangeValue, MapMode, ChangeSet,
    Text, Prec, EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter, drawSelection,
    dropCursor, highlightSpecialChars, Decoration, ViewPlugin, WidgetType, MatchDecorator, defaultKeymap, history, historyKeymap,
    undo, redo, undoDepth, redoDepth, selectAll, toggleComment, insertTab, indentMore, indentLess, addCursorBelow,
    simplifySelection, copyLineDown, invertedEffects, isolateHistory, syntaxHighlighting, bracketMatching,
    indentOnInput, indentUnit, StreamLanguage, LanguageSupport, closeBrackets, closeBracketsKeymap, SearchCursor,
    RegExpCursor, classHighlighter, languages,
})});
