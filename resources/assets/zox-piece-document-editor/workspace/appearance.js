// The settings as the page shows them: theme, fonts and colours applied,
// settings taken from the application and stored back, and the settings panel.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.appearance = (ws, {el, button, view, root, settingsPanel, settingValues, settingsEffects, notice}) => {
    const {channel, t} = ws;
    const {DEFAULTS, NAMES_MAX, NAMES_LENGTH, COLOR, namesOf, settingsFrom} = settingValues;

    const applyTheme = () => {
        const theme = ws.settings.theme === 'system' ? (ws.dark ? 'midnight' : 'daylight') : ws.settings.theme;
        document.documentElement.dataset.theme = theme;
        // A colour field the user left to the theme shows the theme's colour.
        for (const field of settingsPanel.querySelectorAll('input[type=color][data-shown]'))
            if (!ws.settings[field.dataset.setting]) field.value = themeColor(field.dataset.shown);
    };

    const applySettings = () => {
        applyTheme();
        document.documentElement.style.setProperty('--editor-font-size', ws.settings.fontSize + 'px');
        document.documentElement.dataset.font = ws.settings.font;
        const colors = {'--highlight': ws.settings.highlightColor, '--keyword': ws.settings.keywordColor,
                        '--string-color': ws.settings.stringColor};
        for (const [name, value] of Object.entries(colors)) {
            if (value) document.documentElement.style.setProperty(name, value);
            else document.documentElement.style.removeProperty(name);
        }
        if (ws.active) view.dispatch({effects: settingsEffects()});
    };

    const takeSettings = (value) => {
        ws.settings = settingsFrom(value);
        applySettings();
        buildSettings();
    };

    const storeSettings = () => {
        applySettings();
        channel.request('settings', ws.settings).catch(() => notice('save_error'));
    };

    // --- Settings panel ---

    // A colour the theme's sheet gives, as #rrggbb for a colour field.
    const themeColor = (variable) => {
        const probe = el('span', {style: 'color: var(' + variable + ')'});
        root.append(probe);
        const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(getComputedStyle(probe).color);
        probe.remove();
        return m ? '#' + m.slice(1, 4).map((n) => (+n).toString(16).padStart(2, '0')).join('') : '#000000';
    };

    const buildSettings = () => {
        settingsPanel.textContent = '';
        const select = (key, options, value, onchange) => {
            const s = el('select', {'aria-label': t(key), onchange: (e) => onchange(e.target.value)});
            for (const [v, label] of options) s.append(el('option', {value: v, text: t(label), selected: v === value}));
            return el('label', {}, t(key), s);
        };
        const toggle = (key, value, onchange) =>
            el('label', {}, el('input', {type: 'checkbox', checked: value, onchange: (e) => onchange(e.target.checked)}),
               t(key));
        // The names are taken when the field is left or Enter is pressed; what the
        // bounds left out is gone from the field then.
        const names = el('input', {type: 'text', maxlength: NAMES_LENGTH + NAMES_MAX, spellcheck: 'false',
                                   'aria-label': t('highlights'), value: ws.settings.highlights.join(' ')});
        const takeNames = () => {
            const list = namesOf(names.value);
            names.value = list.join(' ');
            if (list.join(' ') === ws.settings.highlights.join(' ')) return;
            ws.settings.highlights = list;
            storeSettings();
        };
        names.addEventListener('change', takeNames);
        names.addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); takeNames(); } });
        // A colour shows the theme's own until the user picks one.
        const color = (key, setting, shown) => el('label', {}, t(key),
            el('input', {type: 'color', 'aria-label': t(key), 'data-setting': setting, 'data-shown': shown,
                         value: ws.settings[setting] || themeColor(shown),
                         onchange: (e) => { if (COLOR.test(e.target.value)) { ws.settings[setting] = e.target.value; storeSettings(); } }}));
        const size = el('input', {type: 'number', min: 8, max: 40, value: ws.settings.fontSize,
                                  onchange: (e) => { ws.settings.fontSize = Math.min(40, Math.max(8, +e.target.value || 14)); storeSettings(); }});
        settingsPanel.append(
            el('h2', {text: t('settings')}),
            select('appearance', [['system', 'system'], ['daylight', 'daylight'], ['midnight', 'midnight'],
                                  ['sepia', 'sepia'], ['forest', 'forest']],
                   ws.settings.theme, (v) => { ws.settings.theme = v; storeSettings(); }),
            el('label', {}, t('font_size'), size),
            select('font', [['mono', 'mono'], ['sans', 'sans'], ['serif', 'serif']], ws.settings.font,
                   (v) => { ws.settings.font = v; storeSettings(); }),
            select('tab_size', [['2', '2'], ['4', '4'], ['8', '8']], String(ws.settings.tabSize),
                   (v) => { ws.settings.tabSize = +v; storeSettings(); }),
            toggle('wrap', ws.settings.wrap, (v) => { ws.settings.wrap = v; storeSettings(); }),
            toggle('numbers', ws.settings.numbers, (v) => { ws.settings.numbers = v; storeSettings(); }),
            toggle('spelling', ws.settings.spelling, (v) => { ws.settings.spelling = v; storeSettings(); }),
            el('p', {class: 'hint', text: t('spell_hint')}),
            el('label', {class: 'wide'}, t('highlights'), names),
            el('p', {class: 'hint', text: t('highlight_help')}),
            color('highlight_color', 'highlightColor', '--highlight-shown'),
            color('keyword', 'keywordColor', '--keyword-shown'),
            color('string_color', 'stringColor', '--string-shown'),
            button('reset', () => { ws.settings = {...DEFAULTS}; buildSettings(); storeSettings(); }));
    };

    return {applyTheme, applySettings, takeSettings, buildSettings};
};
})();
