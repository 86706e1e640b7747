// Saving, one document at a time: its bytes to the application, then the
// answer's id, name and recent list taken in.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.saving = (ws, {documents, languages, setLanguage, notice, noticeWith, revert, canRevert}) => {
    const {channel, LONG} = ws;
    const {stateOf, cleanOf, isDirty, bytesOf} = documents;
    const {languageOf} = languages;

    const SAVE_LIMIT = 33554432;

    let saving = Promise.resolve();
    // A document still arriving is saved once it is whole; one that does not
    // arrive whole is not saved at all: half a file must never be written.
    const save = (d, copy) => {
        const whole = d.loading ? d.loading.done : true;
        const run = saving.then(async () => (await whole) && saveNow(d, copy));
        saving = run.catch(() => false);
        return run;
    };

    const saveNow = async (d, copy) => {
        const bytes = bytesOf(d);
        if (bytes.length > SAVE_LIMIT) {
            notice('save_limit');
            return false;
        }
        const saved = cleanOf(stateOf(d));
        try {
            await channel.sendBytes('save', bytes, LONG);
            const answer = await channel.request('save', {id: copy ? null : d.id, name: d.name, copy: !!copy}, LONG);
            if (answer === null) return false; // the panel was cancelled
            d.id = answer.id;
            if (typeof answer.name === 'string') {
                d.name = answer.name;
                const language = languageOf(d.name);
                if (language !== d.language) setLanguage(d, language);
            }
            if (Array.isArray(answer.recent)) ws.recent = answer.recent;
            if (typeof ws.recent[0] === 'string') d.location = ws.recent[0];
            d.clean = saved;
            failed(d, null);
            notice('saved');
            ws.changed('documents', 'unsaved');
            return true;
        } catch (e) {
            failed(d, e && e.message === 'Conflict' ? 'conflict' : 'save_error');
            return false;
        }
    };

    // A failed save says so until the user dismisses it or the document saves.
    // Save as is the way out of any conflict (the file was changed, moved or
    // deleted) and of a file that cannot be written (another user's, a full
    // disk); Revert to saved only after a conflict, while the file can be read again.
    const failed = (d, key) => {
        if (d.failure) d.failure.dismiss();
        d.failure = null;
        if (!key) return;
        const open = (run) => () => { if (ws.docs.includes(d)) run(); };
        const actions = [['save_as', open(() => save(d, true)), true],
                         ['restore', open(() => revert(d)), key === 'conflict' && canRevert(d)]];
        d.failure = noticeWith(key, actions.filter((a) => a[2]).map(([label, run]) => [label, run]));
    };

    const saveAll = async () => {
        for (const d of ws.docs.filter(isDirty)) if (!(await save(d, false))) return false;
        return true;
    };

    return {save, saveAll};
};
})();
