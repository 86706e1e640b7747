// The application's side of the channel: its byte streams, assembled per
// stream id, and its calls.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.calls = (ws, {fileText, arrival, documents, lifecycle, recovery, appearance, saveAll, ask, prompting, notice, noticeNamed,
               command}) => {
    const {channel, t} = ws;
    const {decoder} = fileText;
    const {isDirty, anyDirty} = documents;
    const {makeDoc, activate, arrive, replaceText, reopenFile, arriving, append, arrived, dropArriving,
           dropAllArriving, newDocument} = lifecycle;
    const {assembly} = arrival;
    const {restore, lastRecovery} = recovery;
    const {takeSettings, applyTheme} = appearance;

    // --- Byte streams from the application, assembled per stream id ---

    const streams = new Map();
    const received = new Map(); // complete streams by name, until their call takes them

    // A file's text longer than one block shows from its second block on, and
    // grows as the rest comes: in pieces a pause apart, so the blocks keep
    // coming while the page takes each piece in. The "open" call names it.
    const ARRIVAL_PAUSE = 100;
    const loadingById = new Map(); // the streams of documents arriving, by id, until their "open" call
    const OPENED = /^open(\d+)$/;
    const takeIn = (s) => {
        clearTimeout(s.timer);
        s.timer = null;
        s.taken = performance.now();
        if (!s.pieces.length || !ws.docs.includes(s.doc)) return;
        const pieces = s.pieces;
        s.pieces = [];
        append(s.doc, pieces.length === 1 ? pieces[0] : {
            text: pieces.map((p) => p.text).join(''),
            endings: pieces.flatMap((p) => p.endings),
            format: pieces.reduce((f, p) => p.format || f, null),
        });
    };
    const arrives = (s, method, bytes, end) => {
        if (!s.doc) {
            const id = Number(OPENED.exec(method)[1]);
            s.assembly = assembly();
            s.pieces = [];
            s.doc = arriving(id);
            loadingById.set(id, s);
            s.taken = -Infinity;
        }
        if (!ws.docs.includes(s.doc)) return; // closed while it came: what comes is let go
        try {
            if (s.parts) {
                const parts = s.parts;
                s.parts = null;
                for (const p of parts) s.pieces.push(s.assembly.push(p));
            }
            if (bytes.length) s.pieces.push(s.assembly.push(bytes));
            if (end) {
                s.pieces.push(s.assembly.end());
                s.ended = true;
            }
        } catch (e) {
            dropArriving(s.doc);
            throw new Error('Invalid');
        }
        const wait = ARRIVAL_PAUSE - (performance.now() - s.taken);
        if (end || wait <= 0) takeIn(s);
        else if (!s.timer) s.timer = setTimeout(() => takeIn(s), wait);
    };

    channel.onbytes = (method, bytes, info) => {
        let s = streams.get(info.stream);
        if (info.offset === 0 || !s) {
            if (s && s.doc) dropArriving(s.doc);
            s = {method, parts: [], length: 0, doc: null};
            streams.set(info.stream, s);
        }
        if (info.offset !== s.length || s.method !== method) {
            streams.delete(info.stream);
            if (s.doc) dropArriving(s.doc);
            throw new Error('Invalid');
        }
        // A text being read again for Revert to saved replaces the tab's whole at once.
        if (s.doc || (bytes.length && s.length && !info.end && OPENED.test(method) && !ws.reverting)) {
            s.length += bytes.length;
            if (info.end) streams.delete(info.stream);
            arrives(s, method, bytes, info.end);
            return null;
        }
        if (bytes.length) {
            s.parts.push(bytes);
            s.length += bytes.length;
        }
        if (!info.end) return null;
        streams.delete(info.stream);
        const all = new Uint8Array(s.length);
        let at = 0;
        for (const p of s.parts) {
            all.set(p, at);
            at += p.length;
        }
        if (method === 'recovery') restore(all);
        else received.set(method, all);
        return null;
    };

    // --- Calls from the application ---

    // The files the application named at the start that are still to come:
    // each is opened, shown again or reported failed. The blank document
    // waits until none may still take its place.
    const config = ws.config || {};
    let awaited = Number(config.opening) || 0;
    const settled = () => { if (awaited > 0) awaited--; };

    channel.onrequest = async (method, value) => {
        switch (method) {
        case 'start':
            // The start script took these already: applying them again costs a layout.
            if (!('settings' in config) || JSON.stringify(value) !== JSON.stringify(config.settings))
                takeSettings(value);
            return null;
        case 'open': {
            settled();
            const s = loadingById.get(value.id);
            if (s) {
                loadingById.delete(value.id);
                const d = s.doc;
                // Closed while it came: the application need not keep it.
                if (d.closedWhileLoading) {
                    channel.request('forget', value.id).catch(() => {});
                    return null;
                }
                if (!d.loading || !s.ended) {
                    dropArriving(d);
                    throw new Error('Invalid');
                }
                if (Array.isArray(value.recent)) ws.recent = value.recent;
                arrived(d, String(value.name), typeof ws.recent[0] === 'string' ? ws.recent[0] : null);
                return null;
            }
            const bytes = received.get('open' + value.id);
            received.delete('open' + value.id);
            if (!bytes) throw new Error('Invalid');
            let text;
            try {
                text = decoder.decode(bytes);
            } catch (e) {
                throw new Error('Invalid');
            }
            if (Array.isArray(value.recent)) ws.recent = value.recent;
            const location = typeof ws.recent[0] === 'string' ? ws.recent[0] : null;
            const existing = ws.docs.find((d) => d.id === value.id);
            if (existing) {
                activate(existing);
                return null;
            }
            if (ws.reverting && ws.reverting.location === location && ws.docs.includes(ws.reverting.doc)) {
                replaceText(ws.reverting.doc, text, value.id);
                return null;
            }
            arrive('open', () => {
                const d = makeDoc(String(value.name), text, value.id, false);
                d.location = location;
                return d;
            });
            return null;
        }
        case 'activate': {
            settled();
            const d = ws.docs.find((x) => x.id === value);
            if (d) activate(d);
            else if (!reopenFile(value)) throw new Error('Invalid');
            return null;
        }
        case 'error':
            settled();
            dropAllArriving();
            if (value && typeof value === 'object' && 'name' in value) noticeNamed(String(value.key || 'open_error'), String(value.name));
            else notice(typeof value === 'string' ? value : 'open_error');
            // Started for files that all failed: the window still gets its one document.
            if (!ws.docs.length && !awaited) newDocument();
            return null;
        case 'theme':
            ws.dark = !!value;
            applyTheme();
            return null;
        case 'command':
            command(String(value));
            return null;
        case 'quit':
            if (!anyDirty()) {
                await lastRecovery(false);
                return true;
            }
            // A prompt already open keeps the window; the user answers that one first.
            if (prompting()) return false;
            switch (await ask(t('unsaved'), ws.docs.filter(isDirty).map((d) => d.name), ['save', 'discard', 'cancel'])) {
            case 'save':
                if (!(await saveAll())) return false;
                await lastRecovery(false);
                return true;
            case 'discard':
                await lastRecovery(true);
                return true;
            default: return false;
            }
        default:
            throw new Error('UnknownMethod');
        }
    };
};
})();
