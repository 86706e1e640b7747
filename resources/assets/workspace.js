// The editor workspace. The application evaluates this text as the body of a
// function of its configuration (labels, css, icons, examples, dark, web, and
// the stored settings and how many files are about to open),
// after the page channel is connected; it answers true once it has taken the
// channel. Every text shown comes from config.labels.
//
// The workspace is made of sections, page scripts in
// zox-piece-document-editor/workspace/ that the page loads before this runs
// (classic scripts: the page is read from a file URL, where the engine loads
// no ES modules). Each is a factory in window.ZoxWorkspace given the one state
// object `ws` and, by name, what it reaches of the sections made before it; a
// part of a section made further down is reached through an arrow, called only
// once the page is up. A section says what it changed through
// ws.changed(kind) (changes.js), and the sections that show or keep it listen,
// so a section never reaches one made after it to redraw. This text makes
// them, in this order:
//
//   changes      what changed, said by one section and heard by others
//   fileText     UTF-8 and the byte-order mark, line endings, texts too long to colour
//   arrival      a file's text taken in as its blocks arrive
//   words        words and the outline's marks, read from the text alone
//   patterns     a query's pattern, whole words, a replacement's template
//   settings     the settings' defaults and what a stored value may hold
//   languages    each language's extensions, syntax and comments
//   elements     el, icon, button
//   frame        the stylesheet, bars, panes and panels
//   notices      passing notices, and lasting ones that offer an action
//   marks        search matches and highlighted names in view
//   editing      the editing commands and their keys
//   surface      the one text view and the extensions of every state
//   documents    what a document holds: state, unsaved or not, text, bytes, outline
//   reading      words and outline read whole, then kept up to date
//   prompts      the page's own prompts
//   lifecycle    documents made, shown, closed, reopened, duplicated, reverted
//   recovery     unsaved work sent to the application and taken back
//   saving       saving, one document at a time
//   find         the find and go-to-line bars
//   commands     commands by key, and focus mode
//   actions      the file and edit actions menu
//   appearance   settings applied, stored, and the settings panel
//   tips         tooltips
//   rendering    tabs, sidebar and outline, status line, window title
//   keys         F6 between regions, Tab round the page, the tabs and the menu by keys
//   calls        the application's calls and byte streams
'use strict';

const channel = window.zoxChannel;
const CM = window.ZoxCodeMirror;
const W = window.ZoxWorkspace;
if (!channel || !CM || !W) return false;

const labels = config.labels || {};
const t = (key) => (Object.prototype.hasOwnProperty.call(labels, key) ? labels[key] : key);

const fileText = W.fileText(CM);
const arrival = W.arrival(CM, fileText);
const words = W.words(CM);
const patterns = W.patterns();
const settingValues = W.settings();
const languages = W.languages(CM);

// The one state object: what every section may read, and what more than one
// section reads or changes.
const ws = {
    config, channel, CM, t,
    LONG: {timeout: 600000},
    // The stored settings come with this text, so they apply before anything is drawn.
    settings: settingValues.settingsFrom(config.settings),
    dark: !!config.dark,
    docs: [],
    active: null, // the document shown
    recent: [], // the application's recent files
    focusMode: false,
    searchQuery: null, // a RegExp, or null
    currentMatch: null, // {from, to}
    // The document being reverted, while the application reads its file again.
    reverting: null,
    ...W.changes(),
};

const {el, icon, button} = W.elements(ws);
const frame = W.frame(ws, {el, icon, button,
                           command: (key) => commands.command(key), setFocusMode: (on) => commands.setFocusMode(on)});
const {root} = frame;
const notices = W.notices(ws, {el, notices: frame.notices, focusText: () => surface.view.focus()});
const {notice} = notices;
const marks = W.marks(ws, {patterns});
const editing = W.editing(ws, {fileText, words});
const surface = W.surface(ws, {parent: frame.surface, fileText, arrival, editing, marks, languages,
                               follow: (d, u) => reading.follow(d, u),
                               setFocusMode: (on) => commands.setFocusMode(on), closeBars: () => find.closeBars(),
                               dismissNotice: notices.dismissLatest});
const {view, setLanguage} = surface;
const documents = W.documents(ws, {fileText, words, view});
const reading = W.reading(ws, {words, stateOf: documents.stateOf});
const {ask, prompting} = W.prompts(ws, {el, root, view});
const lifecycle = W.lifecycle(ws, {view, fileText, arrival, documents, languages, reading, surface,
                                   searchChanged: marks.searchChanged, ask, notice, save: (d, copy) => saving.save(d, copy),
                                   saveAll: () => saving.saveAll()});
const recovery = W.recovery(ws, {fileText, documents, makeDoc: lifecycle.makeDoc, arrive: lifecycle.arrive,
                                 distinctNames: lifecycle.distinctNames, notice, lastingNotice: notices.lastingNotice});
const saving = W.saving(ws, {documents, languages, setLanguage, notice, noticeWith: notices.noticeWith,
                             revert: lifecycle.revert, canRevert: lifecycle.canRevert});
const find = W.find(ws, {el, button, view, findBar: frame.findBar, goBar: frame.goBar, marks, patterns});
const commands = W.commands(ws, {view, root, settingsPanel: frame.settingsPanel, lifecycle, saving,
                                 editCommand: editing.editCommand, prompting, notice, showFind: find.showFind,
                                 showGoTo: find.showGoTo, openActions: () => actions.openActions(),
                                 closeActions: (refocus) => actions.closeActions(refocus)});
const actions = W.actions(ws, {el, view, root, actionsButton: frame.actionsButton, editing, lifecycle,
                               saveAll: saving.saveAll, setFocusMode: commands.setFocusMode});
const appearance = W.appearance(ws, {el, button, view, root, settingsPanel: frame.settingsPanel, settingValues,
                                     settingsEffects: surface.settingsEffects, notice});
W.tips(ws, {el, root});
W.rendering(ws, {el, icon, button, view, frame, fileText, languages, documents,
                                   activate: lifecycle.activate, closeDocument: lifecycle.closeDocument,
                                   newDocument: lifecycle.newDocument, setLanguage, notice,
                                   showCount: find.showCount, openFailed: () => {
                                       lifecycle.dropAllArriving();
                                       notice('open_error');
                                   }});
W.keys(ws, {view, frame, activate: lifecycle.activate, openActions: (at) => actions.openActions(at), prompting,
            focusNotice: notices.focusLatest, closeSettings: () => commands.command('settings')});
W.calls(ws, {fileText, arrival, documents, lifecycle, recovery, appearance, saveAll: saving.saveAll, ask, prompting, notice,
             noticeNamed: notices.noticeNamed, command: commands.command});

// A channel that goes away takes this workspace with it: the application
// reconnects after the next load and starts a new one.
window.addEventListener('zoxchannelready', (e) => {
    if (e.detail !== channel) find.hideBars();
});

appearance.applySettings();
appearance.buildSettings();
// A file about to open takes the first tab itself.
if (!config.opening) lifecycle.newDocument();
return true;
