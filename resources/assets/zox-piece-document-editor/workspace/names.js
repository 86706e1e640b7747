// Names of documents that have no file: "Untitled", then "Untitled 2" and on,
// never one a document already shows.
(() => {
'use strict';
const W = window.ZoxWorkspace || (window.ZoxWorkspace = {});

W.names = (untitled) => {
    let count = 0;
    // The next name past those given so far that none of `taken` (names in use) is.
    const untitledName = (taken) => {
        const used = new Set(taken);
        for (;;) {
            count += 1;
            const name = count === 1 ? untitled : untitled + ' ' + count;
            if (!used.has(name)) return name;
        }
    };
    // Names for documents brought back together ({name, untitled}), each
    // distinct from the others and from `taken`: a document without a file
    // whose name is taken gets a fresh one; a file keeps its own.
    const distinctNames = (documents, taken) => {
        const used = new Set(taken);
        return documents.map((d) => {
            const name = d.untitled && used.has(d.name) ? untitledName(used) : d.name;
            used.add(name);
            return name;
        });
    };
    return {untitledName, distinctNames};
};
})();
