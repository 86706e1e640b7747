// Recovery: the unsaved documents sent to the application a second after the
// last edit and before the window goes, and taken back from it.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.recovery = (ws, {fileText, documents, makeDoc, activate, notice}) => {
    const {channel} = ws;
    const {encoder, decoder} = fileText;
    const {isDirty, isEmpty, textLength, fileTextOf} = documents;

    const RECOVERY_LIMIT = 262144;

    let recoveryTimer = null;
    const scheduleRecovery = () => {
        clearTimeout(recoveryTimer);
        recoveryTimer = setTimeout(sendRecovery, 1000);
    };

    // Unsaved work left out of the recovery is told once, until it all fits again.
    let recoveryOver = false;
    // The unsaved documents as the recovery text, within its limit: a document
    // whose text alone passes it is left out before its text is read, and the
    // largest of the rest go until the others fit. `left` tells whether any was left out.
    const recoveryBytes = () => {
        const dirty = ws.docs.filter(isDirty);
        const kept = dirty.filter((d) => textLength(d) <= RECOVERY_LIMIT)
            .map((d) => ({name: d.name, text: fileTextOf(d), language: d.language, location: d.location}));
        let left = kept.length < dirty.length;
        for (;;) {
            const bytes = kept.length ? encoder.encode(JSON.stringify({documents: kept})) : new Uint8Array(0);
            if (bytes.length <= RECOVERY_LIMIT) return {bytes, left};
            kept.splice(kept.reduce((big, k, i) => (k.text.length > kept[big].text.length ? i : big), 0), 1);
            left = true;
        }
    };
    const sendRecovery = () => {
        const {bytes, left} = recoveryBytes();
        if (left && !recoveryOver) notice('restore_error');
        recoveryOver = left;
        channel.sendBytes('recovery', bytes).catch(() => {});
    };
    // Before the window goes: the recovery as it stands, or with nothing when the
    // user discarded the unsaved documents, sent and taken before the answer.
    const lastRecovery = async (discarding) => {
        clearTimeout(recoveryTimer);
        const bytes = discarding ? new Uint8Array(0) : recoveryBytes().bytes;
        await channel.sendBytes('recovery', bytes).catch(() => {});
    };

    const restore = (bytes) => {
        let parsed;
        try {
            parsed = JSON.parse(decoder.decode(bytes));
        } catch (e) {
            notice('restore_error');
            return;
        }
        const list = parsed && Array.isArray(parsed.documents) ? parsed.documents : [];
        let last = null;
        for (const r of list) {
            if (!r || typeof r.name !== 'string' || typeof r.text !== 'string') continue;
            last = makeDoc(r.name, r.text, null, true);
            // Where it was last read or saved: shown on its tab, and offered again by Revert to saved.
            if (typeof r.location === 'string') last.location = r.location;
        }
        if (last) {
            // The untouched empty document of the start makes way for the restored ones.
            const blank = ws.docs.find((d) => d.id == null && !isDirty(d) && isEmpty(d) && d !== last);
            if (blank) ws.docs.splice(ws.docs.indexOf(blank), 1);
            activate(last);
            notice('recovered');
        }
    };

    return {scheduleRecovery, lastRecovery, restore};
};
})();
