// What the find bar and the highlighted names look for, read from their text
// alone: a query's pattern, whole words in any script, a replacement's template.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.patterns = () => {
    // The flags of the engine's search cursor. A pattern checked with others
    // can pass the check and then throw in the search (a lone "{" does under "u").
    const FLAGS = 'gu';

    // Text that matches itself. Only what the "u" flag lets be escaped:
    // it refuses "\-" outside a class.
    const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

    // The pattern as a whole word: no letter, mark, digit or underscore just
    // before or after it (nor "$" for identifiers). "\b" knows only ASCII.
    const wholeWord = (source, identifiers = false) => {
        const word = identifiers ? '[\\p{L}\\p{M}\\p{N}_$]' : '[\\p{L}\\p{M}\\p{N}_]';
        return '(?<!' + word + ')(?:' + source + ')(?!' + word + ')';
    };

    // The find field's text with its options as the search runs it: null when
    // there is nothing to look for, {invalid: true} for a pattern the search
    // cannot run, else {query} (a RegExp).
    const queryFor = (text, {regex = false, matchCase = false, words = false} = {}) => {
        if (!text) return null;
        const flags = FLAGS + (matchCase ? '' : 'i');
        const source = regex ? text : escaped(text);
        try {
            // Checked alone first: wrapped as a word, "[" or "a)(b" would read as another pattern.
            const query = new RegExp(source, flags);
            return {query: words ? new RegExp(wholeWord(source), flags) : query};
        } catch (e) {
            return {invalid: true};
        }
    };

    // A regular expression's replacement for one match: $1…$9, $& and $$ as
    // in JavaScript, \1…\9 as well. A group the pattern does not have stays
    // as typed; one that took no part gives nothing.
    const expand = (template, match) => template.replace(/\$([$&1-9])|\\([1-9])/g, (all, sign, back) => {
        if (sign === '$') return '$';
        if (sign === '&') return match[0];
        const n = Number(sign || back);
        return n < match.length ? match[n] ?? '' : all;
    });

    return {FLAGS, escaped, wholeWord, queryFor, expand};
};
})();
