// Recovery: the unsaved documents sent to the application a second after the
// last edit and before the window goes, and taken back from it.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.recovery = (ws, {fileText, documents, makeDoc, arrive, distinctNames, notice, lastingNotice}) => {
    const {channel} = ws;
    const {encoder, decoder} = fileText;
    const {isDirty, textLength, fileTextOf} = documents;

    const RECOVERY_LIMIT = 262144;

    let recoveryTimer = null;
    const scheduleRecovery = () => {
        clearTimeout(recoveryTimer);
        recoveryTimer = setTimeout(sendRecovery, 1000);
    };
    for (const kind of ['text', 'format', 'unsaved']) ws.onChange(kind, scheduleRecovery);

    // The unsaved documents as the recovery text, within its limit: a document
    // whose text alone passes it is left out before its text is read, and the
    // largest of the rest go until the others fit. `left` lists those left out.
    const recoveryBytes = () => {
        const dirty = ws.docs.filter(isDirty);
        const left = dirty.filter((d) => textLength(d) > RECOVERY_LIMIT);
        const kept = dirty.filter((d) => textLength(d) <= RECOVERY_LIMIT)
            .map((d) => ({doc: d, record: {name: d.name, text: fileTextOf(d), language: d.language, location: d.location}}));
        for (;;) {
            const bytes = kept.length ? encoder.encode(JSON.stringify({documents: kept.map((k) => k.record)}))
                : new Uint8Array(0);
            if (bytes.length <= RECOVERY_LIMIT) return {bytes, left};
            const big = kept.reduce((b, k, i) => (k.record.text.length > kept[b].record.text.length ? i : b), 0);
            left.push(kept.splice(big, 1)[0].doc);
        }
    };
    // Unsaved work left out of the recovery is said, with the documents' names,
    // until they are saved (or fit again) or the user dismisses it; once
    // dismissed it comes back only for a document it has not named.
    let leftNotice = null;
    let leftTold = new Set();
    const tellLeft = (left) => {
        if (!left.length) {
            if (leftNotice) leftNotice.dismiss();
            leftNotice = null;
            leftTold = new Set();
            return;
        }
        const fresh = left.some((d) => !leftTold.has(d.key));
        for (const d of left) leftTold.add(d.key);
        const names = ws.docs.filter((d) => left.includes(d)).map((d) => d.name).join(', ');
        if (leftNotice && leftNotice.shown()) leftNotice.say(names);
        else if (fresh) leftNotice = lastingNotice('restore_error', [], names);
    };
    const sendRecovery = () => {
        const {bytes, left} = recoveryBytes();
        tellLeft(left);
        channel.sendBytes('recovery', bytes).catch(() => {});
    };
    // Before the window goes: the recovery as it stands, or with nothing when the
    // user discarded the unsaved documents, sent and taken before the answer.
    const lastRecovery = async (discarding) => {
        clearTimeout(recoveryTimer);
        const bytes = discarding ? new Uint8Array(0) : recoveryBytes().bytes;
        await channel.sendBytes('recovery', bytes).catch(() => {});
    };

    // A damaged recovery text has no words for the user (it is nobody's doing):
    // it goes to the log, and every document that reads comes back.
    const restore = (bytes) => {
        let parsed;
        try {
            parsed = JSON.parse(decoder.decode(bytes));
        } catch (e) {
            console.error('recovery: the stored text does not read:', e && e.message);
            return;
        }
        const list = parsed && Array.isArray(parsed.documents) ? parsed.documents : [];
        if (!Array.isArray(parsed && parsed.documents)) console.error('recovery: the stored text lists no documents');
        const records = list.filter((r, i) => {
            const ok = !!r && typeof r.name === 'string' && typeof r.text === 'string';
            if (!ok) console.error('recovery: document ' + i + ' does not read');
            return ok;
        });
        if (!records.length) return;
        arrive('recovered', (taken) => {
            const names = records.map((r) => ({name: r.name, untitled: typeof r.location !== 'string'}));
            const distinct = distinctNames(names, taken);
            let last = null;
            records.forEach((r, i) => {
                last = makeDoc(distinct[i], r.text, null, true);
                // Where it was last read or saved: shown on its tab, and offered again by Revert to saved.
                if (typeof r.location === 'string') last.location = r.location;
            });
            return last;
        });
        notice('recovered');
    };

    return {lastRecovery, restore};
};
})();
