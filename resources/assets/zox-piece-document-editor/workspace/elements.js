// Elements made from a tag, attributes and children; the icons; buttons with a
// label, or with an icon and a tooltip.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.elements = (ws) => {
    const {config, t} = ws;
    const icons = config.icons && typeof config.icons === 'object' ? config.icons : {};

    const el = (tag, attrs = {}, ...children) => {
        const node = document.createElement(tag);
        for (const [k, v] of Object.entries(attrs)) {
            if (k === 'class') node.className = v;
            else if (k === 'text') node.textContent = v;
            else if (k.startsWith('on')) node.addEventListener(k.slice(2), v);
            else if (v === true) node.setAttribute(k, '');
            else if (v !== false && v != null) node.setAttribute(k, v);
        }
        for (const c of children) if (c != null) node.append(c);
        return node;
    };

    const icon = (name) => {
        const d = icons[name];
        if (typeof d !== 'string') return null;
        const ns = 'http://www.w3.org/2000/svg';
        const svg = document.createElementNS(ns, 'svg');
        svg.setAttribute('viewBox', '0 0 16 16');
        svg.setAttribute('class', 'icon');
        const path = document.createElementNS(ns, 'path');
        path.setAttribute('d', d);
        svg.append(path);
        return svg;
    };

    // Only a button that shows no text of its own gets a tooltip (`data-tip`, shown
    // by the page beside the button: a native one would fall over the bars and the
    // text), and a tab, whose tip is its file's location.
    const button = (key, onclick, iconName) => iconName
        ? el('button', {type: 'button', 'data-tip': t(key), 'aria-label': t(key), onclick}, icon(iconName))
        : el('button', {type: 'button', onclick}, t(key));

    return {el, icon, button};
};
})();
