// What the editor's pages take from CodeMirror, as one global: the pages are
// plain scripts evaluated into the page, not modules.
import {EditorState, EditorSelection, Compartment, StateEffect, StateField, Annotation, Transaction,
        RangeSet, RangeSetBuilder, RangeValue, MapMode, ChangeSet, Text, Prec, findClusterBreak} from '@codemirror/state';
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
import * as stateModule from '@codemirror/state';
import * as viewModule from '@codemirror/view';
import * as languageModule from '@codemirror/language';
import * as autocompleteModule from '@codemirror/autocomplete';
import * as commonModule from '@lezer/common';
import * as highlightModule from '@lezer/highlight';

// The languages come as a second script, codemirror/languages.js, read only
// when a page first needs one: their grammars are about half of the code and
// most of its start. That script runs over the very modules of this one (an
// editor's state, facets and syntax nodes must be one set), taken from here.
Object.defineProperty(window, 'ZoxCodeMirrorShared', {value: Object.freeze({
    '@codemirror/state': stateModule, '@codemirror/view': viewModule, '@codemirror/language': languageModule,
    '@codemirror/autocomplete': autocompleteModule, '@lezer/common': commonModule, '@lezer/highlight': highlightModule,
})});

// Where this script was read from, to read the languages from beside it.
const here = typeof document !== 'undefined' && document.currentScript ? document.currentScript.src : null;
let loading = null;
// The languages by name, each made when first asked for; a promise, settled
// once their script has run (at once when it already has).
const loadLanguages = () => {
    if (window.ZoxCodeMirrorLanguages) return Promise.resolve(window.ZoxCodeMirrorLanguages);
    if (!loading) {
        loading = new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = new URL('languages.js', here || document.baseURI).href;
            // A failed read may be tried again by the next page that asks.
            const failed = (why) => {
                loading = null;
                reject(new Error(why));
            };
            script.onload = () => (window.ZoxCodeMirrorLanguages ? resolve(window.ZoxCodeMirrorLanguages)
                : failed('languages.js defined no languages'));
            script.onerror = () => failed('languages.js did not load');
            document.head.append(script);
        });
    }
    return loading;
};
// The languages when their script has run, else null.
const loadedLanguages = () => window.ZoxCodeMirrorLanguages || null;

Object.defineProperty(window, 'ZoxCodeMirror', {value: Object.freeze({
    EditorState, EditorSelection, Compartment, StateEffect, StateField, Annotation, Transaction, RangeSet,
    RangeSetBuilder, RangeValue, MapMode, ChangeSet, findClusterBreak,
    Text, Prec, EditorView, keymap, lineNumbers, highlightActiveLine, highlightActiveLineGutter, drawSelection,
    dropCursor, highlightSpecialChars, Decoration, ViewPlugin, WidgetType, MatchDecorator, defaultKeymap, history, historyKeymap,
    undo, redo, undoDepth, redoDepth, selectAll, toggleComment, insertTab, indentMore, indentLess, addCursorBelow,
    simplifySelection, copyLineDown, invertedEffects, isolateHistory, syntaxHighlighting, bracketMatching,
    indentOnInput, indentUnit, StreamLanguage, LanguageSupport, closeBrackets, closeBracketsKeymap, SearchCursor,
    RegExpCursor, classHighlighter, loadLanguages, loadedLanguages,
})});
