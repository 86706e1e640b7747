// The settings' values: their defaults, and what a stored value may hold, the
// highlighted names and colours among them.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.settings = () => {
    // The highlight, keyword and string colours are the theme's while null.
    const DEFAULTS = {theme: 'system', fontSize: 14, font: 'mono', wrap: true, numbers: true, tabSize: 4, spelling: false,
                      highlights: [], highlightColor: null, keywordColor: null, stringColor: null};
    // The highlighted names are bounded so the stored settings stay well inside
    // the application's 8 KiB: at most 3 bytes a character, 1,000 characters in all.
    const NAMES_MAX = 50;
    const NAME_LENGTH = 64;
    const NAMES_LENGTH = 1000;
    const NAME = /^[\p{L}\p{N}_$-]+$/u;
    const COLOR = /^#[0-9a-f]{6}$/;
    // The names of a highlights text: separated by spaces or commas, each a word, within the bounds.
    const namesOf = (text) => {
        const out = [];
        let length = 0;
        for (const name of String(text).split(/[\s,]+/)) {
            if (!name || name.length > NAME_LENGTH || !NAME.test(name) || out.includes(name)) continue;
            if (out.length === NAMES_MAX || length + name.length > NAMES_LENGTH) break;
            out.push(name);
            length += name.length;
        }
        return out;
    };

    // The settings a stored value gives: each field it holds a value that field
    // takes, the rest as DEFAULTS.
    const settingsFrom = (value) => {
        const settings = {...DEFAULTS};
        if (value && typeof value === 'object' && !Array.isArray(value)) {
            if (['system', 'daylight', 'midnight', 'sepia', 'forest'].includes(value.theme)) settings.theme = value.theme;
            if (Number.isFinite(value.fontSize)) settings.fontSize = Math.min(40, Math.max(8, Math.round(value.fontSize)));
            if (['mono', 'sans', 'serif'].includes(value.font)) settings.font = value.font;
            if (typeof value.wrap === 'boolean') settings.wrap = value.wrap;
            if (typeof value.numbers === 'boolean') settings.numbers = value.numbers;
            if ([2, 4, 8].includes(value.tabSize)) settings.tabSize = value.tabSize;
            if (typeof value.spelling === 'boolean') settings.spelling = value.spelling;
            if (Array.isArray(value.highlights)) settings.highlights = namesOf(value.highlights.join(' '));
            for (const key of ['highlightColor', 'keywordColor', 'stringColor'])
                if (typeof value[key] === 'string' && COLOR.test(value[key])) settings[key] = value[key];
        }
        return settings;
    };

    return {DEFAULTS, NAMES_MAX, NAMES_LENGTH, COLOR, namesOf, settingsFrom};
};
})();
