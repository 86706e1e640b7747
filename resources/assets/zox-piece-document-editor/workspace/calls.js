// The application's side of the channel: its byte streams, assembled per
// stream id, and its calls.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.calls = (ws, {fileText, documents, lifecycle, recovery, appearance, saveAll, ask, prompting, notice, noticeNamed,
               command}) => {
    const {channel, t} = ws;
    const {decoder} = fileText;
    const {isDirty, anyDirty} = documents;
    const {makeDoc, activate, arrive, replaceText, reopenFile} = lifecycle;
    const {restore, lastRecovery} = recovery;
    const {takeSettings, applyTheme} = appearance;

    // --- Byte streams from the application, assembled per stream id ---

    const streams = new Map();
    const received = new Map(); // complete streams by name, until their call takes them

    channel.onbytes = (method, bytes, info) => {
        let s = streams.get(info.stream);
        if (info.offset === 0 || !s) {
            s = {method, parts: [], length: 0};
            streams.set(info.stream, s);
        }
        if (info.offset !== s.length || s.method !== method) {
            streams.delete(info.stream);
            throw new Error('Invalid');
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

    channel.onrequest = async (method, value) => {
        switch (method) {
        case 'start':
            takeSettings(value);
            return null;
        case 'open': {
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
            const d = ws.docs.find((x) => x.id === value);
            if (d) activate(d);
            else if (!reopenFile(value)) throw new Error('Invalid');
            return null;
        }
        case 'error':
            if (value && typeof value === 'object' && 'name' in value) noticeNamed(String(value.key || 'open_error'), String(value.name));
            else notice(typeof value === 'string' ? value : 'open_error');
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
