// Runs the channel's page script in this realm as the native side injects it,
// and plays the native side: each pull is one exchange, its answer read back
// from the JSON text the evaluation would give.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const script = fs.readFileSync(path.join(__dirname, '../../channel/page_channel.js'), 'utf8');

globalThis.window = globalThis;
const events = new EventTarget();
globalThis.addEventListener = events.addEventListener.bind(events);
globalThis.removeEventListener = events.removeEventListener.bind(events);
globalThis.dispatchEvent = events.dispatchEvent.bind(events);

// The engine's own Base64 methods where a test wants them (Node has none yet),
// as loose as the engines': blanks are skipped, the last chunk may go
// unpadded, its spare bits are ignored.
const engineBase64 = {
    fromBase64(text, options) {
        if (!options || options.lastChunkHandling !== 'loose') throw new Error('not loose');
        const compact = text.replace(/[\t\n\f\r ]/g, '');
        const padded = compact.endsWith('=');
        if (!/^[A-Za-z0-9+/]*={0,2}$/.test(compact) || compact.length % 4 === 1 || (padded && compact.length % 4))
            throw new SyntaxError('bad base64');
        return new Uint8Array(Buffer.from(compact, 'base64'));
    },
    toBase64() { return Buffer.from(this.buffer, this.byteOffset, this.length).toString('base64'); },
};
const setEngineBase64 = (on) => {
    if (on) {
        Uint8Array.fromBase64 = engineBase64.fromBase64;
        Uint8Array.prototype.toBase64 = engineBase64.toBase64;
    } else {
        delete Uint8Array.fromBase64;
        delete Uint8Array.prototype.toBase64;
    }
};

let generation = 0;

// A fresh channel; `base64` chooses whether the engine has its Base64 methods.
const connect = ({base64 = false, menu = []} = {}) => {
    setEngineBase64(base64);
    const wakes = {count: 0};
    window.__zoxChannelWake = () => { wakes.count++; };
    const gen = ++generation;
    const ok = vm.runInThisContext(script + '(' + gen + ',' + JSON.stringify(menu) + ",'__zoxChannelSignal')");
    const ch = window.zoxChannel;
    // The text the native side reads back from one exchange.
    const pull = (packet, epoch = gen) => {
        const text = packet === undefined || packet === null ? null : typeof packet === 'string' ? packet : JSON.stringify(packet);
        return JSON.stringify(ch.exchange(epoch, text));
    };
    const take = (packet, epoch) => JSON.parse(pull(packet, epoch));
    return {ok, ch, gen, wakes, pull, take};
};

const settle = () => new Promise((r) => setImmediate(r));

module.exports = {connect, settle, script};
